#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TVL_PAIR_TRAITS_SSE2 1
#endif

namespace TVL
{

// Register traits for LaneGroup: one double, and two doubles in an SSE2
// register. Each instruction set's file instantiates them with a tag type of
// its own, so that its copies are compiled for it alone (see LaneGroup.h).
template <typename Tag>
struct ScalarTraits
{
    using Register = double;
    static constexpr int width = 1;

    static double broadcast (double x) { return x; }
    static double load (const double* p) { return *p; }
    static void store (double* p, double v) { *p = v; }
    static double add (double a, double b) { return a + b; }
    static double sub (double a, double b) { return a - b; }
    static double mul (double a, double b) { return a * b; }
    static double div (double a, double b) { return a / b; }
    static double min (double a, double b) { return b < a ? b : a; }
    static double max (double a, double b) { return a < b ? b : a; }
    static double abs (double x) { return fromBits (bitsOf (x) & ~signBit); }
    static double withSignOf (double m, double s) { return fromBits (bitsOf (m) | (bitsOf (s) & signBit)); }
    static double whenBelow (double x, double limit, double a, double b) { return x < limit ? a : b; }
    static double whenGreater (double x, double y, double a, double b) { return x > y ? a : b; }
    static int belowMask (double x, double limit) { return x < limit ? 1 : 0; }

    // Only the low 12 bits of k + 1023 reach the exponent field, so no sign
    // extension is needed.
    static double pow2FromShifted (double shifted) { return fromBits ((bitsOf (shifted) + 1023) << 52); }

private:
    static constexpr uint64_t signBit = uint64_t { 1 } << 63;

    static uint64_t bitsOf (double x)
    {
        uint64_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    }

    static double fromBits (uint64_t bits)
    {
        double x;
        std::memcpy (&x, &bits, sizeof x);
        return x;
    }
};

#if TVL_PAIR_TRAITS_SSE2
// _mm_min_pd and _mm_max_pd return their second operand when either is NaN
// or both are zero, which with the operands swapped is std::min and std::max.
template <typename Tag>
struct PairTraits
{
    using Register = __m128d;
    static constexpr int width = 2;

    static __m128d broadcast (double x) { return _mm_set1_pd (x); }
    static __m128d load (const double* p) { return _mm_loadu_pd (p); }
    static void store (double* p, __m128d v) { _mm_storeu_pd (p, v); }
    static __m128d add (__m128d a, __m128d b) { return _mm_add_pd (a, b); }
    static __m128d sub (__m128d a, __m128d b) { return _mm_sub_pd (a, b); }
    static __m128d mul (__m128d a, __m128d b) { return _mm_mul_pd (a, b); }
    static __m128d div (__m128d a, __m128d b) { return _mm_div_pd (a, b); }
    static __m128d min (__m128d a, __m128d b) { return _mm_min_pd (b, a); }
    static __m128d max (__m128d a, __m128d b) { return _mm_max_pd (b, a); }
    static __m128d abs (__m128d x) { return _mm_andnot_pd (_mm_set1_pd (-0.0), x); }
    static __m128d withSignOf (__m128d m, __m128d s) { return _mm_or_pd (m, _mm_and_pd (s, _mm_set1_pd (-0.0))); }
    static __m128d whenBelow (__m128d x, __m128d limit, __m128d a, __m128d b) { return select (_mm_cmplt_pd (x, limit), a, b); }
    static __m128d whenGreater (__m128d x, __m128d y, __m128d a, __m128d b) { return select (_mm_cmpgt_pd (x, y), a, b); }
    static int belowMask (__m128d x, __m128d limit) { return _mm_movemask_pd (_mm_cmplt_pd (x, limit)); }

    static __m128d pow2FromShifted (__m128d shifted)
    {
        const __m128i biased = _mm_add_epi64 (_mm_castpd_si128 (shifted), _mm_set1_epi64x (1023));
        return _mm_castsi128_pd (_mm_slli_epi64 (biased, 52));
    }

private:
    // b with the bits in which a differs from it flipped where mask is set;
    // when a and b are constants of a loop, a ^ b is too.
    static __m128d select (__m128d mask, __m128d a, __m128d b) { return _mm_xor_pd (b, _mm_and_pd (mask, _mm_xor_pd (a, b))); }
};
#endif

} // namespace TVL
