#include "ToneTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace TVL::test
{
namespace
{

constexpr double pi = 3.141592653589793;

double amplitudeOfHarmonic (int k)
{
    double c = 0.0, s = 0.0;
    for (int n = 0; n < toneTableSize; ++n)
    {
        const double angle = 2.0 * pi * k * n / toneTableSize;
        c += toneTable[n] * std::cos (angle);
        s += toneTable[n] * std::sin (angle);
    }
    return 2.0 * std::hypot (c, s) / toneTableSize;
}

TEST (ToneTable, FixedEntriesAndExtremes)
{
    struct Entry { int index; double value; };
    for (const auto& e : { Entry { 0, 0.0128895501 }, Entry { 1, 0.0392673202 }, Entry { 2, 0.0637706071 },
                           Entry { 3, 0.0873704255 }, Entry { 4, 0.1123117581 }, Entry { 1380, -0.1183057055 },
                           Entry { 1381, -0.1103058681 }, Entry { 1382, -0.0925485119 }, Entry { 1383, -0.0726647973 },
                           Entry { 1384, -0.0526368953 }, Entry { 103, 0.8752683997 }, Entry { 1140, -0.9390335083 } })
        EXPECT_EQ (toneTable[e.index], e.value) << e.index;

    // Each extreme is the only entry with its value.
    const auto* begin = toneTable;
    const auto* end = toneTable + toneTableSize;
    EXPECT_EQ (std::max_element (begin, end) - begin, 103);
    EXPECT_EQ (std::min_element (begin, end) - begin, 1140);
    EXPECT_EQ (std::count (begin, end, toneTable[103]), 1);
    EXPECT_EQ (std::count (begin, end, toneTable[1140]), 1);
}

TEST (ToneTable, SignChangesExactlyWhereGiven)
{
    std::vector<int> changesAfter;
    for (int n = 0; n < toneTableSize; ++n)
    {
        ASSERT_NE (toneTable[n], 0.0) << n;
        if ((toneTable[n] > 0.0) != (toneTable[(n + 1) % toneTableSize] > 0.0))
            changesAfter.push_back (n);
    }
    EXPECT_EQ (changesAfter, (std::vector<int> { 201, 206, 209, 293, 486, 681, 990, 1384 }));
}

TEST (ToneTable, EveryEntryHasAtMostTenDecimalPlaces)
{
    for (int n = 0; n < toneTableSize; ++n)
        ASSERT_EQ (std::round (toneTable[n] * 1e10) / 1e10, toneTable[n]) << n;
}

TEST (ToneTable, SpectrumAndLevels)
{
    double sum = 0.0, squares = 0.0;
    for (const double v : toneTable)
    {
        sum += v;
        squares += v * v;
    }
    const double mean = sum / toneTableSize;
    const double rms = std::sqrt (squares / toneTableSize);
    EXPECT_NEAR (mean, -0.0141, 0.0141 * 0.05);
    EXPECT_NEAR (rms, 0.5069, 0.5069 * 0.02);

    const double expected[] = { 0.237, 0.421, 0.296, 0.206, 0.349 };
    double lowPower = 0.0, bandPower = 0.0;
    for (int k = 1; k <= 10; ++k)
    {
        const double a = amplitudeOfHarmonic (k);
        if (k <= 5)
        {
            EXPECT_NEAR (a, expected[k - 1], expected[k - 1] * 0.03) << "harmonic " << k;
            lowPower += a * a / 2.0;
        }
        bandPower += a * a / 2.0;
    }
    // The second harmonic is the strongest component.
    EXPECT_GT (amplitudeOfHarmonic (2), amplitudeOfHarmonic (5));

    const double acEnergy = rms * rms - mean * mean;
    EXPECT_NEAR (lowPower / acEnergy, 0.945, 0.01);
    EXPECT_NEAR (bandPower / acEnergy, 0.984, 0.005);
}

TEST (ToneTable, SmallRippleAndASmoothSeam)
{
    int extremes = 0;
    double largestStep = 0.0;
    for (int n = 0; n < toneTableSize; ++n)
    {
        const double before = toneTable[n] - toneTable[(n + toneTableSize - 1) % toneTableSize];
        const double after = toneTable[(n + 1) % toneTableSize] - toneTable[n];
        if (before * after < 0.0)
            ++extremes;
        largestStep = std::max (largestStep, std::abs (after));
    }
    EXPECT_NEAR (extremes, 298, 298 * 0.03);
    EXPECT_NEAR (largestStep, 0.067, 0.067 * 0.03);
    // The end joins the start with a step under 4 % of the loop's range.
    EXPECT_LT (std::abs (toneTable[0] - toneTable[toneTableSize - 1]), 0.04 * (toneTable[103] - toneTable[1140]));
}

// The stored pitch ratios are the correctly rounded 2^(s / 12): nearer to
// the extended-precision value than either neighbouring double. glibc's exp2
// misses by one ulp at s = 11, which is why the DSP reads them from a table.
TEST (ToneTable, SemitoneRatiosAreCorrectlyRoundedPowersOfTwo)
{
    for (int s = 0; s < semitoneCount; ++s)
    {
        const long double exact = exp2l (static_cast<long double> (s / 12.0));
        const double r = semitoneRatios[s];
        const auto distance = [exact] (double v) { return std::fabs (static_cast<long double> (v) - exact); };
        EXPECT_LE (distance (r), distance (std::nextafter (r, 0.0))) << s;
        EXPECT_LE (distance (r), distance (std::nextafter (r, 1e300))) << s;
    }
    EXPECT_EQ (semitoneRatios[0], 1.0);
    EXPECT_EQ (semitoneRatios[48], 16.0);
    EXPECT_EQ (semitoneRatios[96], 256.0);
}

} // namespace
} // namespace TVL::test
