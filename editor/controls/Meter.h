#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TVL
{

// A display of a value from 0 to 1 that repaints only when the value moves.
class Meter : public juce::Component
{
public:
    explicit Meter (juce::Rectangle<int> bounds);
    ~Meter() override;

    void paint (juce::Graphics& g) override = 0;
    virtual void setValue (double newValue);

    std::function<juce::String (double)> valueToText;
    juce::Label* valueLabel = nullptr;

protected:
    double currentValue = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};

} // namespace TVL
