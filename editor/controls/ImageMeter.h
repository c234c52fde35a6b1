#pragma once

#include "Meter.h"

namespace TVL
{

// A meter that shows one frame of a vertical image strip, chosen by the value.
class ImageMeter : public Meter
{
public:
    ImageMeter (const juce::String& resourceName, int numFrames, juce::Rectangle<int> bounds);
    ~ImageMeter() override;

    void paint (juce::Graphics& g) override;

    // Counts frames from the last one.
    bool inverted = false;

private:
    juce::Image filmStrip;
    int32_t numFrames;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageMeter)
};

} // namespace TVL
