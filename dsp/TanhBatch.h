#pragma once

namespace TVL
{

// Replaces each of count doubles by its tanhOf, with the widest vector
// instructions this processor has (SSE2 always, AVX2 when present); every
// width gives the same bits.
void tanhInPlace (double* values, int count);

// The SSE2 form, which every x86-64 processor (and our i386 builds) has.
void tanhInPlaceSse2 (double* values, int count);

// The AVX2 form, for a processor that has it; x86 builds with GCC or Clang
// only (TanhBatchAvx2.cpp).
void tanhInPlaceAvx2 (double* values, int count);

} // namespace TVL
