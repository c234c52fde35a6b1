#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TVL
{

// A rotary slider drawn from an image strip: one frame row per position, and
// optionally several columns (a second column shows a paired switch's state).
class Knob : public juce::Slider
{
public:
    Knob (const juce::String& resourceName, int numFrames, juce::Rectangle<int> bounds);
    ~Knob() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    double snapValue (double attemptedValue, juce::Slider::DragMode) override;

    void setNumColumns (int n);
    void setNumSteps (int n);

    std::function<void()> onRightMouseDown;
    std::function<void()> onRightMouseUp;

private:
    juce::Rectangle<int> drawBounds;
    int32_t numSteps = 0;
    juce::Array<double> stepValues;
    juce::Array<double> stepThresholds;
    juce::Image filmStrip;
    int32_t numFrames;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    int32_t numColumns = 1;

public:
    // Image column drawn; whoever changes it repaints the knob.
    int32_t column = 0;

    std::unique_ptr<juce::LookAndFeel> ownLookAndFeel;
    juce::String labelText;
    const juce::Font* labelFont = nullptr;
    juce::Colour labelColour;
    int32_t labelX = 0;
    int32_t labelY = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace TVL
