#pragma once

#include <juce_core/juce_core.h>

namespace TVL
{

// Replaces a file's content with the UTF-8 bytes of the text, written beside
// it and moved over it, so a failed write leaves the previous file as it was.
// A directory in the target's place is left alone and nothing is written.
void replaceFileContent (const juce::File& target, const juce::String& text);

} // namespace TVL
