#pragma once

namespace TVL
{

// The hyperbolic tangent of every lane of a LaneGroup, in plain IEEE double
// arithmetic (+ - * / and bit operations), so that every build (Linux and
// Windows, 64 and 32 bit with SSE2) and every register width computes the
// same bits. Within 2 units in the last place over the whole double range;
// NaN stays NaN, +-infinity gives +-1, -0 gives -0. Like LaneGroup.h it
// includes nothing, so any instruction set can compile it.

// Below tanh = 0.5 the odd polynomial keeps the relative accuracy; above it
// 1 - 2 / (e^2x + 1) does, its error shrinking as tanh approaches 1.
constexpr double tanhSplit = 0.5493061443340549;   // atanh (0.5)

// Beyond 22, tanh rounds to 1 in double precision; the bound also keeps
// e^2x finite.
constexpr double tanhSaturation = 22.0;

// tanh (x) = x + x^3 q (x^2) for |x| < tanhSplit, q of degree 10: the
// Chebyshev fit of (tanh (x) - x) / x^3 in x^2, within 1e-17 of it.
constexpr double tanhOddCoefficients[11] = {
    -0x1.5555555555555p-2, 0x1.1111111111037p-3, -0x1.ba1ba1b9ff62fp-5, 0x1.664f48774a7c5p-6,
    -0x1.226e32fa05e46p-7, 0x1.d6d33b41ea835p-9, -0x1.7d97f0c0e2c2ep-10, 0x1.34c6edd26d9b3p-11,
    -0x1.ec1fac7d36cd7p-13, 0x1.652f20224cf39p-14, -0x1.5a32383cb11eep-16,
};

// e^r = 1 + r + r^2 p (r) for |r| <= ln2 / 2, p of degree 10: the Chebyshev
// fit of (e^r - 1 - r) / r^2, within 2e-18 of it.
constexpr double tanhExpCoefficients[11] = {
    0x1.0000000000000p-1, 0x1.5555555555557p-3, 0x1.5555555555556p-5, 0x1.111111110ff87p-7,
    0x1.6c16c16c16212p-10, 0x1.a01a01aca0134p-13, 0x1.a01a01a741b3cp-16, 0x1.71ddffef9e7b1p-19,
    0x1.27e4da1a3bf04p-22, 0x1.af52906239de4p-26, 0x1.1f75aba0b1e2ep-29,
};

// 2 / ln2, and ln2 split in two: the high part has 40 significant bits, so
// its product with any k below 2^12 is exact.
constexpr double tanhDoublingsPerUnit = 0x1.71547652b82fep+1;
constexpr double tanhLn2High = 0x1.62e42fefa4000p-1;
constexpr double tanhLn2Low = -0x1.8432a1b0e2634p-43;

// Adding 1.5 * 2^52 rounds a value below 2^51 to the nearest integer and
// keeps that integer in the low mantissa bits.
constexpr double tanhRoundingShifter = 6755399441055744.0;

// c[0] + c[1] t + ... + c[10] t^10 (t2 = t^2), summed in Estrin's order,
// whose short dependency chains let the evaluations of a group overlap. The
// coefficients are a template argument, so each polynomial is a function of
// its own with a single caller, which the compiler then inlines.
template <const double (&c)[11], typename Lanes>
Lanes polynomialOfDegree10 (const Lanes& t, const Lanes& t2)
{
    const Lanes t4 = t2 * t2;
    const Lanes t8 = t4 * t4;
    const Lanes p01 = Lanes (c[0]) + t * Lanes (c[1]);
    const Lanes p23 = Lanes (c[2]) + t * Lanes (c[3]);
    const Lanes p45 = Lanes (c[4]) + t * Lanes (c[5]);
    const Lanes p67 = Lanes (c[6]) + t * Lanes (c[7]);
    const Lanes p89 = Lanes (c[8]) + t * Lanes (c[9]);
    return (p01 + t2 * p23) + t4 * (p45 + t2 * p67) + t8 * (p89 + t2 * Lanes (c[10]));
}

// tanh (x) for 0 <= x < tanhSplit.
template <typename Lanes>
Lanes tanhBelowSplit (const Lanes& x)
{
    const Lanes u = x * x;
    return x + (x * u) * polynomialOfDegree10<tanhOddCoefficients> (u, u * u);
}

// tanh (x) for x >= tanhSplit, and NaN for NaN: 1 - 2 / (e^2x + 1), with
// 2x = k ln2 + r, |r| <= ln2 / 2, and so e^2x = 2^k e^r. A table of
// 2^(j / 64) would shorten the polynomial, but with AVX2 and AVX-512 its
// lookup (a gather) costs more than the terms it saves, and every path must
// compute the same bits.
template <typename Lanes>
Lanes tanhAboveSplit (const Lanes& x)
{
    const Lanes bounded = minOf (x, Lanes (tanhSaturation));
    const Lanes shifter (tanhRoundingShifter);
    const Lanes shifted = bounded * Lanes (tanhDoublingsPerUnit) + shifter;
    const Lanes k = shifted - shifter;
    const Lanes r = ((bounded + bounded) - k * Lanes (tanhLn2High)) - k * Lanes (tanhLn2Low);

    const Lanes r2 = r * r;
    const Lanes p = polynomialOfDegree10<tanhExpCoefficients> (r, r2);

    const Lanes scale = pow2FromShifted (shifted);
    const Lanes e = scale + scale * (r + r2 * p);
    return Lanes (1.0) - Lanes (2.0) / (e + Lanes (1.0));
}

// Below this, x + x^3 q (x^2) rounds to x: x^3 / 3 is under a quarter of
// the last place of x.
constexpr double tanhIdentityBound = 0x1p-27;

// Each group evaluates only the forms its lanes need; values that drums
// drive it with change slowly, so neighbouring lanes mostly agree.
template <typename Lanes>
Lanes tanhOf (const Lanes& x)
{
    const Lanes magnitude = absOf (x);
    const Lanes split (tanhSplit);
    const unsigned long long below = belowLanes (magnitude, split);
    if (below == Lanes::everyLane)
    {
        if (belowLanes (magnitude, Lanes (tanhIdentityBound)) == Lanes::everyLane)
            return x;
        return withSignOf (tanhBelowSplit (magnitude), x);
    }
    if (below == 0)
        return withSignOf (tanhAboveSplit (magnitude), x);
    return withSignOf (whenBelow (magnitude, split, tanhBelowSplit (magnitude), tanhAboveSplit (magnitude)), x);
}

} // namespace TVL
