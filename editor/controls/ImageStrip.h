#pragma once

#include <juce_graphics/juce_graphics.h>

namespace TVL
{

// A control's image strip from the product's resources, by resource name,
// through JUCE's image cache; empty when the resource is missing or does not
// decode.
juce::Image loadImageStrip (const juce::String& resourceName);

} // namespace TVL
