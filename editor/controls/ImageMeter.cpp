/*
 * Cuts an image strip into equally high frames and paints the one that matches the current value.
 */
#include "ImageMeter.h"

#include "ImageStrip.h"

namespace TVL
{

ImageMeter::ImageMeter (const juce::String& resourceName, int newNumFrames, juce::Rectangle<int> bounds)
    : Meter (bounds),
      numFrames (newNumFrames)
{
    filmStrip = loadImageStrip (resourceName);

    if (filmStrip.isValid())
    {
        frameWidth = filmStrip.getWidth();
        frameHeight = filmStrip.getHeight() / numFrames;
    }

    setBounds (bounds);
    setValue (0.0);
}

ImageMeter::~ImageMeter() = default;

void ImageMeter::paint (juce::Graphics& g)
{
    // The cast rounds down: with 61 frames 0.25 gives 15, or row 45 when inverted, and the last
    // index needs a full 1.0.
    const auto index = (int) ((numFrames - 1) * currentValue);
    const auto row = inverted ? numFrames - 1 - index : index;
    g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(), 0, row * frameHeight, frameWidth, frameHeight);
}

} // namespace TVL
