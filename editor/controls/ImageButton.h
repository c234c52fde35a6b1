#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TVL
{

// A button drawn from a vertical strip: row 0 while up, row 1 while held down.
class ImageButton : public juce::Button
{
public:
    ImageButton (juce::Image image, int numFrames, juce::Rectangle<int> bounds);
    ~ImageButton() override;

    void setFilmStrip (juce::Image image, int numFrames);

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    int32_t frameForState[2];
    juce::Image filmStrip;
    int32_t numFrames = 1;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButton)
};

} // namespace TVL
