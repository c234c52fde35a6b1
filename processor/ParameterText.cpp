#include "ParameterText.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace TVL
{

namespace
{
// A text counts as a number only when, after white space and a sign, it starts
// with a digit or a decimal point; anything else ("nan", "inf", letters) is 0.
bool startsWithNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    return juce::CharacterFunctions::isDigit (*p) || *p == '.';
}

} // namespace

juce::String formatFloatValue (float value, float minValue, float maxValue, const juce::String& suffix)
{
    constexpr int maximumTextLength = 5;
    constexpr int minimumDigits = 3;
    constexpr int decimals = 2;

    const auto displayValue = (float) ((double) value * ((double) maxValue - (double) minValue) + (double) minValue);
    const auto hundredths = std::round ((double) displayValue * 100.0);

    // Out of range or NaN: the most negative 32-bit integer, as a CPU's
    // conversion gives it.
    const bool fits = hundredths >= (double) std::numeric_limits<int32_t>::min()
                   && hundredths <= (double) std::numeric_limits<int32_t>::max();
    const auto n = fits ? (int32_t) hundredths : std::numeric_limits<int32_t>::min();
    const auto magnitude = n < 0 ? 0u - (uint32_t) n : (uint32_t) n;

    auto digits = juce::String (magnitude);

    while (digits.length() < minimumDigits)
        digits = "0" + digits;

    auto text = digits.dropLastCharacters (decimals) + "." + digits.getLastCharacters (decimals);

    if (n < 0)
        text = "-" + text;

    return text.substring (0, maximumTextLength) + suffix;
}

float parseFloatValue (const juce::String& text, float minValue, float maxValue)
{
    const float number = startsWithNumber (text) ? text.getFloatValue() : 0.0f;
    return (float) (((double) number - (double) minValue) / ((double) maxValue - (double) minValue));
}

} // namespace TVL
