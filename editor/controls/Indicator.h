#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TVL
{

// An on/off lamp whose state the editor's timer sets from a meter value.
class Indicator : public juce::Component
{
public:
    Indicator();
    ~Indicator() override;

    void paint (juce::Graphics& g) override;

    bool isOn = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Indicator)
};

} // namespace TVL
