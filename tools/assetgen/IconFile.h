#pragma once

#include <juce_graphics/juce_graphics.h>

namespace TVL
{

// A Windows icon container (.ico) whose entries are PNG-compressed images,
// the form that Windows has accepted since Vista for every size.
class IconFile
{
public:
    // Sizes must be square and at most 256 pixels; entries keep the order given.
    void addImage (const juce::Image& image);
    juce::MemoryBlock toMemoryBlock() const;

private:
    juce::Array<juce::MemoryBlock> pngEntries;
    juce::Array<int> sizes;
};

} // namespace TVL
