/*
 * Draws nothing, so whatever lies beneath the button stays visible while it takes clicks.
 */
#include "TransparentButton.h"

namespace TVL
{

TransparentButton::TransparentButton() : juce::Button ("TransparentButton") {}

TransparentButton::~TransparentButton() = default;

void TransparentButton::paintButton (juce::Graphics&, bool, bool) {}

} // namespace TVL
