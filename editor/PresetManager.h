#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TVL
{

class BaseProcessor;

// A list of the processor's named factory programs that switches to the one chosen.
class PresetManager : public juce::Component
{
public:
    explicit PresetManager (BaseProcessor& processor);
    ~PresetManager() override;

    void resized() override;

private:
    BaseProcessor& processor;
    juce::ComboBox presetBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

} // namespace TVL
