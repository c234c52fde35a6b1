/*
 * Fills its bounds with a lit ellipse while isOn is set and paints nothing otherwise.
 */
#include "Indicator.h"

namespace TVL
{

namespace
{
const juce::Colour litColour { 0xffff3020 };
}

Indicator::Indicator() = default;

Indicator::~Indicator() = default;

void Indicator::paint (juce::Graphics& g)
{
    if (isOn)
    {
        g.setColour (litColour);
        g.fillEllipse (getLocalBounds().toFloat());
    }
}

} // namespace TVL
