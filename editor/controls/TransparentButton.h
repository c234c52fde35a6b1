/*
 * Takes its click handling and states from juce::Button unchanged and supplies only the painting,
 * which that class requires.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TVL
{

// An invisible click area.
class TransparentButton : public juce::Button
{
public:
    TransparentButton();
    ~TransparentButton() override;

protected:
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentButton)
};

} // namespace TVL
