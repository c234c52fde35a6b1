#pragma once

#include "BaseEditor.h"
#include "VelarnParameterId.h"

namespace TVL
{

class VelarnProcessor;

// The product's window: the common editor plus five knobs, the power switch
// and the level LED. A right click on the Filter, Attack, Sustain or Mix knob
// toggles its paired switch, which the knob shows as its second image column.
class VelarnEditor : public BaseEditor
{
public:
    explicit VelarnEditor (VelarnProcessor& owner);
    ~VelarnEditor() override;

protected:
    void setupRightClickKnob (VelarnParameterId knobParameter, VelarnParameterId rightClickParameter,
                              juce::String imageName, int numFrames, int numSteps, juce::Rectangle<int> bounds);

private:
    juce::HashMap<int, juce::ParameterAttachment*> rightClickAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelarnEditor)
};

} // namespace TVL
