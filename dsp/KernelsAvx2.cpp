// The processing compiled for AVX2, without FMA, so that every lane rounds
// exactly as the SSE2 forms do; used only when the processor reports AVX2.
// Apart from the intrinsics it includes only headers whose functions are
// templates over this file's own lane types (see LaneGroup.h), so no
// function that the other builds share picks up AVX2 code.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

#if defined(__clang__)
#pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
#else
#pragma GCC target ("avx2")
#endif

#include <immintrin.h>

#include "ChunkPasses.h"
#include "LaneGroup.h"
#include "LaneTraits.h"
#include "SimdKernels.h"
#include "TanhKernel.h"

namespace TVL
{

namespace
{

struct Avx2;

// The same operations and NaN rules as the SSE2 forms in LaneTraits.h.
struct QuadTraits
{
    using Register = __m256d;
    static constexpr int width = 4;

    static __m256d broadcast (double x) { return _mm256_set1_pd (x); }
    static __m256d load (const double* p) { return _mm256_loadu_pd (p); }
    static void store (double* p, __m256d v) { _mm256_storeu_pd (p, v); }
    static __m256d add (__m256d a, __m256d b) { return _mm256_add_pd (a, b); }
    static __m256d sub (__m256d a, __m256d b) { return _mm256_sub_pd (a, b); }
    static __m256d mul (__m256d a, __m256d b) { return _mm256_mul_pd (a, b); }
    static __m256d div (__m256d a, __m256d b) { return _mm256_div_pd (a, b); }
    static __m256d min (__m256d a, __m256d b) { return _mm256_min_pd (b, a); }
    static __m256d abs (__m256d x) { return _mm256_andnot_pd (_mm256_set1_pd (-0.0), x); }
    static __m256d withSignOf (__m256d m, __m256d s) { return _mm256_or_pd (m, _mm256_and_pd (s, _mm256_set1_pd (-0.0))); }

    static __m256d whenBelow (__m256d x, __m256d limit, __m256d a, __m256d b)
    {
        return _mm256_blendv_pd (b, a, _mm256_cmp_pd (x, limit, _CMP_LT_OQ));
    }

    static __m256d whenGreater (__m256d x, __m256d y, __m256d a, __m256d b)
    {
        return _mm256_blendv_pd (b, a, _mm256_cmp_pd (x, y, _CMP_GT_OQ));
    }

    static int belowMask (__m256d x, __m256d limit) { return _mm256_movemask_pd (_mm256_cmp_pd (x, limit, _CMP_LT_OQ)); }

    static __m256d pow2FromShifted (__m256d shifted)
    {
        const __m256i biased = _mm256_add_epi64 (_mm256_castpd_si256 (shifted), _mm256_set1_epi64x (1023));
        return _mm256_castsi256_pd (_mm256_slli_epi64 (biased, 52));
    }
};

// The SSE2 pair with AVX's one-instruction selection.
struct Avx2PairTraits : PairTraits<Avx2>
{
    static __m128d whenGreater (__m128d x, __m128d y, __m128d a, __m128d b)
    {
        return _mm_blendv_pd (b, a, _mm_cmpgt_pd (x, y));
    }
};

struct Avx2
{
    using Single = LaneGroup<ScalarTraits<Avx2>, 1>;
    using Pair = LaneGroup<Avx2PairTraits, 1>;
    using Quad = LaneGroup<QuadTraits, 1>;
    using Smoothed = LaneGroup<QuadTraits, recordLength / 4>;
    using TanhGroup = LaneGroup<QuadTraits, 8>;

    static Pair twice (const Single& x) { return Pair (x.r[0]); }

    static Quad twice (const Pair& x)
    {
        Quad q;
        q.r[0] = _mm256_set_m128d (x.r[0], x.r[0]);
        return q;
    }

    static void tanhInPlace (double* values, int count)
    {
        applyInPlace<TanhGroup> (values, count, [] (const TanhGroup& g) { return tanhOf (g); });
    }
};

// The passes hold one or two channels, which AVX-512 registers cannot widen;
// the AVX-512 path runs them as compiled here, with its own tanh.
struct Avx512 : Avx2
{
    static void tanhInPlace (double* values, int count) { tanhInPlaceAvx512 (values, count); }
};

} // namespace

extern const SimdKernels avx2Kernels = simdKernelsOf<Avx2>();
extern const SimdKernels avx512Kernels = simdKernelsOf<Avx512>();

} // namespace TVL

#if defined(__clang__)
#pragma clang attribute pop
#endif
// GCC keeps AVX2 to the end of the file: function templates are instantiated
// there and must be compiled for AVX2 too.

#endif
