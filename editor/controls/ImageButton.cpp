/*
 * Draws a button from a strip of equally high frames, cutting out the row for its up or down state
 * on each paint.
 */
#include "ImageButton.h"

namespace TVL
{

ImageButton::ImageButton (juce::Image image, int newNumFrames, juce::Rectangle<int> bounds)
    : juce::Button ("ImageButton"),
      frameForState { 0, 1 }
{
    setBounds (bounds);
    setFilmStrip (image, newNumFrames);
}

ImageButton::~ImageButton() = default;

void ImageButton::setFilmStrip (juce::Image image, int newNumFrames)
{
    numFrames = newNumFrames;
    filmStrip = image;
    frameWidth = filmStrip.isValid() ? filmStrip.getWidth() : 0;
    // The frames share the height evenly: a strip 120 high with 2 frames gives 60 each, so row 1
    // starts at y 60.
    frameHeight = filmStrip.isValid() ? filmStrip.getHeight() / numFrames : 0;
    repaint();
}

void ImageButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    const auto row = frameForState[shouldDrawButtonAsDown ? 1 : 0];
    g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(), 0, row * frameHeight, frameWidth, frameHeight);
}

} // namespace TVL
