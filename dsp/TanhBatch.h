#pragma once

namespace TVL
{

// Replaces each of count doubles by its tanhOf, with the widest vector
// instructions this processor has (SSE2 always, AVX2 or AVX-512F when
// present); every width gives the same bits.
void tanhInPlace (double* values, int count);

// The SSE2 form, which every x86-64 processor (and our i386 builds) has.
void tanhInPlaceSse2 (double* values, int count);

// The AVX2 and AVX-512F forms, for a processor that has them; x86 builds
// with GCC or Clang only (TanhBatchAvx2.cpp, TanhBatchAvx512.cpp).
void tanhInPlaceAvx2 (double* values, int count);
void tanhInPlaceAvx512 (double* values, int count);

} // namespace TVL
