/*
 * Draws a slider as one cell of an image grid: the value picks the row, the column field the
 * column. The constructor measures a cell for a single column, and setNumColumns measures the
 * width again. After setNumSteps the knob also snaps, through two tables that snapValue searches.
 */
#include "Knob.h"

#include "ImageStrip.h"

namespace TVL
{

Knob::Knob (const juce::String& resourceName, int newNumFrames, juce::Rectangle<int> bounds)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      drawBounds (bounds),
      numFrames (newNumFrames)
{
    filmStrip = loadImageStrip (resourceName);

    if (filmStrip.isValid())
    {
        frameWidth = filmStrip.getWidth() / numColumns;
        frameHeight = filmStrip.getHeight() / numFrames;
    }

    setBounds (bounds);
}

Knob::~Knob()
{
    // The owned look-and-feel must not be deleted while the knob still uses it.
    if (ownLookAndFeel != nullptr)
        setLookAndFeel (nullptr);
}

void Knob::setNumColumns (int n)
{
    if (n == numColumns)
        return;

    numColumns = n;
    frameWidth = filmStrip.isValid() ? filmStrip.getWidth() / n : 0;
}

// Spreads n stops evenly over 0 to 1, each with the midpoint to the next as its threshold. For 3
// steps the values are 0, 0.5 and 1, the thresholds 0.25, 0.75 and 1.25.
void Knob::setNumSteps (int n)
{
    if (n == numSteps)
        return;

    numSteps = n;
    stepValues.clear();
    stepThresholds.clear();

    if (n <= 0)
        return;

    // With one step the step width is infinite: every input snaps to 0.
    const auto step = 1.0 / (n - 1);
    auto value = 0.0;

    for (int i = 0; i < n; ++i)
    {
        stepValues.add (value);
        stepThresholds.add (value + 0.5 * step);
        value += step;
    }
}

double Knob::snapValue (double attemptedValue, juce::Slider::DragMode)
{
    if (numSteps == 0)
        return attemptedValue;

    // The first threshold not below the input wins, so the tables must stay in ascending order:
    // with 3 steps 0.25 gives 0 and 0.3 gives 0.5.
    for (int i = 0; i < stepThresholds.size(); ++i)
        if (stepThresholds.getUnchecked (i) >= attemptedValue)
            return stepValues.getUnchecked (i);

    return 1.0;
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && onRightMouseDown)
        onRightMouseDown();

    juce::Slider::mouseDown (e);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && onRightMouseUp)
        onRightMouseUp();

    juce::Slider::mouseUp (e);
}

void Knob::paint (juce::Graphics& g)
{
    // The row is the value's place in the range, rounded down: 61 frames over 0 to 1 at 0.5 give
    // row 30.
    const auto lo = getMinimum();
    const auto hi = getMaximum();

    // An empty range has only one position to show.
    const auto frame = hi > lo ? (int) ((numFrames - 1) / (hi - lo) * (getValue() - lo)) : 0;

    g.drawImage (filmStrip, 0, 0, drawBounds.getWidth(), drawBounds.getHeight(),
                 column * frameWidth, frame * frameHeight, frameWidth, frameHeight);

    if (labelText.isNotEmpty())
    {
        // labelFont is a borrowed pointer, null by default: set it before labelText and keep the
        // font alive while the knob can paint.
        g.setFont (*labelFont);
        g.setColour (labelColour);
        g.drawText (labelText,
                    juce::Rectangle<float> ((float) labelX, (float) labelY,
                                            (float) drawBounds.getWidth(), (float) drawBounds.getHeight()),
                    juce::Justification::centred, false);
    }
}

} // namespace TVL
