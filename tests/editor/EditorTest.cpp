/*
 * Creates the product's processor and the editor that belongs to it, and checks layout, parameter
 * links, mouse handling, the about panel, the program list and the timer-driven meters. The
 * EditorTest fixture gives each test a fresh pair; its editor member is declared after the
 * processor and so is destroyed first. Parameter changes made on the test's own thread are
 * expected in the controls at once, while those from another thread need pumpMessages. Tests that
 * choose meter values swap processor.dsp for a local MeterSource and have to put the old pointer
 * back before they end.
 */
#include "EditorTestSupport.h"

#include "BaseDsp.h"
#include "CommonBinaryData.h"
#include "ImageMeter.h"
#include "Indicator.h"
#include "Knob.h"
#include "PluginBinaryData.h"
#include "Toggle.h"
#include "VelarnEditor.h"
#include "VelarnProcessor.h"

#include <thread>

using namespace TVL;
using namespace TVL::EditorTest;

namespace
{
// Stands in for the product DSP where a test must choose the meter value.
struct MeterSource : BaseDsp
{
    MeterSource() : BaseDsp (nullptr) {}
    void prepare (double, int, int, int) override {}
    void setParameter (int, float) override {}
    void process (int, const float* const*, float* const*) override {}
    void process (int, const double* const*, double* const*) override {}
    // Index 0 feeds the LED from value; any other index gets other, so a test can move an
    // indicator without moving the LED.
    double getMeterValue (int index) const override { return index == 0 ? value : other; }

    double value = 0.0;
    double other = 0.0;
};

// Records what the host would see of parameter edits.
struct HostView : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // An entry such as "value 3 1" means that parameter 3 went to 1, so a whole gesture can be
        // compared as one joined string.
        events.add ("value " + juce::String (index) + " " + juce::String (value));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("begin " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("end " + juce::String (index));
    }

    juce::StringArray events;
};

// Looks the parameter up by its text id, with the enum value as index into parameterIds. The
// result is dereferenced unchecked, so the id must belong to an existing parameter.
juce::RangedAudioParameter& parameter (VelarnProcessor& processor, VelarnParameterId id)
{
    return *processor.valueTreeState.getParameter (processor.parameterIds[(int) id]);
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openEditor();
    }

    // Kept apart from SetUp so that a test can close the editor and open another one on the same
    // processor. ASSERT_NE also needs a function that returns void.
    void openEditor()
    {
        auto* created = processor.createEditor();
        editor.reset (dynamic_cast<VelarnEditor*> (created));
        ASSERT_NE (editor, nullptr) << "the processor creates the product editor";
    }

    // The index is a position in editor->sliders as listed in KnobIndex, not a parameter index.
    // The cast is not checked, so only entries that are a Knob may be asked for.
    Knob& knob (int sliderIndex) { return *dynamic_cast<Knob*> (editor->sliders[sliderIndex]); }
    Toggle& powerSwitch() { return *dynamic_cast<Toggle*> (editor->buttons[0]); }

    // Closes any open pop-up menu and lets JUCE delete its window.
    bool menuWasOpen()
    {
        const auto wasOpen = juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (30);
        return wasOpen;
    }

    VelarnProcessor processor;
    std::unique_ptr<VelarnEditor> editor;
};

// Follows the order in which the editor holds its sliders. Parameter indexes differ, because
// switches lie in between: filter is slider 1 but parameter 2.
enum KnobIndex { tune, filter, attack, sustain, mix };
} // namespace

TEST_F (EditorTest, HasTheBaseSizeAndTheFixedLayout)
{
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 800, 429));
    EXPECT_TRUE (editor->isOpaque());
    // The picture takes 400 of the 429 pixels in height and the bar takes the other 29.
    EXPECT_EQ (editor->bottomBarHeight, 29);

    const struct { juce::Component* component; juce::Rectangle<int> bounds; } layout[] = {
        { &editor->background,     { 0, 0, 800, 400 } },
        { &editor->bannerButton,   { 2, 402, 171, 27 } },
        { &editor->presetManager,  { 300, 401, 120, 20 } },
        { &editor->settingsButton, { 754, 401, 23, 27 } },
        { &editor->about,          { 0, 0, 800, 400 } },
        { &editor->aboutArea,      { 105, 300, 90, 90 } },
        { editor->sliders[tune],    { 42, 54, 200, 192 } },
        { editor->buttons[0],       { 213, 46, 52, 56 } },
        { editor->meters[0],        { 213, 208, 44, 44 } },
        { editor->sliders[filter],  { 304, 104, 100, 100 } },
        { editor->sliders[attack],  { 414, 104, 100, 100 } },
        { editor->sliders[sustain], { 524, 104, 100, 100 } },
        { editor->sliders[mix],     { 634, 104, 100, 100 } },
    };

    for (const auto& entry : layout)
        EXPECT_EQ (entry.component->getBounds(), entry.bounds) << entry.component->getName();

    // One request is smaller than the base size and one is larger and moved. Both must end at the
    // same size and at position 0, 0, with the children where they were.
    for (const auto requested : { juce::Rectangle<int> (0, 0, 500, 300), juce::Rectangle<int> (40, 50, 1000, 600) })
    {
        editor->setBounds (requested);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 800, 429));
        EXPECT_EQ (editor->settingsButton.getBounds(), juce::Rectangle<int> (754, 401, 23, 27));
    }
}

// Child 0 lies at the very back. The about panel starts there, hidden behind the background that
// covers the same area, and is shown just by changing the order.
TEST_F (EditorTest, ChildrenLieInTheirOrderAndTheProgramListIsNotOne)
{
    const juce::Component* expected[] = {
        &editor->about, &editor->background, &editor->bannerButton, &editor->settingsButton, &editor->aboutArea,
        editor->sliders[tune], editor->buttons[0], editor->meters[0],
        editor->sliders[filter], editor->sliders[attack], editor->sliders[sustain], editor->sliders[mix],
    };

    // Stops the test on a wrong count, since the loop would otherwise ask for children that do not
    // exist.
    ASSERT_EQ (editor->getNumChildComponents(), (int) std::size (expected));
    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        EXPECT_EQ (editor->getChildComponent (i), expected[i]) << "child " << i;
        EXPECT_TRUE (expected[i]->isVisible());
    }

    // The list has bounds, as the layout test shows, but no parent, so it is neither drawn nor hit
    // by the mouse.
    EXPECT_EQ (editor->presetManager.getParentComponent(), nullptr);
    EXPECT_EQ (editor->aboutArea.getName(), "TransparentButton");
    EXPECT_EQ (editor->about.getName(), "About");
    EXPECT_TRUE (editor->background.getName().isEmpty());
}

TEST_F (EditorTest, RegistryBindsEachControlToItsParameter)
{
    const char* sliderIds[] = { "Tune", "Filter", "Attack", "Sustain", "Mix" };
    // Index 0 is the power switch, and 3, 5, 7 and 9 are the switches paired with the Filter,
    // Attack, Sustain and Mix knobs.
    const int sliderIndexes[] = { 1, 2, 4, 6, 8 };
    ASSERT_EQ (editor->sliders.size(), 5);
    ASSERT_EQ (editor->sliderAttachments.size(), 5);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (editor->sliders[i]->getComponentID(), sliderIds[i]);
        EXPECT_EQ (editor->getControlParameterIndex (*editor->sliders[i]), sliderIndexes[i]);
    }

    ASSERT_EQ (editor->buttons.size(), 1);
    EXPECT_EQ (editor->buttons[0]->getComponentID(), "Power");
    EXPECT_EQ (editor->getControlParameterIndex (*editor->buttons[0]), 0);
    EXPECT_EQ (editor->meters.size(), 1);
    EXPECT_NE (dynamic_cast<ImageMeter*> (editor->meters[0]), nullptr);
    EXPECT_TRUE (editor->choiceSliders.isEmpty());
    EXPECT_EQ (editor->indicators.size(), 0);

    // A control with no id and one with an id that matches no parameter must both give -1 rather
    // than some valid index.
    juce::Component unnamed, unknown;
    unknown.setComponentID ("NoSuchParameter");
    EXPECT_EQ (editor->getControlParameterIndex (unnamed), -1);
    EXPECT_EQ (editor->getControlParameterIndex (unknown), -1);

    // The knobs take their parameters' ranges: Filter is a four-way choice.
    EXPECT_EQ (editor->sliders[filter]->getRange(), juce::Range<double> (0.0, 3.0));
    EXPECT_DOUBLE_EQ (editor->sliders[filter]->getInterval(), 1.0);
    EXPECT_EQ (editor->sliders[tune]->getRange(), juce::Range<double> (0.0, 1.0));
}

TEST_F (EditorTest, AddSliderWithAnUnknownParameterLeavesTheSliderUnlinked)
{
    // Slot 63 holds an unknown id just for the addSlider call and is cleared again right after it.
    processor.parameterIds[63] = "NoSuchParameter";
    auto* slider = new juce::Slider();
    editor->addSlider (slider, 63);
    processor.parameterIds[63] = {};

    EXPECT_EQ (editor->sliders.getLast(), slider);
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), slider);
    EXPECT_EQ (slider->getComponentID(), "NoSuchParameter");
    // The attachment list grows even when there is nothing to attach, so both lists stay parallel
    // and one index fits both.
    EXPECT_EQ (editor->sliders.size(), editor->sliderAttachments.size());
    // Moving the unlinked slider must work without an attachment behind it.
    slider->setValue (5.0);
}

TEST_F (EditorTest, KnobsDrawTheirParametersAndPairedSwitches)
{
    const auto strip = pluginImage ("KnobAttack_png");
    // The value 0.5 selects frame 30 of 61. The paired AttackMute switch then changes the column
    // and leaves the frame as it is.
    parameter (processor, VelarnParameterId::Attack).setValueNotifyingHost (0.5f);
    EXPECT_DOUBLE_EQ (knob (attack).getValue(), 0.5);
    EXPECT_EQ (knob (attack).column, 0);
    EXPECT_LT (meanDifference (snapshot (knob (attack)), scaledFrame (strip, 2, 61, 30, 0, 100, 100)), 1.0);

    parameter (processor, VelarnParameterId::AttackMute).setValueNotifyingHost (1.0f);
    EXPECT_EQ (knob (attack).column, 1);
    EXPECT_LT (meanDifference (snapshot (knob (attack)), scaledFrame (strip, 2, 61, 30, 1, 100, 100)), 1.0);

    // A new editor opens with the paired switch's column at once.
    editor.reset();
    openEditor();
    EXPECT_EQ (knob (attack).column, 1);
    // DryMute, the switch paired with Mix, was not touched, so this knob must stay in its first
    // column.
    EXPECT_EQ (knob (mix).column, 0);
    EXPECT_DOUBLE_EQ (knob (attack).getValue(), 0.5);
}

TEST_F (EditorTest, PowerSwitchShowsAndFlipsItsParameter)
{
    const auto strip = pluginImage ("Power_png");
    Window window (*editor);
    auto& power = powerSwitch();

    EXPECT_TRUE (power.getToggleState()) << "Power defaults to On";
    // Row 1 of the strip is the picture for on, row 0 the one for off.
    EXPECT_LT (meanDifference (snapshot (power), scaledFrame (strip, 1, 2, 1, 0, 52, 56)), 1.0);

    HostView host;
    processor.addListener (&host);
    window.click (power, { 26, 28 }, leftButton);
    // The listener is a local object while the processor belongs to the fixture and lives longer,
    // so it has to be removed before the test ends.
    processor.removeListener (&host);

    EXPECT_FLOAT_EQ (parameter (processor, VelarnParameterId::Power).getValue(), 0.0f);
    EXPECT_EQ (host.events.joinIntoString (", "), "begin 0, value 0 0, end 0");
    EXPECT_LT (meanDifference (snapshot (power), scaledFrame (strip, 1, 2, 0, 0, 52, 56)), 1.0);
}

TEST_F (EditorTest, RightClickTogglesThePairedSwitchAsOneGesture)
{
    Window window (*editor);
    HostView host;
    processor.addListener (&host);

    window.click (knob (filter), { 50, 50 }, rightButton);
    // Parameter 3 is the switch paired with Filter, parameter 2. The knob's own gesture has no
    // value event, because a click without movement does not turn it.
    EXPECT_EQ (host.events.joinIntoString (", "), "begin 3, value 3 1, end 3, begin 2, end 2")
        << "the switch toggles first, then the knob's own press and release run";
    EXPECT_EQ (knob (filter).column, 1);
    EXPECT_FALSE (menuWasOpen());

    host.events.clear();
    window.click (knob (filter), { 50, 50 }, rightButton);
    EXPECT_TRUE (host.events.contains ("value 3 0"));
    EXPECT_EQ (knob (filter).column, 0);

    // Each knob is listed with the parameter index of its paired switch.
    for (const auto& pair : { std::pair (attack, 5), std::pair (sustain, 7), std::pair (mix, 9) })
    {
        host.events.clear();
        window.click (knob (pair.first), { 50, 50 }, rightButton);
        // Entry 0 is the begin of the gesture, so entry 1 is the new value.
        EXPECT_EQ (host.events[1], "value " + juce::String (pair.second) + " 1");
        EXPECT_EQ (knob (pair.first).column, 1);
    }

    host.events.clear();
    window.click (knob (tune), { 100, 96 }, rightButton);
    EXPECT_EQ (host.events.joinIntoString (", "), "begin 1, end 1") << "the Tune knob has no paired switch";
    processor.removeListener (&host);
}

TEST_F (EditorTest, ChangesFromAnotherThreadReachTheControlsOnTheMessageThread)
{
    std::thread automation ([this]
    {
        parameter (processor, VelarnParameterId::DryMute).setValueNotifyingHost (1.0f);
        parameter (processor, VelarnParameterId::Mix).setValueNotifyingHost (0.75f);
        parameter (processor, VelarnParameterId::Power).setValueNotifyingHost (0.0f);
    });
    // Waiting here means that the other thread has finished, while no message has been handled
    // yet. Whatever it left for the message thread is still pending during the next two checks.
    automation.join();

    EXPECT_EQ (knob (mix).column, 0) << "nothing changes off the message thread";
    EXPECT_TRUE (powerSwitch().getToggleState());

    pumpMessages (100);
    EXPECT_EQ (knob (mix).column, 1);
    EXPECT_DOUBLE_EQ (knob (mix).getValue(), 0.75);
    EXPECT_FALSE (powerSwitch().getToggleState());
}

// There is nothing to compare here: a listener left behind by the closed editor would be called by
// these changes and touch deleted objects. Both ways are tried, from this thread and from another
// one.
TEST_F (EditorTest, ClosingTheEditorDetachesEverythingFromTheParameters)
{
    editor.reset();

    for (const auto id : { VelarnParameterId::FilterBypass, VelarnParameterId::AttackMute,
                           VelarnParameterId::SustainMute, VelarnParameterId::DryMute, VelarnParameterId::Mix })
        parameter (processor, id).setValueNotifyingHost (1.0f);

    // DryMute was set to 1 above, so going back to 0 is a real change and not a repeat.
    std::thread automation ([this] { parameter (processor, VelarnParameterId::DryMute).setValueNotifyingHost (0.0f); });
    automation.join();
    // Runs whatever the changes have queued, so a late update aimed at the closed editor would
    // show up inside this test.
    pumpMessages (50);
}

TEST_F (EditorTest, RightButtonReleaseOnFreeAreasOpensTheMenu)
{
    Window window (*editor);

    const struct { juce::Point<int> where; juce::ModifierKeys buttons; bool opens; } cases[] = {
        { { 600, 300 }, rightButton, true },   // the device picture
        { { 500, 415 }, rightButton, true },   // the bottom bar beside its buttons
        { { 350, 410 }, rightButton, true },   // where the hidden program list would be
        { { 600, 300 }, leftButton, false },
        { { 500, 415 }, leftButton, false },
        { { 140, 150 }, rightButton, false },  // the Tune knob
        { { 239, 74 }, rightButton, false },   // the power switch
        { { 150, 345 }, rightButton, false },  // the about area
    };

    for (const auto& c : cases)
    {
        window.click (*editor, c.where, c.buttons);
        EXPECT_EQ (menuWasOpen(), c.opens) << c.where.toString();
        // A click may have brought the about panel to the front, where it would cover the picture
        // for the next case.
        editor->about.toBack();
    }

    window.click (editor->settingsButton, { 10, 10 }, leftButton);
    EXPECT_TRUE (menuWasOpen()) << "the options button opens the menu";
}

TEST_F (EditorTest, AboutPanelComesToTheFrontAndGoesBackOnAClick)
{
    Window window (*editor);
    const auto background = juce::ImageCache::getFromMemory (PluginBinaryData::Background_png, PluginBinaryData::Background_pngSize);
    const auto aboutPicture = juce::ImageCache::getFromMemory (PluginBinaryData::About_png, PluginBinaryData::About_pngSize);

    // A part of the picture that no control covers.
    const juce::Rectangle<int> area (300, 260, 480, 130);
    // Decides which of the two pictures the shown area resembles more, so no fixed limit is needed
    // and small scaling differences do not matter.
    const auto looksLikeAbout = [&]
    {
        const auto shown = snapshot (*editor).getClippedImage (area);
        // Draws the picture at 800 x 400, the size of both the background and the about panel, and
        // cuts out the same area, so that like is compared with like.
        const auto scaled = [&] (const juce::Image& picture)
        {
            juce::Image image (juce::Image::ARGB, 800, 400, true);
            juce::Graphics g (image);
            g.drawImageWithin (picture, 0, 0, 800, 400, juce::RectanglePlacement::centred);
            return image.getClippedImage (area);
        };
        return meanDifference (shown, scaled (aboutPicture)) < meanDifference (shown, scaled (background));
    };
    // The last child is the one drawn on top.
    const auto aboutInFront = [&] { return editor->getChildComponent (editor->getNumChildComponents() - 1) == &editor->about; };

    EXPECT_FALSE (looksLikeAbout());
    EXPECT_EQ (editor->getChildComponent (0), &editor->about);

    // The middle of the 90 x 90 about area.
    window.click (editor->aboutArea, { 45, 45 }, leftButton);
    EXPECT_TRUE (aboutInFront());
    EXPECT_TRUE (looksLikeAbout());
    // The panel ends at y = 400, so a point at y = 415 is below it even while it lies in front.
    EXPECT_NE (editor->getComponentAt (500, 415), &editor->about) << "the bottom bar stays usable";

    window.click (editor->about.versionLabel, { 2, 2 }, leftButton);
    EXPECT_TRUE (aboutInFront()) << "a click on the label stays with the label";

    window.click (*editor, { 600, 300 }, leftButton);
    EXPECT_FALSE (aboutInFront());
    EXPECT_FALSE (looksLikeAbout());

    window.click (editor->aboutArea, { 45, 45 }, leftButton);
    window.click (*editor, { 600, 300 }, rightButton);
    EXPECT_FALSE (aboutInFront());
    EXPECT_FALSE (menuWasOpen()) << "a right click on the about picture only sends it back";
}

TEST_F (EditorTest, AboutLabelShowsVersionAndBuild)
{
    auto& label = editor->about.versionLabel;
    EXPECT_EQ (label.getText(), "VERSION 3.0.0 BUILD 332");
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);
    EXPECT_EQ (label.getParentComponent(), &editor->about);

    // Loads the embedded font again to get its name, so the check fails if the label has fallen
    // back to another typeface.
    const auto typeface = juce::Typeface::createSystemTypefaceFor (CommonBinaryData::source_sans_pro_otf,
                                                                    (size_t) CommonBinaryData::source_sans_pro_otfSize);
    EXPECT_EQ (label.getFont().getTypefaceName(), typeface->getName());

    // As wide as the text at height 16, rounded up; as high as the font.
    juce::GlyphArrangement glyphs;
    // The label draws at height 14 but its width is measured at 16, which leaves some room to the
    // right of the text.
    glyphs.addLineOfText (juce::Font (typeface).withHeight (16.0f), label.getText(), 0.0f, 0.0f);
    const auto width16 = glyphs.getBoundingBox (0, -1, true).getWidth();
    EXPECT_NEAR (label.getWidth(), std::ceil (width16), 1.0);
    // A font made from a typeface alone has JUCE's default height of 14, so this is the width the
    // text really needs.
    EXPECT_GT (label.getWidth(), juce::Font (typeface).getStringWidthFloat (label.getText()));
    // The label ends at 379 + 14 = 393, 7 pixels above the lower edge of the 400 pixel high panel.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 379, label.getWidth(), 14));
}

TEST_F (EditorTest, TimerFeedsTheLedFromTheMeterValue)
{
    const auto strip = pluginImage ("Led_png");
    auto* led = editor->meters[0];
    const auto frameShown = [&] { return closestFrame (snapshot (*led), strip, 1, 61, 0); };

    EXPECT_TRUE (editor->isTimerRunning());
    // An interval of 41 ms gives about 24 updates a second.
    EXPECT_EQ (editor->getTimerInterval(), 41);
    EXPECT_EQ (frameShown(), 0);

    MeterSource source;
    // The old pointer is kept, as it must be restored before source, a local object, is destroyed.
    auto* productDsp = std::exchange (processor.dsp, &source);

    // The frame is the meter value times 60, rounded down: 0.999 gives 59, and 2.0 stops at the
    // last frame, 60.
    const struct { double value; int frame; } ticks[] = { { 0.5, 30 }, { 1.0, 60 }, { 0.999, 59 }, { 2.0, 60 }, { 0.0, 0 } };
    for (const auto& tick : ticks)
    {
        source.value = tick.value;
        // Called directly, so the test need not wait for the timer, and each value is drawn after
        // exactly one update.
        editor->timerCallback();
        // An ASSERT here would leave the test early and skip the line that restores the product
        // DSP.
        EXPECT_LT (meanDifference (snapshot (*led), scaledFrame (strip, 1, 61, tick.frame, 0, 44, 44)), 1.0)
            << "meter value " << tick.value;
    }

    processor.dsp = productDsp;
}

TEST_F (EditorTest, IndicatorsSwitchAtFullScaleAndRepaintOnlyOnAFlip)
{
    MeterSource source;
    auto* productDsp = std::exchange (processor.dsp, &source);

    auto* indicator = new Indicator();
    // Has to be visible before counting starts, since JUCE drops repaint calls on a hidden
    // component.
    editor->addAndMakeVisible (indicator);
    // Registered under 1, so it follows source.other and not the value that drives the LED.
    editor->indicators.set (1, indicator);
    auto& repaints = RepaintCounter::attachTo (*indicator);

    // The counts are running totals. An indicator is on from 1.0 upwards, so going from 1.0 to 3.0
    // is no flip, while 0.9999999 already switches it off and brings the total to 2.
    const struct { double value; bool on; int repaints; } ticks[] = {
        { 0.99, false, 0 }, { 1.0, true, 1 }, { 1.0, true, 1 }, { 3.0, true, 1 },
        { 0.9999999, false, 2 }, { 0.0, false, 2 }, { 1.0, true, 3 },
    };

    for (const auto& tick : ticks)
    {
        source.other = tick.value;
        editor->timerCallback();
        EXPECT_EQ (indicator->isOn, tick.on) << "meter value " << tick.value;
        EXPECT_EQ (repaints.count, tick.repaints) << "meter value " << tick.value;
    }

    processor.dsp = productDsp;
}

TEST_F (EditorTest, ProgramListOffersTheFactoryPrograms)
{
    auto* box = dynamic_cast<juce::ComboBox*> (editor->presetManager.getChildComponent (0));
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (0, 0, 120, 20));
    EXPECT_EQ (box->getTextWhenNothingSelected(), "No preset Selected");
    // Nothing is selected at first, although the processor has a current program.
    EXPECT_EQ (box->getSelectedItemIndex(), -1);

    const char* names[] = { "Default", "Snare", "Toms", "BassDrum" };
    ASSERT_EQ (box->getNumItems(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (box->getItemText (i), names[i]);
        // Item ids start at 1 because a ComboBox uses 0 for no selection.
        EXPECT_EQ (box->getItemId (i), i + 1);
    }

    // A processed block ends the processor's skipping of an early program change.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.prepareToPlay (48000.0, 64);
    processor.processBlock (buffer, midi);

    // Id 3 is the third item, "Toms", which is program 2. The synchronous notification makes the
    // change take effect before the next line reads it.
    box->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_NEAR (parameter (processor, VelarnParameterId::Tune).getValue(), 0.395f, 1e-6);

    processor.setCurrentProgram (3);
    // Program 3 would be id 4, so an unchanged 3 shows that the list follows only its own
    // selection.
    EXPECT_EQ (box->getSelectedId(), 3) << "a host program change leaves the list as it was";
}
