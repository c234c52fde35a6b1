#include "Meter.h"

namespace TVL
{

namespace
{
// Equal when within the smallest normal double, or within one epsilon relative
// to the larger magnitude; non-finite values only when exactly equal.
bool approximatelyEqual (double a, double b)
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<double>::min()
        || difference <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace

Meter::Meter (juce::Rectangle<int> bounds)
{
    setBounds (bounds);
    Meter::setValue (0.0);
}

Meter::~Meter() = default;

void Meter::setValue (double newValue)
{
    // The unclamped value is compared, so a value outside 0 to 1 repaints every time.
    if (approximatelyEqual (currentValue, newValue))
        return;

    currentValue = juce::jlimit (0.0, 1.0, newValue);

    if (valueLabel != nullptr)
        valueLabel->setText (valueToText ? valueToText (currentValue) : juce::String (currentValue),
                             juce::dontSendNotification);

    repaint();
}

} // namespace TVL
