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
constexpr double tanhOddCoefficients[] = {
    -0x1.5555555555555p-2, 0x1.1111111111037p-3, -0x1.ba1ba1b9ff62fp-5, 0x1.664f48774a7c5p-6,
    -0x1.226e32fa05e46p-7, 0x1.d6d33b41ea835p-9, -0x1.7d97f0c0e2c2ep-10, 0x1.34c6edd26d9b3p-11,
    -0x1.ec1fac7d36cd7p-13, 0x1.652f20224cf39p-14, -0x1.5a32383cb11eep-16,
};

// 2^(j / 64) for j = 0 to 63, correctly rounded.
constexpr double tanhExp2Table[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};

// e^r - 1 = r + r^2 p (r) for |r| <= ln2 / 128, p of degree 3: the Chebyshev
// fit of (e^r - 1 - r) / r^2.
constexpr double tanhExpCoefficients[] = {
    0x1.ffffffffff511p-2, 0x1.5555555555236p-3, 0x1.55556ba388635p-5, 0x1.11111dd009952p-7,
};

// 128 / ln2, and ln2 / 64 split in two: the high part has 40 significant
// bits, so its product with any k below 2^12 is exact.
constexpr double tanhSixtyFourthsPerDoubling = 0x1.71547652b82fep+7;
constexpr double tanhLn2By64High = 0x1.62e42fefa4000p-7;
constexpr double tanhLn2By64Low = -0x1.8432a1b0e2634p-49;

// Adding 1.5 * 2^52 rounds a value below 2^51 to the nearest integer and
// keeps that integer in the low mantissa bits.
constexpr double tanhRoundingShifter = 6755399441055744.0;

// tanh (x) for 0 <= x < tanhSplit.
template <typename Lanes>
Lanes tanhBelowSplit (const Lanes& x)
{
    constexpr int last = sizeof tanhOddCoefficients / sizeof tanhOddCoefficients[0] - 1;
    const Lanes u = x * x;
    Lanes q (tanhOddCoefficients[last]);
    for (int i = last - 1; i >= 0; --i)
        q = q * u + Lanes (tanhOddCoefficients[i]);
    return x + (x * u) * q;
}

// tanh (x) for x >= tanhSplit, and NaN for NaN: 1 - 2 / (e^2x + 1), with
// 2x = k ln2 / 64 + r, |r| <= ln2 / 128, and so e^2x = 2^(k / 64) e^r from
// the table and a short polynomial.
template <typename Lanes>
Lanes tanhAboveSplit (const Lanes& x)
{
    const Lanes bounded = minOf (x, Lanes (tanhSaturation));
    const Lanes shifter (tanhRoundingShifter);
    const Lanes shifted = bounded * Lanes (tanhSixtyFourthsPerDoubling) + shifter;
    const Lanes k = shifted - shifter;
    const Lanes r = ((bounded + bounded) - k * Lanes (tanhLn2By64High)) - k * Lanes (tanhLn2By64Low);

    const Lanes r2 = r * r;
    const Lanes p = (Lanes (tanhExpCoefficients[0]) + r * Lanes (tanhExpCoefficients[1]))
                    + r2 * (Lanes (tanhExpCoefficients[2]) + r * Lanes (tanhExpCoefficients[3]));
    const Lanes expm1OfR = r + r2 * p;

    const Lanes scale = scaledEntryOf (tanhExp2Table, shifted);
    const Lanes e = scale + scale * expm1OfR;
    return Lanes (1.0) - Lanes (2.0) / (e + Lanes (1.0));
}

// Each group evaluates only the form its lanes need; values that drums
// drive it with change slowly, so neighbouring lanes mostly agree.
template <typename Lanes>
Lanes tanhOf (const Lanes& x)
{
    const Lanes magnitude = absOf (x);
    const Lanes split (tanhSplit);
    if (allBelow (magnitude, split))
        return withSignOf (tanhBelowSplit (magnitude), x);
    if (noneBelow (magnitude, split))
        return withSignOf (tanhAboveSplit (magnitude), x);
    return withSignOf (whenBelow (magnitude, split, tanhBelowSplit (magnitude), tanhAboveSplit (magnitude)), x);
}

} // namespace TVL
