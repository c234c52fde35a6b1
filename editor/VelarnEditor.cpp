/*
 * Builds the product's controls on top of BaseEditor and ties them to the processor's parameters.
 * The constructor adds the Tune knob, power switch and level LED, then runs setupRightClickKnob
 * for each row of a table. Those knobs have two links: their own parameter through addSlider, and
 * a paired switch through a ParameterAttachment kept in rightClickAttachments. A right click only
 * changes the switch parameter; the picture follows when the attachment calls back.
 */
#include "VelarnEditor.h"

#include "ImageMeter.h"
#include "Knob.h"
#include "Toggle.h"
#include "VelarnProcessor.h"

namespace TVL
{

namespace
{
// About 24 refreshes a second (1000 / 41).
constexpr int meterRefreshMilliseconds = 41;
constexpr int levelMeterIndex = 0;

const juce::Rectangle<int> tuneKnobBounds { 42, 54, 200, 192 };
constexpr int tuneKnobFrames = 61;

const juce::Rectangle<int> powerSwitchBounds { 213, 46, 52, 56 };

const juce::Rectangle<int> levelLedBounds { 213, 208, 44, 44 };
constexpr int levelLedFrames = 61;

// One row of arguments for setupRightClickKnob; numSteps 0 leaves the knob without snapping.
struct RightClickKnob
{
    VelarnParameterId knobParameter;
    VelarnParameterId rightClickParameter;
    const char* imageName;
    int numFrames;
    int numSteps;
    juce::Rectangle<int> bounds;
};

const RightClickKnob rightClickKnobs[] = {
    { VelarnParameterId::Filter,  VelarnParameterId::FilterBypass, "KnobFilter_png",  4,  0, { 304, 104, 100, 100 } },
    { VelarnParameterId::Attack,  VelarnParameterId::AttackMute,   "KnobAttack_png",  61, 0, { 414, 104, 100, 100 } },
    { VelarnParameterId::Sustain, VelarnParameterId::SustainMute,  "KnobSustain_png", 61, 0, { 524, 104, 100, 100 } },
    { VelarnParameterId::Mix,     VelarnParameterId::DryMute,      "KnobMix_png",     61, 0, { 634, 104, 100, 100 } },
};

// The two-column knobs draw column 1 while their paired switch is on.
constexpr int rightClickColumns = 2;

const juce::Rectangle<int> aboutAreaBounds { 105, 300, 90, 90 };

// The about panel's version label sits this far above the editor's bottom edge.
constexpr int versionLabelFromBottom = 50;

// Used both to read the switch on a click and to choose the image column, so that the two agree;
// exactly 0.5 counts as on.
constexpr float switchOnThreshold = 0.5f;
} // namespace

VelarnEditor::VelarnEditor (VelarnProcessor& owner)
    : BaseEditor (owner)
{
    auto* tuneKnob = new Knob ("KnobTune_png", tuneKnobFrames, tuneKnobBounds);
    addSlider (tuneKnob, (int) VelarnParameterId::Tune);

    auto* powerSwitch = new Toggle ("Power_png", powerSwitchBounds);
    powerSwitch->onIsSecondRow = true;
    addAndMakeVisible (powerSwitch);
    buttons.add (powerSwitch);
    const auto& powerId = baseProcessor.parameterIds[(int) VelarnParameterId::Power];
    // PresetText writes the component ID as the parameter ID, so the two must be the same text.
    powerSwitch->setComponentID (powerId);
    buttonAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (baseProcessor.valueTreeState, powerId, *powerSwitch));

    auto* levelLed = new ImageMeter ("Led_png", levelLedFrames, levelLedBounds);
    addAndMakeVisible (levelLed);
    meters.set (levelMeterIndex, levelLed);

    if (! isTimerRunning())
        startTimer (meterRefreshMilliseconds);

    for (const auto& knob : rightClickKnobs)
        setupRightClickKnob (knob.knobParameter, knob.rightClickParameter, knob.imageName,
                             knob.numFrames, knob.numSteps, knob.bounds);

    aboutArea.setBounds (aboutAreaBounds);

    about.versionLabel.setBounds (0, baseHeight - versionLabelFromBottom,
                                  about.versionLabel.getWidth(), about.versionLabel.getHeight());

    menu.loadSettings();
}

VelarnEditor::~VelarnEditor()
{
    // The attachments update the knobs, so they go before BaseEditor deletes them.
    for (juce::HashMap<int, juce::ParameterAttachment*>::Iterator i (rightClickAttachments); i.next();)
        delete i.getValue();
    rightClickAttachments.clear();
}

void VelarnEditor::setupRightClickKnob (VelarnParameterId knobParameter, VelarnParameterId rightClickParameter,
                                        juce::String imageName, int numFrames, int numSteps,
                                        juce::Rectangle<int> bounds)
{
    auto* knob = new Knob (imageName, numFrames, bounds);
    knob->setNumColumns (rightClickColumns);
    knob->setNumSteps (numSteps);
    addSlider (knob, (int) knobParameter);

    const auto pairedIndex = (int) rightClickParameter;

    // The attachment is looked up at click time, because it is only put in the map at the end of
    // this method.
    auto toggleRightClickParameter = [this, pairedIndex]
    {
        auto* paired = baseProcessor.valueTreeState.getParameter (baseProcessor.parameterIds[pairedIndex]);
        const auto isOn = paired->getValue() >= switchOnThreshold;
        // A complete gesture tells the host of one finished change. From 0.5 up the switch goes to
        // 0, below that to 1.
        rightClickAttachments[pairedIndex]->setValueAsCompleteGesture (isOn ? 0.0f : 1.0f);
    };
    knob->onRightMouseDown = toggleRightClickParameter;

    auto updateKnobColumn = [knob] (float value)
    {
        // A value that is not a number counts as off.
        const auto newColumn = value >= switchOnThreshold ? 1 : 0;

        // A moving value repaints only when it crosses the threshold: 0.6 to 0.9 stays in column
        // 1.
        if (newColumn == knob->column)
            return;

        knob->column = newColumn;
        knob->repaint();
    };

    auto* paired = baseProcessor.valueTreeState.getParameter (baseProcessor.parameterIds[pairedIndex]);
    auto* attachment = new juce::ParameterAttachment (*paired, updateKnobColumn, nullptr);
    // The knob starts in column 0; this brings in a switch that is already on.
    attachment->sendInitialUpdate();
    // The map stores a bare pointer, which the destructor deletes. Set up each paired parameter
    // only once, or the earlier attachment would be lost.
    rightClickAttachments.set (pairedIndex, attachment);
}

} // namespace TVL
