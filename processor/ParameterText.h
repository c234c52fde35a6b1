#pragma once

#include <juce_core/juce_core.h>

namespace TVL
{

// The text functions of the float parameters; createFloatParameter binds
// them to a parameter's display range and suffix.

// The value on the display range with two decimals, at most five characters,
// then the suffix.
juce::String formatFloatValue (float value, float minValue, float maxValue, const juce::String& suffix);

// The number at the start of the text, mapped back from the display range;
// not limited. A text that starts with no number reads as 0.
float parseFloatValue (const juce::String& text, float minValue, float maxValue);

} // namespace TVL
