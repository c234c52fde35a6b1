/*
 * Checks the filter coefficients at two levels: the targets that VelarnDsp derives from its sample
 * rate, filter choice and bypass, and the raw sections that designBiquad returns. The first group
 * goes through targetsFor, which sets up a fresh DSP and reads its targets without processing any
 * audio, so smoothing plays no part. The second evaluates the transfer function at chosen
 * frequencies. The near-Nyquist test joins the two by dividing a raw design by its a0 and
 * expecting the same targets.
 */
#include "BiquadDesign.h"
#include "VelarnDsp.h"
#include "VelarnParameterId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace TVL::test
{
namespace
{

constexpr double pi = 3.141592653589793;

// The order follows the DSP's value array, where a1 comes before b2. The brace-initialised
// expectations below depend on it.
struct Targets { double b0, b1, a1, b2, a2; };

// Prepares before setting parameters, because the design depends on the sample rate. Bypass is set
// before the choice, so the choice has to respect a bypass that is already on.
Targets targetsFor (double sampleRate, float filter, float bypass)
{
    VelarnDsp dsp (nullptr);
    dsp.prepare (sampleRate, 512, 2, 2);
    dsp.setParameter (static_cast<int> (VelarnParameterId::FilterBypass), bypass);
    dsp.setParameter (static_cast<int> (VelarnParameterId::Filter), filter);
    // The first five values are the gains, mix and tone settings; the filter's five follow them.
    const double* t = dsp.targetValues + 5;
    return { t[0], t[1], t[2], t[3], t[4] };
}

// A tolerance of 0.0 demands equal values, and a NaN on either side fails at any tolerance.
void expectTargets (const Targets& got, const Targets& expected, double tolerance, const char* what)
{
    EXPECT_NEAR (got.b0, expected.b0, tolerance) << what;
    EXPECT_NEAR (got.b1, expected.b1, tolerance) << what;
    EXPECT_NEAR (got.a1, expected.a1, tolerance) << what;
    EXPECT_NEAR (got.b2, expected.b2, tolerance) << what;
    EXPECT_NEAR (got.a2, expected.a2, tolerance) << what;
}

TEST (FilterDesign, ProductChoicesAtCommonRates)
{
    // The numbers are already divided by a0 and can be checked by hand. For LowPass, b0 + b1 + b2
    // = 0.018416 and 1 + a1 + a2 = 0.018416, so the gain at 0 Hz is 1. The three plain types share
    // one denominator at 44100 Hz and differ only in b.
    struct Case { double fs; float filter; Targets expected; const char* what; };
    const Case cases[] = {
        { 44100.0, 3.0f, { 0.961868, -1.612687, -1.612687, 0.667327, 0.629195 }, "Scoop 44100" },
        { 44100.0, 0.0f, { 0.004604, 0.009208, -1.799096, 0.004604, 0.817512 }, "LowPass 44100" },
        { 44100.0, 2.0f, { 0.904152, -1.808304, -1.799096, 0.904152, 0.817512 }, "HighPass 44100" },
        { 44100.0, 1.0f, { 0.091244, 0.0, -1.799096, -0.091244, 0.817512 }, "BandPass 44100" },
        { 48000.0, 3.0f, { 0.964415, -1.639811, -1.639811, 0.689546, 0.653961 }, "Scoop 48000" },
    };
    for (const auto& c : cases)
        expectTargets (targetsFor (c.fs, c.filter, 0.0f), c.expected, 1e-6, c.what);

    // The peak type has b1 equal to a1.
    const auto scoop = targetsFor (44100.0, 3.0f, 0.0f);
    EXPECT_EQ (scoop.b1, scoop.a1);
}

TEST (FilterDesign, BypassKeepsTheChoicesGain)
{
    for (const float filter : { 0.0f, 1.0f, 2.0f })
        expectTargets (targetsFor (44100.0, filter, 1.0f), { 1, 0, 0, 0, 0 }, 0.0, "bypassed");
    // Bypassing Scoop leaves a flat factor of 0.794, which is -2 dB, so its bypass is not the
    // unity pass-through of the other three choices.
    expectTargets (targetsFor (44100.0, 3.0f, 1.0f), { 0.7943282347242815, 0, 0, 0, 0 }, 0.0, "bypassed Scoop");

    // Exactly 0.5 bypasses, 0.49 and NaN do not.
    expectTargets (targetsFor (44100.0, 0.0f, 0.5f), { 1, 0, 0, 0, 0 }, 0.0, "0.5");
    // The expected side is another run of the DSP with bypass at 0, so these two checks hold
    // whatever the design's numbers are.
    expectTargets (targetsFor (44100.0, 0.0f, 0.49f), targetsFor (44100.0, 0.0f, 0.0f), 0.0, "0.49");
    expectTargets (targetsFor (44100.0, 0.0f, std::numeric_limits<float>::quiet_NaN()),
                   targetsFor (44100.0, 0.0f, 0.0f), 0.0, "NaN");
}

TEST (FilterDesign, ChoiceIsTruncatedAndClamped)
{
    // Converting NaN, infinity or 1e30 straight to int is undefined in C++, so those inputs need
    // handling before the cast. The rest pin the rounding: 2.99 gives 2 and -0.5 gives 0, where
    // rounding to nearest would turn 2.99 into 3.
    struct Case { float value; float choice; };
    for (const auto& c : { Case { 2.99f, 2.0f }, Case { 7.0f, 3.0f }, Case { -1.0f, 0.0f }, Case { 0.99f, 0.0f },
                           Case { -0.5f, 0.0f }, Case { 1e30f, 3.0f }, Case { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                           Case { std::numeric_limits<float>::infinity(), 3.0f } })
        expectTargets (targetsFor (44100.0, c.value, 0.0f), targetsFor (44100.0, c.choice, 0.0f), 0.0,
                       std::to_string (c.value).c_str());
}

TEST (FilterDesign, StoresRawValuesAndKeepsBypassAcrossChoices)
{
    VelarnDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 2, 2);
    dsp.setParameter (static_cast<int> (VelarnParameterId::FilterBypass), 1.0f);
    dsp.setParameter (static_cast<int> (VelarnParameterId::Filter), 2.99f);
    // The value is kept as 2.99, although the design uses choice 2.
    EXPECT_EQ (dsp.filterValue, 2.99f);
    EXPECT_EQ (dsp.filterBypassValue, 1.0f);
    // Changing the choice under bypass must not bring the filter back: b0 stays at HighPass's
    // bypass gain of 1.
    EXPECT_EQ (dsp.targetValues[5], 1.0);
    // No block is processed between here and the comparison, so only setParameter could have moved
    // the running value.
    const double before = dsp.currentValues[5];
    dsp.setParameter (static_cast<int> (VelarnParameterId::FilterBypass), 0.0f);
    EXPECT_EQ (dsp.currentValues[5], before);   // targets only; smoothing moves the running values
    expectTargets ({ dsp.targetValues[5], dsp.targetValues[6], dsp.targetValues[7], dsp.targetValues[8], dsp.targetValues[9] },
                   targetsFor (44100.0, 2.0f, 0.0f), 0.0, "HighPass after bypass");
}

TEST (FilterDesign, CentreFrequencyNearNyquist)
{
    // At 2000 Hz the centre moves to 995 Hz (w0 = 0.995 pi); above 2010.05 Hz it stays at 1 kHz.
    struct Case { double fs; double w0; };
    // The cases straddle the limit: 0.995 * 2010 / 2 = 999.975 Hz still clamps, while 0.995 * 2011
    // / 2 = 1000.47 Hz leaves the centre at 1 kHz. The constant 6283.185 is 2 pi * 1000.
    for (const auto& c : { Case { 2000.0, 2.0 * pi * (0.995 * 2000.0 * 0.5) / 2000.0 }, Case { 2010.0, 0.995 * pi },
                           Case { 2011.0, 6283.185307179586 / 2011.0 }, Case { 96000.0, 6283.185307179586 / 96000.0 } })
    {
        // Expected values come from the design function itself with Scoop's Q and gain, so this
        // tests the choice of w0 and the division by a0, not the peak formula.
        const auto k = designBiquad (FilterType::peak, c.w0, 0.35, 0.7943282347242815);
        expectTargets (targetsFor (c.fs, 3.0f, 0.0f), { k.b0 / k.a0, k.b1 / k.a0, k.a1 / k.a0, k.b2 / k.a0, k.a2 / k.a0 },
                       1e-15, std::to_string (c.fs).c_str());
    }
    EXPECT_NEAR (2.0 * pi * (0.995 * 2000.0 * 0.5) / 2000.0, 0.995 * pi, 1e-15);
}

std::complex<double> response (const BiquadCoefficients& k, double w)
{
    // z1 stands for a delay of one sample. It is 1 at 0 Hz and -1 at Nyquist, where the response
    // reduces to plain and alternating sums of the coefficients.
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return k.m * (k.b0 + k.b1 * z1 + k.b2 * z2) / (k.a0 + k.a1 * z1 + k.a2 * z2);
}

// Each of the fourteen designs, checked by its magnitude response at 0 Hz,
// at the centre and at the Nyquist frequency.
TEST (FilterDesign, FourteenTypesHaveTheirResponses)
{
    const double w0 = 2.0 * pi * 1000.0 / 44100.0;
    const double gain = 0.5;   // -6 dB
    // A magnitude cannot be negative, so -1 marks a centre that is not checked.
    const double any = -1.0;
    struct Case { FilterType type; double dc, centre, nyquist; bool firstOrder; };
    // Each shelf of second order passes its centre at the geometric mean of its two ends: sqrt
    // (0.5 * 1) = 0.7071, half the gain in decibels.
    const Case cases[] = {
        { FilterType::identity, gain, gain, gain, true },
        { FilterType::lowPass1, gain, gain / std::sqrt (2.0), 0.0, true },
        { FilterType::highPass1, 0.0, gain / std::sqrt (2.0), gain, true },
        { FilterType::lowShelf1, gain, any, 1.0, true },
        { FilterType::highShelf1, 1.0, any, gain, true },
        { FilterType::allPass1, gain, gain, gain, true },
        { FilterType::lowPass, gain, gain, 0.0, false },   // with Q 1: unity at the centre, then scaled
        { FilterType::highPass, 0.0, gain, gain, false },
        { FilterType::bandPass, 0.0, gain, 0.0, false },
        { FilterType::notch, gain, 0.0, gain, false },
        { FilterType::allPass, gain, gain, gain, false },
        { FilterType::lowShelf, gain, std::sqrt (gain), 1.0, false },
        { FilterType::highShelf, 1.0, std::sqrt (gain), gain, false },
        { FilterType::peak, 1.0, gain, 1.0, false },
    };
    for (const auto& c : cases)
    {
        // The second-order low and high pass have magnitude Q at the centre, so 0.7071 would give
        // 0.3536 there instead of the 0.5 in the table.
        const double q = c.type == FilterType::lowPass || c.type == FilterType::highPass ? 1.0 : 0.7071067811865475;
        const auto k = designBiquad (c.type, w0, q, gain);
        const auto name = std::to_string (static_cast<int> (c.type));
        EXPECT_NEAR (std::abs (response (k, 0.0)), c.dc, 1e-9) << name;
        EXPECT_NEAR (std::abs (response (k, pi)), c.nyquist, 1e-9) << name;
        if (c.centre != any)
        {
            EXPECT_NEAR (std::abs (response (k, w0)), c.centre, 1e-9) << name;
        }
        if (c.firstOrder)
        {
            // Exactly zero, not merely small: a first-order section has no second-delay terms.
            EXPECT_EQ (k.b2, 0.0) << name;
            EXPECT_EQ (k.a2, 0.0) << name;
        }
    }
    // Anything outside 1 to 13 designs as identity.
    for (const int value : { -1, 14, 100 })
    {
        const auto k = designBiquad (static_cast<FilterType> (value), w0, 0.7, gain);
        EXPECT_EQ (k.b0, 1.0);
        EXPECT_EQ (k.a0, 1.0);
        EXPECT_EQ (k.b1 + k.b2 + k.a1 + k.a2, 0.0);
        // An unknown type still applies the gain through m, just as the identity row above expects
        // 0.5 at all three frequencies.
        EXPECT_EQ (k.m, gain);
    }
}

TEST (FilterDesign, BadSampleRatesDesignFiniteSections)
{
    // Rates that break the usual w0 = 2 pi f / fs: zero and NaN spoil the division, and at 1e12 w0
    // is about 6.3e-9, whose cosine rounds to 1.
    for (const double fs : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e-300, 1.0, 1e12,
                             std::numeric_limits<double>::infinity() })
        for (const float choice : { 0.0f, 1.0f, 2.0f, 3.0f })
        {
            const auto t = targetsFor (fs, choice, 0.0f);
            // Only finiteness is required, not a useful response. The filter is recursive, so a
            // single NaN coefficient would enter its state and stay there.
            for (const double v : { t.b0, t.b1, t.a1, t.b2, t.a2 })
                EXPECT_TRUE (std::isfinite (v)) << fs << " choice " << choice;
        }
}

} // namespace
} // namespace TVL::test
