#include "ForcedSimdPath.h"
#include "SimdKernels.h"
#include "TanhKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace TVL::test
{
namespace
{

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

std::vector<double> tanhOnPath (SimdPath path, std::vector<double> values)
{
    simdKernels (path).tanhInPlace (values.data(), static_cast<int> (values.size()));
    return values;
}

double tanhOf (double x) { return tanhOnPath (SimdPath::sse2, { x })[0]; }

// Error of v in units in the last place of the correctly rounded value,
// measured against the extended-precision tanhl.
double errorInUlps (double v, long double exact)
{
    const double rounded = std::fabs (static_cast<double> (exact));
    const double ulp = std::nextafter (rounded, inf) - rounded;
    return static_cast<double> (std::fabs (static_cast<long double> (v) - exact) / ulp);
}

// Arguments from x - steps ulps to x + steps ulps.
void addAround (std::vector<double>& arguments, double x, int steps)
{
    double below = x, above = x;
    arguments.push_back (x);
    for (int i = 0; i < steps; ++i)
    {
        below = std::nextafter (below, -inf);
        above = std::nextafter (above, inf);
        arguments.push_back (below);
        arguments.push_back (above);
    }
}

// Both signs of: a logarithmic sweep from the subnormals to beyond
// saturation; a dense linear sweep over the range that drums drive it in;
// both sides of the split between the two forms, of the bound below which
// tanh returns its argument, of every step of the
// exponential's reduction (2x = k ln2 + r, so x = (k + 1/2) ln2 / 2) and of
// the saturation bound; and the neighbourhood of 19.06, where tanh starts
// to round to 1.
std::vector<double> accuracyArguments()
{
    std::vector<double> arguments;
    for (double x = std::numeric_limits<double>::denorm_min(); x < 1e300; x *= x < 1e-300 ? 2.0 : 1.0007)
        arguments.push_back (x);
    for (int i = 0; i <= 4000000; ++i)
        arguments.push_back (23.0 * i / 4000000.0);
    addAround (arguments, tanhSplit, 2000);
    addAround (arguments, tanhIdentityBound, 200);
    addAround (arguments, tanhSaturation, 200);
    for (int k = 0; k < 64; ++k)
        addAround (arguments, (k + 0.5) * 0.6931471805599453 / 2.0, 64);
    for (int i = 0; i <= 100000; ++i)
        arguments.push_back (19.0 + 0.2 * i / 100000.0);
    const auto positive = arguments.size();
    for (size_t i = 0; i < positive; ++i)
        arguments.push_back (-arguments[i]);
    return arguments;
}

struct LargestError
{
    double ulps = 0.0;
    double at = 0.0;

    void take (double e, double x)
    {
        if (e > ulps)
        {
            ulps = e;
            at = x;
        }
    }
};

TEST (Tanh, WithinTwoUlpsOverTheWholeDomain)
{
    const auto arguments = accuracyArguments();
    const auto values = tanhOnPath (SimdPath::sse2, arguments);
    LargestError below, above, library;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const double x = arguments[i];
        const long double exact = tanhl (static_cast<long double> (x));
        (std::fabs (x) < tanhSplit ? below : above).take (errorInUlps (values[i], exact), x);
        library.take (errorInUlps (std::tanh (x), exact), x);
        ASSERT_EQ (std::signbit (values[i]), std::signbit (x)) << x;
    }
    std::printf ("tanh over %zu arguments: at most %.3f ulps below the split (at %.17g), %.3f ulps above it (at %.17g); "
                 "std::tanh at most %.3f ulps\n",
                 arguments.size(), below.ulps, below.at, above.ulps, above.at, library.ulps);
    EXPECT_LE (below.ulps, 2.0) << "at " << below.at;
    EXPECT_LE (above.ulps, 2.0) << "at " << above.at;
}

TEST (Tanh, SpecialValues)
{
    EXPECT_TRUE (std::isnan (tanhOf (nan)));
    EXPECT_TRUE (std::isnan (tanhOf (-nan)));
    EXPECT_EQ (tanhOf (inf), 1.0);
    EXPECT_EQ (tanhOf (-inf), -1.0);
    EXPECT_EQ (tanhOf (std::numeric_limits<double>::max()), 1.0);
    EXPECT_EQ (tanhOf (-1e300), -1.0);
    EXPECT_EQ (tanhOf (tanhSaturation), 1.0);
    EXPECT_EQ (tanhOf (19.5), 1.0);
    EXPECT_EQ (tanhOf (0.0), 0.0);
    EXPECT_FALSE (std::signbit (tanhOf (0.0)));
    EXPECT_EQ (tanhOf (-0.0), 0.0);
    EXPECT_TRUE (std::signbit (tanhOf (-0.0)));
    EXPECT_EQ (tanhOf (std::numeric_limits<double>::denorm_min()), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ (tanhOf (-1e-310), -1e-310);
    EXPECT_EQ (tanhOf (std::numeric_limits<double>::min()), std::numeric_limits<double>::min());
    EXPECT_EQ (tanhOf (1e-20), 1e-20);
}

// Below tanhIdentityBound a group whose lanes are all that small returns its
// arguments; a lane beside a larger one goes through the polynomial, which
// must give the same bits.
TEST (Tanh, TinyArgumentsComeBackUnchangedInEveryGroup)
{
    const double bound = tanhIdentityBound;
    for (const double x : { std::nextafter (bound, 0.0), bound / 3.0, 1e-20, 1e-300, std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(), 0.0 })
        for (const double v : { x, -x })
        {
            const std::vector<double> alone (64, v);
            std::vector<double> mixed (64, v);
            mixed.back() = 3.0;
            for (const SimdPath path : supportedSimdPaths())
            {
                for (const double t : tanhOnPath (path, alone))
                    ASSERT_EQ (std::memcmp (&t, &v, sizeof t), 0) << simdPathName (path) << " " << v;
                const auto values = tanhOnPath (path, mixed);
                for (size_t i = 0; i + 1 < values.size(); ++i)
                    ASSERT_EQ (std::memcmp (&values[i], &v, sizeof v), 0) << simdPathName (path) << " beside 3: " << v;
            }
        }
}

// Every path gives the same bits, for every count, including the tails that
// do not fill a register group, and for groups whose lanes all take one form
// or mix both.
TEST (Tanh, EveryPathGivesTheSameBits)
{
    std::vector<double> source;
    for (int i = 0; i < 100; ++i)
        source.push_back ((i % 2 == 0 ? 1.0 : -1.0) * std::pow (1.23, i - 50));
    for (int i = 0; i < 100; ++i)
        source.push_back (i < 50 ? 0.01 * i : 0.6 + 0.2 * i);
    source[17] = nan;
    source[18] = -inf;
    source[19] = -0.0;
    source[20] = 1e-310;

    const auto paths = supportedSimdPaths();
    for (int count = 0; count <= static_cast<int> (source.size()); ++count)
    {
        std::vector<double> arguments (source.begin(), source.begin() + count);
        arguments.push_back (12345.0);   // must stay untouched
        const auto expected = tanhOnPath (SimdPath::sse2, arguments);
        for (const SimdPath path : paths)
        {
            auto values = arguments;
            simdKernels (path).tanhInPlace (values.data(), count);
            ASSERT_EQ (std::memcmp (values.data(), expected.data(), count * sizeof (double)), 0)
                << simdPathName (path) << " count " << count;
            ASSERT_EQ (values[count], 12345.0);
        }
        for (int i = 0; i < count; ++i)
        {
            const double alone = tanhOf (arguments[i]);
            ASSERT_EQ (std::memcmp (&alone, &expected[i], sizeof alone), 0) << "alone " << arguments[i];
        }
    }
}

} // namespace
} // namespace TVL::test
