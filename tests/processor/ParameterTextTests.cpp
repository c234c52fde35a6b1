// The float parameters' text functions, alone and as a parameter uses them.
#include "ParameterText.h"
#include "ProcessorFixture.h"

#include <limits>

namespace TVL::test
{
namespace
{

struct FormatRow
{
    float value;
    const char* text;
};

TEST (ParameterText, FormatFloatValueTable)
{
    // The value is scaled to 0..100, rounded to hundredths and cut to five characters: 0.99995
    // gives 99.995, rounds to 100.00 and shows as 100.0, while -1 shows as "-100." with its point
    // kept. A negative that rounds to zero, such as -0.00004, loses its sign.
    const FormatRow rows[] = {
        { 0.0f, "0.00" },      { 0.25f, "25.00" },   { 0.5f, "50.00" },     { 1.0f, "100.0" },
        { 0.001f, "0.10" },    { 0.0001f, "0.01" },  { 0.00005f, "0.00" },  { 0.00006f, "0.01" },
        { 0.00125f, "0.13" },  { 0.05f, "5.00" },    { 0.123456f, "12.35" }, { 0.604f, "60.40" },
        { 0.99994f, "99.99" }, { 0.99995f, "100.0" }, { -0.001f, "-0.10" },  { -0.00004f, "0.00" },
        { -0.5f, "-50.0" },    { -1.0f, "-100." },   { 2.0f, "200.0" },     { 10.0f, "1000." },
    };

    for (const auto& row : rows)
        EXPECT_EQ (formatFloatValue (row.value, 0.0f, 100.0f, {}), row.text) << row.value;
}

TEST (ParameterText, FormatFloatValueBeyondThirtyTwoBitsAndSuffix)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Values too large for a 32-bit count of hundredths share one text with NaN, whatever their
    // sign: the first five characters of -21474836.48.
    EXPECT_EQ (formatFloatValue (1.0e9f, 0.0f, 100.0f, {}), "-2147");
    EXPECT_EQ (formatFloatValue (-1.0e9f, 0.0f, 100.0f, {}), "-2147");
    EXPECT_EQ (formatFloatValue (nan, 0.0f, 100.0f, {}), "-2147");
    // The suffix is added after the cut, so it takes none of the five characters.
    EXPECT_EQ (formatFloatValue (0.5f, 0.0f, 100.0f, " %"), "50.00 %");
    EXPECT_EQ (formatFloatValue (0.5f, -10.0f, 10.0f, {}), "0.00");
}

struct ParseRow
{
    const char* text;
    float parsed;
    // The parsed number after the parameter limits it to 0..1: "150" parses to 1.5 but gives 1,
    // and "-20" parses to -0.2 but gives 0.
    float parameterValue;
};

TEST (ParameterText, ParseFloatValueAndValueFromText)
{
    VelarnProcessor processor;
    auto* tune = processor.valueTreeState.getParameter ("Tune");

    // Leading spaces and trailing text are ignored, exponents count ("1e1" is 10, hence 0.1), and
    // text without a finite number gives 0.
    const ParseRow rows[] = {
        { "50", 0.5f, 0.5f },       { "12.35", 0.1235f, 0.1235f }, { "100.0", 1.0f, 1.0f },
        { "7.5 %", 0.075f, 0.075f }, { "150", 1.5f, 1.0f },         { "-20", -0.2f, 0.0f },
        { "abc", 0.0f, 0.0f },      { "", 0.0f, 0.0f },             { "  25", 0.25f, 0.25f },
        { "1e1", 0.1f, 0.1f },      { "nan", 0.0f, 0.0f },          { "-inf", 0.0f, 0.0f },
        { "Infinity", 0.0f, 0.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        EXPECT_FLOAT_EQ (parseFloatValue (row.text, 0.0f, 100.0f), row.parsed);
        EXPECT_FLOAT_EQ (tune->getValueForText (row.text), row.parameterValue);
    }
}

} // namespace
} // namespace TVL::test
