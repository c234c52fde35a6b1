/*
 * Draws the editor's image-based controls, and an invisible button, into images and checks the
 * pixels, the values and the order of callbacks. Simple cases use flat colour strips from
 * colourRows and compare exactly; the others load a strip with pluginImage and compare the drawing
 * with a cut-out from scaledFrame, where a meanDifference below 1.0 counts as a match. Tests that
 * need the mouse put the control into a parent and open a Window on that. They declare control,
 * parent and window in this order, so the window is destroyed first and the control last.
 */
#include "EditorTestSupport.h"

#include "ImageButton.h"
#include "ImageMeter.h"
#include "Knob.h"
#include "Toggle.h"
#include "TransparentButton.h"

using namespace TVL;
using namespace TVL::EditorTest;

namespace
{
// A strip whose rows are flat colours, so each drawn row is recognisable.
juce::Image colourRows (int width, std::initializer_list<std::pair<int, juce::Colour>> rows)
{
    // The image needs its full height before anything is drawn, so the rows are added up first: 54
    // + 54 + 1 gives a strip 109 pixels high.
    int height = 0;
    for (const auto& row : rows)
        height += row.first;

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    int y = 0;

    for (const auto& row : rows)
    {
        g.setColour (row.second);
        g.fillRect (0, y, width, row.first);
        y += row.first;
    }

    // A juce::Image is a reference-counted handle, so the caller gets the same pixels that were
    // drawn through g, not a second copy of them.
    return image;
}

// The edge pixels blend with what lies outside the source area, so only
// the inner pixels must show the colour exactly.
bool isFilledWith (const juce::Image& image, juce::Colour colour)
{
    // A 23 x 27 button has 21 x 25 pixels checked. An image of two pixels or fewer in either
    // direction has no inner pixels and would pass with any content.
    for (int y = 1; y < image.getHeight() - 1; ++y)
        for (int x = 1; x < image.getWidth() - 1; ++x)
            if (image.getPixelAt (x, y) != colour)
                return false;

    return true;
}

// Looks at the edge pixels too, which isFilledWith leaves out. Red and green have no blue part, so
// in the strips used here blue can come only from the white row, even after blending.
bool hasBlue (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBlue() != 0)
                return true;

    return false;
}

// Goes by alpha alone, so an opaque black pixel counts as drawn.
bool isEmpty (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

// Holds a control in a parent of its own, as the editor does.
struct Parent : juce::Component
{
    explicit Parent (juce::Component& child)
    {
        // Large enough that a release at (100, 100) in a control placed at (10, 10) lands outside
        // a small button but still inside the parent. The child is linked in, not owned.
        setBounds (0, 0, 300, 300);
        addAndMakeVisible (child);
    }
};

// All three colours are opaque, so the exact comparison in isFilledWith is not upset by partial
// alpha.
const juce::Colour red { 0xffff0000 };
const juce::Colour green { 0xff00ff00 };
const juce::Colour white { 0xffffffff };
} // namespace

// The strip is 46 x 108 with two rows, so each 46 x 54 row is drawn at half size into the 23 x 27
// button.
TEST (ImageButton, DrawsUpRowUntilHeldDown)
{
    ImageButton button (colourRows (46, { { 54, red }, { 54, green } }), 2, { 10, 10, 23, 27 });
    Parent parent (button);
    Window window (parent);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    EXPECT_TRUE (isFilledWith (snapshot (button), red));

    window.move (button, { 5, 5 });
    EXPECT_TRUE (isFilledWith (snapshot (button), red)) << "hovering changes nothing";

    window.press (button, { 5, 5 }, leftButton);
    EXPECT_TRUE (isFilledWith (snapshot (button), green));
    window.release (button, { 5, 5 });
    EXPECT_TRUE (isFilledWith (snapshot (button), red));
    EXPECT_EQ (clicks, 1);

    // Press inside, then let go outside: the button must return to its up row, and the count stays
    // at the 1 from the click before.
    window.press (button, { 5, 5 }, leftButton);
    window.move (button, { 100, 100 });
    window.release (button, { 100, 100 });
    EXPECT_TRUE (isFilledWith (snapshot (button), red));
    EXPECT_EQ (clicks, 1) << "a release outside the button is no click";
}

// The strip is 109 pixels high, and 109 / 2 rounded down gives frames of 54. The second frame is
// then rows 54 to 107, and the white row 108 belongs to no frame. A frame height of 54.5 would
// blend it into the bottom edge.
TEST (ImageButton, OddStripHeightNeverDrawsTheLastPixelRow)
{
    ImageButton button (colourRows (46, { { 54, red }, { 54, green }, { 1, white } }), 2, { 0, 0, 23, 27 });
    button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (isFilledWith (snapshot (button), green));
    // isFilledWith skips the outermost pixels, where the white row would show, so the edge needs
    // this separate check.
    EXPECT_FALSE (hasBlue (snapshot (button))) << "the white pixel row below the second frame shows";
}

// With a single row the down picture would start below the end of the strip. The button then has
// to stay blank instead of falling back to the up row.
TEST (ImageButton, OneRowStripDrawsNothingWhileDown)
{
    ImageButton button (colourRows (46, { { 54, red } }), 1, { 0, 0, 23, 27 });
    EXPECT_TRUE (isFilledWith (snapshot (button), red));
    button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (isEmpty (snapshot (button)));
}

TEST (ImageButton, InvisibleButtonsStillTakeClicks)
{
    ImageButton nullImage (juce::Image(), 2, { 0, 0, 23, 27 });
    TransparentButton transparent;
    transparent.setBounds (50, 50, 75, 75);
    EXPECT_EQ (nullImage.getName(), "ImageButton");
    EXPECT_EQ (transparent.getName(), "TransparentButton");

    juce::Component parent;
    parent.setBounds (0, 0, 200, 200);
    parent.addAndMakeVisible (nullImage);
    parent.addAndMakeVisible (transparent);
    Window window (parent);
    int clicks = 0;
    nullImage.onClick = [&] { ++clicks; };
    // The two buttons add different amounts, so the total tells who was clicked: 1 + 10 + 10 = 21.
    transparent.onClick = [&] { clicks += 10; };

    // The casts give both list entries one common type, which a braced list in a range-for needs.
    for (auto* button : { static_cast<juce::Button*> (&nullImage), static_cast<juce::Button*> (&transparent) })
    {
        EXPECT_TRUE (isEmpty (snapshot (*button)));
        button->setState (juce::Button::buttonDown);
        EXPECT_TRUE (isEmpty (snapshot (*button)));
        button->setState (juce::Button::buttonNormal);
    }

    window.click (nullImage, { 3, 3 }, leftButton);
    // One point near each of two opposite corners of the 75 x 75 button, to show that its area
    // takes clicks although nothing is drawn there.
    window.click (transparent, { 70, 70 }, leftButton);
    window.click (transparent, { 1, 1 }, leftButton);
    EXPECT_EQ (clicks, 21);
}

TEST (Knob, DrawsTheFrameOfItsValueFromItsColumn)
{
    const auto strip = pluginImage ("KnobAttack_png");
    ASSERT_TRUE (strip.isValid());

    Knob knob ("KnobAttack_png", 61, { 414, 104, 100, 100 });
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (414, 104, 100, 100));
    knob.setNumColumns (2);
    knob.setRange (0.0, 1.0);

    // With 61 frames the frame is value * 60 rounded down: 0.5 gives 30, 0.999 gives 59.94 and so
    // 59, and only 1.0 reaches 60. The column changes which half of the strip is used, not the
    // frame.
    const struct { double value; int column; int frame; } cases[] = {
        { 0.0, 0, 0 }, { 0.5, 0, 30 }, { 0.999, 0, 59 }, { 1.0, 0, 60 },
        { 0.0, 1, 0 }, { 0.5, 1, 30 }, { 1.0, 1, 60 },
    };

    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        knob.column = c.column;
        const auto drawn = snapshot (knob);
        EXPECT_LT (meanDifference (drawn, scaledFrame (strip, 2, 61, c.frame, c.column, 100, 100)), 1.0)
            << "value " << c.value << " column " << c.column;
        // A neighbouring frame could also stay below the limit above, so this checks that no other
        // frame of the column fits better.
        EXPECT_EQ (closestFrame (drawn, strip, 2, 61, c.column), c.frame) << "value " << c.value;
    }
}

TEST (Knob, FilterKnobShowsOneFramePerChoice)
{
    const auto strip = pluginImage ("KnobFilter_png");
    Knob knob ("KnobFilter_png", 4, { 0, 0, 100, 100 });
    knob.setNumColumns (2);
    knob.setRange (0.0, 3.0, 1.0);

    for (int choice = 0; choice < 4; ++choice)
    {
        // The range 0 to 3 maps onto four frames: choice 2 lies at 2/3 of the range, and 2/3 * 3
        // gives frame 2.
        knob.setValue (choice, juce::dontSendNotification);
        EXPECT_LT (meanDifference (snapshot (knob), scaledFrame (strip, 2, 4, choice, 0, 100, 100)), 1.0);
    }
}

TEST (Knob, SingleColumnTuneKnobUsesTheWholeStripWidth)
{
    const auto strip = pluginImage ("KnobTune_png");
    Knob knob ("KnobTune_png", 61, { 42, 54, 200, 192 });
    knob.setRange (0.0, 1.0);
    knob.setValue (0.25, juce::dontSendNotification);
    // No column count is set here, so the strip counts as one column. The frame is 0.25 * 60 = 15.
    EXPECT_LT (meanDifference (snapshot (knob), scaledFrame (strip, 1, 61, 15, 0, 200, 192)), 1.0);
}

TEST (Knob, MissingImageDrawsNothingButStillTurns)
{
    Knob knob ("NoSuchImage_png", 61, { 0, 0, 100, 100 });
    knob.setRange (0.0, 1.0);
    // The value must be kept even though there is no picture to show it.
    knob.setValue (0.7);
    EXPECT_TRUE (isEmpty (snapshot (knob)));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.7);
}

TEST (Knob, SnapsToEvenlySpreadSteps)
{
    Knob knob ("KnobMix_png", 61, { 0, 0, 100, 100 });
    const auto drag = juce::Slider::DragMode::absoluteDrag;

    // With n steps the allowed values lie 1 / (n - 1) apart from 0 to 1, so 3 steps give 0, 0.5
    // and 1. Exact midpoints go down: 0.25 becomes 0 and 0.75 becomes 0.5. Input outside 0 to 1
    // ends at the nearest end, while 0 steps pass it through unchanged. A single step leaves only
    // 0, even for 1e300, where there is no spacing to divide by.
    const struct { int steps; double input; double snapped; } cases[] = {
        { 0, 0.3, 0.3 }, { 0, 1.7, 1.7 }, { 0, -0.2, -0.2 },
        { 3, 0.2, 0.0 }, { 3, 0.25, 0.0 }, { 3, 0.3, 0.5 }, { 3, 0.75, 0.5 }, { 3, 0.8, 1.0 },
        { 3, 1.25, 1.0 }, { 3, 1.3, 1.0 }, { 3, -1.0, 0.0 },
        { 5, 0.4, 0.5 }, { 5, 0.374, 0.25 },
        { 1, 0.9, 0.0 }, { 1, 1e300, 0.0 },
    };

    for (const auto& c : cases)
    {
        knob.setNumSteps (c.steps);
        EXPECT_DOUBLE_EQ (knob.snapValue (c.input, drag), c.snapped) << c.steps << " steps, input " << c.input;
    }

    knob.setNumSteps (0);
    EXPECT_DOUBLE_EQ (knob.snapValue (0.123, drag), 0.123) << "steps switched off again";
}

TEST (Knob, RightButtonCallbacksRunBeforeTheSlidersOwnHandling)
{
    Knob knob ("KnobFilter_png", 4, { 10, 10, 100, 100 });
    knob.setRange (0.0, 1.0);
    Parent parent (knob);
    Window window (parent);

    // All four callbacks write into one list, so the joined text shows their order as well as
    // whether they ran.
    juce::StringArray events;
    knob.onDragStart = [&] { events.add ("drag start"); };
    knob.onDragEnd = [&] { events.add ("drag end"); };

    window.click (knob, { 50, 50 }, rightButton);
    EXPECT_EQ (events.joinIntoString (", "), "drag start, drag end") << "without callbacks a right press is a plain slider press";

    events.clear();
    knob.onRightMouseDown = [&] { events.add ("right down"); };
    knob.onRightMouseUp = [&] { events.add ("right up"); };

    window.click (knob, { 50, 50 }, rightButton);
    EXPECT_EQ (events.joinIntoString (", "), "right down, drag start, right up, drag end");

    events.clear();
    // The right-button callbacks are still set here, and a left click must not reach them.
    window.click (knob, { 50, 50 }, leftButton);
    EXPECT_EQ (events.joinIntoString (", "), "drag start, drag end");
}

TEST (Knob, VerticalDragUpRaisesTheValue)
{
    Knob knob ("KnobAttack_png", 61, { 10, 10, 100, 100 });
    knob.setRange (0.0, 1.0);
    Parent parent (knob);
    Window window (parent);

    // The pointer moves up by 60 pixels. Only a lower limit is checked, so the exact drag
    // sensitivity is left open.
    window.drag (knob, { 50, 80 }, { 50, 20 });
    EXPECT_GT (knob.getValue(), 0.2);
}

TEST (Toggle, DrawsTheRowOfItsState)
{
    const auto strip = pluginImage ("Power_png");
    Toggle toggle ("Power_png", { 213, 46, 52, 56 });
    EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (213, 46, 52, 56));

    // The row is 1 exactly when on equals onIsSecondRow, and 0 otherwise.
    const struct { bool onIsSecondRow; bool on; int row; } cases[] = {
        { true, true, 1 }, { true, false, 0 }, { false, true, 0 }, { false, false, 1 },
    };

    for (const auto& c : cases)
    {
        toggle.onIsSecondRow = c.onIsSecondRow;
        toggle.setToggleState (c.on, juce::dontSendNotification);
        EXPECT_LT (meanDifference (snapshot (toggle), scaledFrame (strip, 1, 2, c.row, 0, 52, 56)), 1.0)
            << "onIsSecondRow " << c.onIsSecondRow << " on " << c.on;
    }
}

TEST (Toggle, ClickFlipsAndDoubleClickStillPresses)
{
    Toggle toggle ("Power_png", { 10, 10, 52, 56 });
    Parent parent (toggle);
    Window window (parent);

    window.click (toggle, { 20, 20 }, leftButton);
    EXPECT_TRUE (toggle.getToggleState());

    // Hands the toggle an event with a click count of 2 directly, so the result does not depend on
    // the system's double-click timing. No release follows, which is why the toggle stays down
    // after the first call.
    const auto doubleClick = [&]
    {
        toggle.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 20.0f },
                                                   leftButton, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &toggle, &toggle,
                                                   juce::Time::getCurrentTime(), { 20.0f, 20.0f },
                                                   juce::Time::getCurrentTime(), 2, false));
    };

    doubleClick();
    EXPECT_TRUE (toggle.isDown()) << "without onDoubleClick the double click is handled like a press";

    int doubleClicks = 0;
    toggle.onDoubleClick = [&] { ++doubleClicks; };
    doubleClick();
    EXPECT_EQ (doubleClicks, 1);
}

TEST (ImageMeter, DrawsTheFrameOfItsValue)
{
    const auto strip = pluginImage ("Led_png");
    ImageMeter meter ("Led_png", 61, { 213, 208, 44, 44 });
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (213, 208, 44, 44));

    // The value is clamped to 0 to 1, times 60 and rounded down: 0.0166 gives 0.996 and frame 0,
    // 0.0167 gives 1.002 and frame 1. Inverted, 0 shows frame 60 and 1 shows frame 0.
    const struct { bool inverted; double value; int frame; } cases[] = {
        { false, 0.0, 0 }, { false, 0.5, 30 }, { false, 0.999, 59 }, { false, 1.0, 60 },
        { false, 1.5, 60 }, { false, -0.2, 0 }, { false, 0.0166, 0 }, { false, 0.0167, 1 },
        { true, 0.0, 60 }, { true, 1.0, 0 }, { true, 0.5, 30 },
    };

    for (const auto& c : cases)
    {
        meter.inverted = c.inverted;
        meter.setValue (c.value);
        EXPECT_LT (meanDifference (snapshot (meter), scaledFrame (strip, 1, 61, c.frame, 0, 44, 44)), 1.0)
            << "value " << c.value << " inverted " << c.inverted;
    }
}

TEST (ImageMeter, ComparesBeforeClampingAndRepaintsOnlyOnChange)
{
    ImageMeter meter ("Led_png", 61, { 0, 0, 44, 44 });
    juce::Label label;
    // JUCE ignores repaint calls on a component that is not visible, so without this the counter
    // would stay at 0.
    meter.setVisible (true);
    auto& repaints = RepaintCounter::attachTo (meter);

    meter.setValue (0.0);
    meter.setValue (std::numeric_limits<double>::denorm_min());
    EXPECT_EQ (repaints.count, 0) << "within the smallest normal double of the current value";

    meter.setValue (0.5);
    EXPECT_EQ (repaints.count, 1) << "a meter without a label only repaints";
    meter.setValue (0.5);
    // The next double above 0.5 is 2^-53 away, half of the double epsilon, so it counts as the
    // same value.
    meter.setValue (std::nextafter (0.5, 1.0));
    EXPECT_EQ (repaints.count, 1) << "within one epsilon of the current value";

    meter.valueLabel = &label;
    meter.setValue (0.25);
    // Without valueToText the label gets the plain number as text.
    EXPECT_EQ (label.getText(), juce::String (0.25));
    meter.valueToText = [] (double v) { return juce::String (juce::roundToInt (v * 100)) + " %"; };
    meter.setValue (0.75);
    EXPECT_EQ (label.getText(), "75 %");

    label.setText ("untouched", juce::dontSendNotification);
    meter.setValue (0.75);
    EXPECT_EQ (label.getText(), "untouched");
    // The three repaints come from 0.5, 0.25 and 0.75; the repeated 0.75 touches neither the label
    // nor the count.
    EXPECT_EQ (repaints.count, 3);

    meter.setValue (1.5);
    EXPECT_EQ (label.getText(), "100 %");
    meter.setValue (1.5);
    EXPECT_EQ (repaints.count, 5) << "1.5 is compared with the stored 1, so it repaints again";
    meter.setValue (1.0);
    EXPECT_EQ (repaints.count, 5);

    meter.setValue (-0.2);
    EXPECT_EQ (label.getText(), "0 %");
    // The label is declared after the meter and so destroyed before it; clearing the pointer keeps
    // the meter from being left with a dangling one.
    meter.valueLabel = nullptr;
}
