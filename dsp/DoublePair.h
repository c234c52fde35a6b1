#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TVL_DOUBLE_PAIR_SSE2 1
#endif

namespace TVL
{

// Two doubles that go through every operation together, one per audio
// channel. Each lane is computed exactly as a plain double would be (IEEE
// double, round to nearest), so a pair gives bit-identical results to two
// scalar evaluations; SSE2 only halves the instruction count.
struct DoublePair
{
#if TVL_DOUBLE_PAIR_SSE2
    __m128d v;

    DoublePair() : v (_mm_setzero_pd()) {}
    explicit DoublePair (__m128d x) : v (x) {}
    DoublePair (double x) : v (_mm_set1_pd (x)) {}
    DoublePair (double lane0, double lane1) : v (_mm_set_pd (lane1, lane0)) {}

    static DoublePair load (const double* p) { return DoublePair (_mm_loadu_pd (p)); }
    void store (double* p) const { _mm_storeu_pd (p, v); }

    double lane0() const { return _mm_cvtsd_f64 (v); }
    double lane1() const { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend DoublePair operator+ (DoublePair a, DoublePair b) { return DoublePair (_mm_add_pd (a.v, b.v)); }
    friend DoublePair operator- (DoublePair a, DoublePair b) { return DoublePair (_mm_sub_pd (a.v, b.v)); }
    friend DoublePair operator* (DoublePair a, DoublePair b) { return DoublePair (_mm_mul_pd (a.v, b.v)); }
    friend DoublePair operator/ (DoublePair a, DoublePair b) { return DoublePair (_mm_div_pd (a.v, b.v)); }
#else
    double a0 = 0.0, a1 = 0.0;

    DoublePair() = default;
    DoublePair (double x) : a0 (x), a1 (x) {}
    DoublePair (double lane0, double lane1) : a0 (lane0), a1 (lane1) {}

    static DoublePair load (const double* p) { return { p[0], p[1] }; }
    void store (double* p) const { p[0] = a0; p[1] = a1; }

    double lane0() const { return a0; }
    double lane1() const { return a1; }

    friend DoublePair operator+ (DoublePair a, DoublePair b) { return { a.a0 + b.a0, a.a1 + b.a1 }; }
    friend DoublePair operator- (DoublePair a, DoublePair b) { return { a.a0 - b.a0, a.a1 - b.a1 }; }
    friend DoublePair operator* (DoublePair a, DoublePair b) { return { a.a0 * b.a0, a.a1 * b.a1 }; }
    friend DoublePair operator/ (DoublePair a, DoublePair b) { return { a.a0 / b.a0, a.a1 / b.a1 }; }
#endif
};

// The lane operations that the DSP needs, for plain doubles and for pairs,
// with the same results lane by lane.

inline double absOf (double x) { return std::fabs (x); }

// std::max semantics: the first argument unless the second is greater, so a
// NaN second argument is ignored and a NaN first argument is kept.
inline double maxOf (double a, double b) { return a < b ? b : a; }

// std::min semantics likewise: a NaN first argument is kept.
inline double minOf (double a, double b) { return b < a ? b : a; }

// whenGreater (x, y, a, b) is a when x > y, otherwise b (also for NaN).
inline double whenGreater (double x, double y, double a, double b) { return x > y ? a : b; }

// whenBelow (x, limit, a, b) is a when x < limit, otherwise b.
inline double whenBelow (double x, double limit, double a, double b) { return x < limit ? a : b; }

// Sign of s on the magnitude of m (m must be positive or NaN).
inline double withSignOf (double m, double s) { return std::signbit (s) ? -m : m; }

// 2^k for the integer k that x + 0x1.8p52 holds in its low mantissa bits,
// valid for -1022 <= k <= 1023: only the low 12 bits of k + 1023 reach the
// exponent field, so no sign extension is needed.
inline double pow2FromShifted (double shifted)
{
    uint64_t bits;
    std::memcpy (&bits, &shifted, sizeof bits);
    const uint64_t scaleBits = (bits + 1023u) << 52;
    double scale;
    std::memcpy (&scale, &scaleBits, sizeof scale);
    return scale;
}

#if TVL_DOUBLE_PAIR_SSE2
inline DoublePair absOf (DoublePair x) { return DoublePair (_mm_andnot_pd (_mm_set1_pd (-0.0), x.v)); }
inline DoublePair maxOf (DoublePair a, DoublePair b) { return DoublePair (_mm_max_pd (b.v, a.v)); }
inline DoublePair minOf (DoublePair a, DoublePair b) { return DoublePair (_mm_min_pd (b.v, a.v)); }

inline DoublePair selectBits (__m128d mask, DoublePair a, DoublePair b)
{
    return DoublePair (_mm_or_pd (_mm_and_pd (mask, a.v), _mm_andnot_pd (mask, b.v)));
}

inline DoublePair whenGreater (DoublePair x, DoublePair y, DoublePair a, DoublePair b)
{
    return selectBits (_mm_cmpgt_pd (x.v, y.v), a, b);
}

inline DoublePair whenBelow (DoublePair x, DoublePair limit, DoublePair a, DoublePair b)
{
    return selectBits (_mm_cmplt_pd (x.v, limit.v), a, b);
}

inline DoublePair withSignOf (DoublePair m, DoublePair s)
{
    return DoublePair (_mm_or_pd (m.v, _mm_and_pd (s.v, _mm_set1_pd (-0.0))));
}

inline DoublePair pow2FromShifted (DoublePair shifted)
{
    const __m128i biased = _mm_add_epi64 (_mm_castpd_si128 (shifted.v), _mm_set1_epi64x (1023));
    return DoublePair (_mm_castsi128_pd (_mm_slli_epi64 (biased, 52)));
}
#else
inline DoublePair absOf (DoublePair x) { return { absOf (x.a0), absOf (x.a1) }; }
inline DoublePair maxOf (DoublePair a, DoublePair b) { return { maxOf (a.a0, b.a0), maxOf (a.a1, b.a1) }; }
inline DoublePair minOf (DoublePair a, DoublePair b) { return { minOf (a.a0, b.a0), minOf (a.a1, b.a1) }; }

inline DoublePair whenGreater (DoublePair x, DoublePair y, DoublePair a, DoublePair b)
{
    return { whenGreater (x.a0, y.a0, a.a0, b.a0), whenGreater (x.a1, y.a1, a.a1, b.a1) };
}

inline DoublePair whenBelow (DoublePair x, DoublePair limit, DoublePair a, DoublePair b)
{
    return { whenBelow (x.a0, limit.a0, a.a0, b.a0), whenBelow (x.a1, limit.a1, a.a1, b.a1) };
}

inline DoublePair withSignOf (DoublePair m, DoublePair s) { return { withSignOf (m.a0, s.a0), withSignOf (m.a1, s.a1) }; }
inline DoublePair pow2FromShifted (DoublePair s) { return { pow2FromShifted (s.a0), pow2FromShifted (s.a1) }; }
#endif

} // namespace TVL
