// Compiled for AVX2 (without FMA, so every lane rounds exactly as the SSE2
// and scalar forms do); called only when the processor reports AVX2. Nothing
// else from our headers is included here, so no inline function of the
// other builds picks up AVX2 code.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

#if defined(__clang__)
#pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
#else
#pragma GCC target ("avx2")
#endif

#include <immintrin.h>

#include <algorithm>

#include "TanhBatch.h"
#include "TanhKernel.h"

namespace TVL
{

namespace
{

// Independent evaluations interleaved, four doubles in each AVX register:
// enough work in flight to hide the long dependency chain of one evaluation
// (eight registers measured fastest; two or sixteen are a third slower).
constexpr int registers = 8;
constexpr int laneCount = registers * 4;

struct Lanes
{
    __m256d v[registers];

    Lanes (double x)
    {
        for (auto& r : v)
            r = _mm256_set1_pd (x);
    }
    Lanes() = default;
};

// Free functions rather than in-class friends: GCC does not give in-class
// definitions the file's target.
Lanes operator+ (const Lanes& a, const Lanes& b)
{
    Lanes r;
    for (int i = 0; i < registers; ++i)
        r.v[i] = _mm256_add_pd (a.v[i], b.v[i]);
    return r;
}

Lanes operator- (const Lanes& a, const Lanes& b)
{
    Lanes r;
    for (int i = 0; i < registers; ++i)
        r.v[i] = _mm256_sub_pd (a.v[i], b.v[i]);
    return r;
}

Lanes operator* (const Lanes& a, const Lanes& b)
{
    Lanes r;
    for (int i = 0; i < registers; ++i)
        r.v[i] = _mm256_mul_pd (a.v[i], b.v[i]);
    return r;
}

Lanes operator/ (const Lanes& a, const Lanes& b)
{
    Lanes r;
    for (int i = 0; i < registers; ++i)
        r.v[i] = _mm256_div_pd (a.v[i], b.v[i]);
    return r;
}

// The same operations and NaN rules as the SSE2 forms in DoublePair.h.
Lanes absOf (const Lanes& x)
{
    Lanes r;
    for (int i = 0; i < registers; ++i)
        r.v[i] = _mm256_andnot_pd (_mm256_set1_pd (-0.0), x.v[i]);
    return r;
}

Lanes minOf (const Lanes& a, const Lanes& b)
{
    Lanes r;
    for (int i = 0; i < registers; ++i)
        r.v[i] = _mm256_min_pd (b.v[i], a.v[i]);
    return r;
}

Lanes withSignOf (const Lanes& m, const Lanes& s)
{
    Lanes r;
    for (int i = 0; i < registers; ++i)
        r.v[i] = _mm256_or_pd (m.v[i], _mm256_and_pd (s.v[i], _mm256_set1_pd (-0.0)));
    return r;
}

Lanes whenBelow (const Lanes& x, const Lanes& limit, const Lanes& a, const Lanes& b)
{
    Lanes r;
    for (int i = 0; i < registers; ++i)
        r.v[i] = _mm256_blendv_pd (b.v[i], a.v[i], _mm256_cmp_pd (x.v[i], limit.v[i], _CMP_LT_OQ));
    return r;
}

Lanes pow2FromShifted (const Lanes& s)
{
    Lanes r;
    for (int i = 0; i < registers; ++i)
    {
        const __m256i biased = _mm256_add_epi64 (_mm256_castpd_si256 (s.v[i]), _mm256_set1_epi64x (1023));
        r.v[i] = _mm256_castsi256_pd (_mm256_slli_epi64 (biased, 52));
    }
    return r;
}

Lanes loadLanes (const double* p)
{
    Lanes r;
    for (int i = 0; i < registers; ++i)
        r.v[i] = _mm256_loadu_pd (p + 4 * i);
    return r;
}

void storeLanes (double* p, const Lanes& x)
{
    for (int i = 0; i < registers; ++i)
        _mm256_storeu_pd (p + 4 * i, x.v[i]);
}

} // namespace

void tanhInPlaceAvx2 (double* values, int count)
{
    int i = 0;
    for (; i + laneCount <= count; i += laneCount)
        storeLanes (values + i, tanhOf (loadLanes (values + i)));
    if (i < count)
    {
        // The tail goes through a full set of registers padded with copies
        // of its last value.
        double tail[laneCount];
        for (int k = 0; k < laneCount; ++k)
            tail[k] = values[i + std::min (k, count - i - 1)];
        storeLanes (tail, tanhOf (loadLanes (tail)));
        for (int k = 0; i + k < count; ++k)
            values[i + k] = tail[k];
    }
}

} // namespace TVL

#if defined(__clang__)
#pragma clang attribute pop
#endif
// GCC keeps AVX2 to the end of the file: function templates are instantiated
// there, and tanhOf<Octet> must be compiled for AVX2 too.

#endif
