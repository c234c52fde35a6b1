/*
 * Shows a button's state as one of two rows of an image strip and adds an optional double-click
 * hook.
 */
#include "Toggle.h"

#include "ImageStrip.h"

namespace TVL
{

namespace
{
constexpr int toggleRows = 2;
}

Toggle::Toggle (const juce::String& resourceName, juce::Rectangle<int> bounds)
{
    filmStrip = loadImageStrip (resourceName);

    if (filmStrip.isValid())
    {
        frameWidth = filmStrip.getWidth();
        frameHeight = filmStrip.getHeight() / toggleRows;
    }

    setBounds (bounds);
}

Toggle::~Toggle() = default;

void Toggle::paint (juce::Graphics& g)
{
    // With onIsSecondRow set, on shows row 1 and off row 0; without it the rows swap, so off shows
    // row 1.
    const auto row = getToggleState() == onIsSecondRow ? 1 : 0;
    g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(),
                 column * frameWidth, row * frameHeight, frameWidth, frameHeight);
}

void Toggle::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onDoubleClick)
        onDoubleClick();

    juce::Button::mouseDown (e);
}

} // namespace TVL
