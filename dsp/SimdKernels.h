#pragma once

#include "DspBlock.h"

namespace TVL
{

// The instruction sets that the processing is compiled for: SSE2, which
// every x86-64 processor and our 32-bit builds have, and AVX2 and AVX-512F
// for the processors that have them.
enum class SimdPath
{
    sse2,
    avx2,
    avx512
};

constexpr SimdPath allSimdPaths[] = { SimdPath::sse2, SimdPath::avx2, SimdPath::avx512 };

// The processing of a block, and a batch of tanh, compiled for one
// instruction set. Every path gives the same bits.
struct SimdKernels
{
    void (*tanhInPlace) (double* values, int count);
    void (*processFloat) (const DspBlock<float>&);
    void (*processDouble) (const DspBlock<double>&);
};

// Whether this processor (and its operating system) can run the path,
// detected while the library loads.
bool isSupported (SimdPath path);

// The path that a new VelarnDsp uses: the widest supported one, or a
// narrower supported one that the environment variable VELARN_SIMD_PATH
// names ("sse2", "avx2"), so that tests and benchmarks can run every path
// on one machine.
SimdPath chosenSimdPath();

const SimdKernels& simdKernels (SimdPath path);
const char* simdPathName (SimdPath path);

// The tables of the instruction sets' files (KernelsSse2.cpp,
// KernelsAvx2.cpp), and the AVX-512F tanh (TanhBatchAvx512.cpp); the wider
// ones exist in x86 builds with GCC or Clang only.
extern const SimdKernels sse2Kernels;
extern const SimdKernels avx2Kernels;
extern const SimdKernels avx512Kernels;
void tanhInPlaceAvx512 (double* values, int count);

} // namespace TVL
