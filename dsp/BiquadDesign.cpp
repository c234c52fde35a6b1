/*
 * Turns a filter type, angular frequency, q and linear gain into coefficients: three for the
 * numerator, three for the denominator and a final gain factor. The shared sine and cosine terms
 * are computed first, and one switch then picks the formula. Nothing is divided by the leading
 * denominator term here, and no state is kept between calls.
 */
#include "BiquadDesign.h"

#include <cmath>

namespace TVL
{

// w0 is in radians per sample. q must not be zero, and gain must not be negative, nor zero for the
// peak type, which divides by its root.
BiquadCoefficients designBiquad (FilterType type, double w0, double q, double gain)
{
    const double cs = std::cos (w0);
    const double sn = std::sin (w0);
    const double alpha = sn / (2.0 * q);
    const double a = std::sqrt (gain);   // the cookbook's A
    const double sqrtA = std::sqrt (a);
    const double onePlusCs = 1.0 + cs;

    switch (type)
    {
        // The first-order types leave both second-order terms at zero. Here the numerator and
        // denominator each sum to 2 * sn, so the response at DC is 1 before the gain.
        case FilterType::lowPass1:
            return { sn, sn, 0.0, 1.0 + sn + cs, sn - 1.0 - cs, 0.0, gain };
        case FilterType::highPass1:
            return { onePlusCs, -onePlusCs, 0.0, 1.0 + sn + cs, sn - 1.0 - cs, 0.0, gain };
        // Shelves and the peak carry the gain inside their coefficients, so their last value is
        // 1.0. At DC this one gives 2 * gain * sn over 2 * sn, which is gain.
        case FilterType::lowShelf1:
            return { gain * sn + onePlusCs, gain * sn - onePlusCs, 0.0, sn + onePlusCs, sn - onePlusCs, 0.0, 1.0 };
        case FilterType::highShelf1:
            return { gain * onePlusCs + sn, sn - gain * onePlusCs, 0.0, sn + onePlusCs, sn - onePlusCs, 0.0, 1.0 };
        // The numerator is the denominator in reverse order, which leaves every level unchanged
        // and shifts only the phase.
        case FilterType::allPass1:
            return { sn - onePlusCs, sn + onePlusCs, 0.0, sn + onePlusCs, sn - onePlusCs, 0.0, gain };
        case FilterType::lowPass:
            return { (1.0 - cs) / 2.0, 1.0 - cs, (1.0 - cs) / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha, gain };
        case FilterType::highPass:
            return { onePlusCs / 2.0, -onePlusCs, onePlusCs / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha, gain };
        case FilterType::bandPass:
            return { alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cs, 1.0 - alpha, gain };
        case FilterType::notch:
            return { 1.0, -2.0 * cs, 1.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha, gain };
        case FilterType::allPass:
            return { 1.0 - alpha, -2.0 * cs, 1.0 + alpha, 1.0 + alpha, -2.0 * cs, 1.0 - alpha, gain };
        case FilterType::lowShelf:
        {
            const double shelf = 2.0 * sqrtA * alpha;
            return { a * ((a + 1.0) - (a - 1.0) * cs + shelf),
                     2.0 * a * ((a - 1.0) - (a + 1.0) * cs),
                     a * ((a + 1.0) - (a - 1.0) * cs - shelf),
                     (a + 1.0) + (a - 1.0) * cs + shelf,
                     -2.0 * ((a - 1.0) + (a + 1.0) * cs),
                     (a + 1.0) + (a - 1.0) * cs - shelf,
                     1.0 };
        }
        // The low shelf with the sign of each cs term turned, which moves the boost from DC to the
        // Nyquist frequency.
        case FilterType::highShelf:
        {
            const double shelf = 2.0 * sqrtA * alpha;
            return { a * ((a + 1.0) + (a - 1.0) * cs + shelf),
                     -2.0 * a * ((a - 1.0) + (a + 1.0) * cs),
                     a * ((a + 1.0) + (a - 1.0) * cs - shelf),
                     (a + 1.0) - (a - 1.0) * cs + shelf,
                     2.0 * ((a - 1.0) - (a + 1.0) * cs),
                     (a + 1.0) - (a - 1.0) * cs - shelf,
                     1.0 };
        }
        // At w0 the response is alpha * a over alpha / a, which is a squared: a gain of 4 makes a
        // = 2 and the peak 4.
        case FilterType::peak:
            return { 1.0 + alpha * a, -2.0 * cs, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cs, 1.0 - alpha / a, 1.0 };
        // Any unlisted type also ends here and passes the signal through, scaled by gain.
        case FilterType::identity:
        default:
            return { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, gain };
    }
}

} // namespace TVL
