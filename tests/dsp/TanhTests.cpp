#include "DspMath.h"
#include "TanhBatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace TVL::test
{
namespace
{

// Error of v in units in the last place of the correctly rounded value,
// measured against the extended-precision tanhl.
double errorInUlps (double v, long double exact)
{
    const double rounded = std::fabs (static_cast<double> (exact));
    const double ulp = std::nextafter (rounded, std::numeric_limits<double>::infinity()) - rounded;
    return static_cast<double> (std::fabs (static_cast<long double> (v) - exact) / ulp);
}

// Logarithmic sweep from tiny values to beyond saturation, both signs, plus
// a dense linear sweep over the range that drums drive it in. The library's
// own tanh is measured alongside for comparison.
TEST (Tanh, WithinAFewUlpsOverTheWholeRange)
{
    double worst = 0.0, worstAt = 0.0, library = 0.0, apart = 0.0;
    const auto check = [&] (double x) {
        const long double exact = tanhl (static_cast<long double> (x));
        const double ours = tanhOf (x);
        const double e = errorInUlps (ours, exact);
        if (e > worst)
        {
            worst = e;
            worstAt = x;
        }
        library = std::max (library, errorInUlps (std::tanh (x), exact));
        apart = std::max (apart, std::fabs (ours - std::tanh (x)) / (std::nextafter (std::fabs (ours), 2.0) - std::fabs (ours)));
    };
    for (double x = 1e-300; x < 1e300; x *= 1.0007)
    {
        check (x);
        check (-x);
    }
    for (int i = 0; i <= 4000000; ++i)
        check (-10.0 + 20.0 * i / 4000000.0);
    std::printf ("tanhOf: at most %.2f ulps from exact (at %.17g), %.0f ulps from std::tanh; std::tanh at most %.2f ulps\n",
                 worst, worstAt, apart, library);
    EXPECT_LE (worst, 2.5) << "at " << worstAt;
}

TEST (Tanh, SpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE (std::isnan (tanhOf (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (tanhOf (-std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ (tanhOf (inf), 1.0);
    EXPECT_EQ (tanhOf (-inf), -1.0);
    EXPECT_EQ (tanhOf (std::numeric_limits<double>::max()), 1.0);
    EXPECT_EQ (tanhOf (-1e300), -1.0);
    EXPECT_EQ (tanhOf (22.0), 1.0);
    EXPECT_EQ (tanhOf (19.5), 1.0);
    EXPECT_EQ (tanhOf (0.0), 0.0);
    EXPECT_TRUE (std::signbit (tanhOf (-0.0)));
    EXPECT_EQ (tanhOf (5e-324), 5e-324);
    EXPECT_EQ (tanhOf (-1e-310), -1e-310);
    EXPECT_EQ (tanhOf (1e-20), 1e-20);
}

// The pair evaluates each lane exactly as the scalar does.
TEST (Tanh, PairLanesEqualScalar)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = { 0.0, -0.0, 1e-300, -0.3, 0.54930614433405, 0.5493061443340549, 0.9, -3.7, 18.0, 25.0,
                              -1e10, nan, std::numeric_limits<double>::infinity() };
    for (const double a : values)
        for (const double b : values)
        {
            const DoublePair r = tanhOf (DoublePair (a, b));
            const double ra = tanhOf (a), rb = tanhOf (b);
            if (std::isnan (a))
                EXPECT_TRUE (std::isnan (r.lane0()));
            else
                EXPECT_EQ (r.lane0(), ra) << a;
            if (std::isnan (b))
                EXPECT_TRUE (std::isnan (r.lane1()));
            else
                EXPECT_EQ (r.lane1(), rb) << b;
            EXPECT_EQ (std::signbit (r.lane0()), std::signbit (ra));
        }
}

// The batch forms (SSE2, AVX2 and AVX-512F where the processor has them,
// and the dispatch between them) give exactly the scalar bits, for every count, including the
// tails that do not fill their widest step.
TEST (Tanh, BatchEqualsScalarForEveryCount)
{
    using Batch = void (*) (double*, int);
    std::vector<Batch> forms { tanhInPlace, tanhInPlaceSse2 };
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (__builtin_cpu_supports ("avx2"))
        forms.push_back (tanhInPlaceAvx2);
    if (__builtin_cpu_supports ("avx512f"))
        forms.push_back (tanhInPlaceAvx512);
#endif

    std::vector<double> source;
    for (int i = 0; i < 200; ++i)
        source.push_back ((i % 2 == 0 ? 1.0 : -1.0) * std::pow (1.23, i - 100));
    source[17] = std::numeric_limits<double>::quiet_NaN();
    source[18] = -std::numeric_limits<double>::infinity();
    source[19] = -0.0;
    for (const Batch form : forms)
    {
        for (int count = 0; count <= 200; ++count)
        {
            std::vector<double> values (source.begin(), source.begin() + count);
            values.push_back (12345.0);   // must stay untouched
            form (values.data(), count);
            const auto n = static_cast<size_t> (count);
            for (size_t i = 0; i < n; ++i)
            {
                const double expected = tanhOf (source[i]);
                if (std::isnan (expected))
                    ASSERT_TRUE (std::isnan (values[i])) << count << " " << i;
                else
                    ASSERT_EQ (std::memcmp (&values[i], &expected, sizeof expected), 0) << count << " " << i << " " << source[i];
            }
            ASSERT_EQ (values[n], 12345.0);
        }
    }
}

} // namespace
} // namespace TVL::test
