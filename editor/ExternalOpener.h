#pragma once

#include <juce_core/juce_core.h>

namespace TVL
{

// Hands a web address or a file to the desktop's default application, as one
// plain argument that no shell interprets.
void openExternally (const juce::String& target);

} // namespace TVL
