// Compiled for AVX2 (without FMA, so every lane rounds exactly as the SSE2
// and scalar forms do); called only when the processor reports AVX2. None
// of our headers with inline functions for the other builds is included, so
// no such function picks up AVX2 code.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

#if defined(__clang__)
#pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
#else
#pragma GCC target ("avx2")
#endif

#include <immintrin.h>

#include "LaneGroup.h"
#include "TanhBatch.h"
#include "TanhKernel.h"

namespace TVL
{

namespace
{

// The same operations and NaN rules as the SSE2 forms in DoublePair.h.
struct Avx2Traits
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

    static __m256d pow2FromShifted (__m256d s)
    {
        const __m256i biased = _mm256_add_epi64 (_mm256_castpd_si256 (s), _mm256_set1_epi64x (1023));
        return _mm256_castsi256_pd (_mm256_slli_epi64 (biased, 52));
    }

    static __m256d whenBelow (__m256d x, __m256d limit, __m256d a, __m256d b)
    {
        return _mm256_blendv_pd (b, a, _mm256_cmp_pd (x, limit, _CMP_LT_OQ));
    }
};

// Eight registers measured fastest here; two or sixteen are a third slower.
using Avx2Group = LaneGroup<Avx2Traits, 8>;

Avx2Group tanhOfGroup (const Avx2Group& g) { return tanhOf (g); }

} // namespace

void tanhInPlaceAvx2 (double* values, int count)
{
    applyInPlace<Avx2Group> (values, count, tanhOfGroup);
}

} // namespace TVL

#if defined(__clang__)
#pragma clang attribute pop
#endif
// GCC keeps AVX2 to the end of the file: function templates are instantiated
// there and must be compiled for AVX2 too.

#endif
