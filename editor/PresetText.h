#pragma once

#include <juce_core/juce_core.h>

namespace TVL
{

class BaseEditor;

// The export of the control values: a header naming the product, an empty
// line, then one line for each of the editor's registered controls with its
// parameter ID and value, every line ending in CR LF.
class PresetText
{
public:
    static juce::String build (const BaseEditor& editor);

    // Replaces the target with the text as the controls stand now; nothing
    // when the target is empty (the save dialog was cancelled).
    static void write (const juce::File& target, const BaseEditor& editor);
};

} // namespace TVL
