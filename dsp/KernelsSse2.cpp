// The processing for every x86 processor: SSE2, which our 32-bit builds ask
// for too. A build without SSE2 runs the same code on plain doubles.
#include "ChunkPasses.h"
#include "LaneGroup.h"
#include "LaneTraits.h"
#include "SimdKernels.h"
#include "TanhKernel.h"

namespace TVL
{

namespace
{

struct Sse2
{
    using Single = LaneGroup<ScalarTraits<Sse2>, 1>;
#if TVL_PAIR_TRAITS_SSE2
    using Pair = LaneGroup<PairTraits<Sse2>, 1>;
    using Quad = LaneGroup<PairTraits<Sse2>, 2>;
    using Smoothed = LaneGroup<PairTraits<Sse2>, smoothedSlotCount / 2>;
    using TanhGroup = LaneGroup<PairTraits<Sse2>, 8>;
#else
    using Pair = LaneGroup<ScalarTraits<Sse2>, 2>;
    using Quad = LaneGroup<ScalarTraits<Sse2>, 4>;
    using Smoothed = LaneGroup<ScalarTraits<Sse2>, smoothedSlotCount>;
    using TanhGroup = LaneGroup<ScalarTraits<Sse2>, 16>;
#endif

    static Pair twice (const Single& x) { return Pair (x.r[0]); }

    static Quad twice (const Pair& x)
    {
        constexpr int half = sizeof x.r / sizeof x.r[0];
        Quad q;
        for (int i = 0; i < 2 * half; ++i)
            q.r[i] = x.r[i % half];
        return q;
    }

    static void tanhInPlace (double* values, int count)
    {
        applyInPlace<TanhGroup> (values, count, [] (const TanhGroup& g) { return tanhOf (g); });
    }
};

} // namespace

extern const SimdKernels sse2Kernels = simdKernelsOf<Sse2>();

} // namespace TVL
