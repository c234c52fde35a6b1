#pragma once

namespace TVL
{

// The lane operations it needs (construction from a double, + - * /,
// absOf, minOf, whenBelow, withSignOf, pow2FromShifted) must be declared
// before it for plain doubles (DoublePair.h) or be found next to the lane
// type; it includes nothing itself, so any instruction set can compile it.

// Hyperbolic tangent in plain IEEE double arithmetic, for a double or for
// several doubles lane by lane. It is ours rather than the C library's so
// that every build (Linux and Windows, 64 and 32 bit with SSE2) computes the
// same bits, and so that several values share one evaluation. Accurate to a
// few units in the last place over the whole double range; NaN stays NaN,
// +-infinity gives +-1, -0 gives -0.
template <typename Lanes>
Lanes tanhOf (Lanes x)
{
    // Beyond 22, tanh rounds to 1 in double precision.
    const Lanes ax = minOf (absOf (x), Lanes (22.0));
    const Lanes y = ax + ax;

    // expm1 (y) = 2^k * expm1 (r) + (2^k - 1) with y = k ln2 + r, |r| <= ln2 / 2.
    // Adding 1.5 * 2^52 rounds y / ln2 to the nearest integer and keeps it
    // in the low mantissa bits.
    const Lanes shifter (6755399441055744.0);
    const Lanes shifted = y * Lanes (1.4426950408889634) + shifter;
    const Lanes k = shifted - shifter;
    const Lanes scale = pow2FromShifted (shifted);
    const Lanes r = (y - k * Lanes (6.93147180369123816490e-01)) - k * Lanes (1.90821492927058770002e-10);

    // Taylor series of expm1 (r) to r^13 (its remainder is below 2^-56 of r
    // over the reduced range), summed in Estrin's order for a short
    // dependency chain.
    const Lanes r2 = r * r;
    const Lanes r4 = r2 * r2;
    const Lanes r8 = r4 * r4;
    const Lanes p23 = Lanes (1.0 / 2.0) + r * Lanes (1.0 / 6.0);
    const Lanes p45 = Lanes (1.0 / 24.0) + r * Lanes (1.0 / 120.0);
    const Lanes p67 = Lanes (1.0 / 720.0) + r * Lanes (1.0 / 5040.0);
    const Lanes p89 = Lanes (1.0 / 40320.0) + r * Lanes (1.0 / 362880.0);
    const Lanes p1011 = Lanes (1.0 / 3628800.0) + r * Lanes (1.0 / 39916800.0);
    const Lanes p1213 = Lanes (1.0 / 479001600.0) + r * Lanes (1.0 / 6227020800.0);
    const Lanes poly = (p23 + p45 * r2) + (p67 + p89 * r2) * r4 + (p1011 + p1213 * r2) * r8;
    const Lanes em1 = r + r2 * poly;
    const Lanes t = scale * em1 + (scale - Lanes (1.0));

    // tanh = t / (t + 2) = 1 - 2 / (t + 2); below tanh = 0.5 the first form
    // keeps the relative accuracy, above it the second. The rounding error e
    // of t + 2 (exact by Sterbenz) is folded back into the quotient q as
    // q - q e / (t + 2); that term is below one ulp of q, so 1 / (t + 2) is
    // taken from q itself (2 / (t + 2) above the limit) or, below it, from
    // its series 1/2 - t/4 + t^2/8 (t < 1 there), close enough for it.
    const Lanes smallLimit (0.5493061443340549);
    const Lanes denominator = t + Lanes (2.0);
    const Lanes denominatorError = t - (denominator - Lanes (2.0));
    const Lanes rough = whenBelow (ax, smallLimit, t, Lanes (2.0)) / denominator;
    const Lanes inverse = whenBelow (ax, smallLimit, Lanes (0.5) - t * (Lanes (0.25) - t * Lanes (0.125)), rough * Lanes (0.5));
    const Lanes quotient = rough - rough * denominatorError * inverse;
    const Lanes magnitude = whenBelow (ax, smallLimit, quotient, Lanes (1.0) - quotient);
    return withSignOf (magnitude, x);
}

} // namespace TVL
