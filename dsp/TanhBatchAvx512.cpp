// Compiled for AVX-512F; called only when the processor reports it. AVX-512F
// has fused multiply-add, which would round differently from the SSE2 and
// scalar forms, so contraction is switched off for this file. None of our
// headers with inline functions for the other builds is included, so no such
// function picks up AVX-512 code.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

#if defined(__clang__)
#pragma clang attribute push (__attribute__ ((target ("avx512f"))), apply_to = function)
#pragma clang fp contract (off)
#else
#pragma GCC target ("avx512f")
#pragma GCC optimize ("fp-contract=off")
// GCC 12's avx512fintrin.h makes its "undefined" registers by initialising
// them from themselves; inlined here, outside the system header, that trips
// -Wuninitialized (and, in sanitizer builds, -Wmaybe-uninitialized).
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <cstdint>

#include "LaneGroup.h"
#include "SimdKernels.h"
#include "TanhKernel.h"

namespace TVL
{

namespace
{

// The same operations and NaN rules as the SSE2 forms in LaneTraits.h.
struct Avx512Traits
{
    using Register = __m512d;
    static constexpr int width = 8;

    static __m512d broadcast (double x) { return _mm512_set1_pd (x); }
    static __m512d load (const double* p) { return _mm512_loadu_pd (p); }
    static void store (double* p, __m512d v) { _mm512_storeu_pd (p, v); }
    static __m512d add (__m512d a, __m512d b) { return _mm512_add_pd (a, b); }
    static __m512d sub (__m512d a, __m512d b) { return _mm512_sub_pd (a, b); }
    static __m512d mul (__m512d a, __m512d b) { return _mm512_mul_pd (a, b); }
    static __m512d div (__m512d a, __m512d b) { return _mm512_div_pd (a, b); }
    static __m512d min (__m512d a, __m512d b) { return _mm512_min_pd (b, a); }

    static __m512d abs (__m512d x)
    {
        return _mm512_castsi512_pd (_mm512_andnot_si512 (_mm512_set1_epi64 (INT64_MIN), _mm512_castpd_si512 (x)));
    }

    static __m512d withSignOf (__m512d m, __m512d s)
    {
        const __m512i sign = _mm512_and_si512 (_mm512_castpd_si512 (s), _mm512_set1_epi64 (INT64_MIN));
        return _mm512_castsi512_pd (_mm512_or_si512 (_mm512_castpd_si512 (m), sign));
    }

    static __m512d whenBelow (__m512d x, __m512d limit, __m512d a, __m512d b)
    {
        return _mm512_mask_blend_pd (_mm512_cmp_pd_mask (x, limit, _CMP_LT_OQ), b, a);
    }

    static int belowMask (__m512d x, __m512d limit) { return _mm512_cmp_pd_mask (x, limit, _CMP_LT_OQ); }

    static __m512d pow2FromShifted (__m512d shifted)
    {
        const __m512i biased = _mm512_add_epi64 (_mm512_castpd_si512 (shifted), _mm512_set1_epi64 (1023));
        return _mm512_castsi512_pd (_mm512_slli_epi64 (biased, 52));
    }
};

using Avx512Group = LaneGroup<Avx512Traits, 8>;

Avx512Group tanhOfGroup (const Avx512Group& g) { return tanhOf (g); }

} // namespace

void tanhInPlaceAvx512 (double* values, int count)
{
    applyInPlace<Avx512Group> (values, count, tanhOfGroup);
}

} // namespace TVL

#if defined(__clang__)
#pragma clang attribute pop
#endif
// GCC keeps AVX-512 to the end of the file: function templates are
// instantiated there and must be compiled for AVX-512 too.

#endif
