#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TVL
{

// An on/off switch drawn from a two-row image strip.
class Toggle : public juce::ToggleButton
{
public:
    Toggle (const juce::String& resourceName, juce::Rectangle<int> bounds);
    ~Toggle() override;

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // When true, "on" shows the second row; when false, the first.
    bool onIsSecondRow = false;
    std::function<void()> onDoubleClick;

private:
    juce::Image filmStrip;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    // Strips with more than one column are possible; this product's switch has one.
    [[maybe_unused]] int32_t numColumns = 1;
    int32_t column = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toggle)
};

} // namespace TVL
