/*
 * Draws the pictures of the editor in JUCE: the background, the strips of control frames, the
 * about page and two icons. The constructor loads the two typefaces and then paints the panel once
 * into a shared image, which later calls copy from or draw over. The panel controls go through
 * renderStrip, which lays a piece of that panel under each frame and then calls a small drawing
 * function with the frame's row and column. Banner and settings take the same path over a plain
 * black base. Drawing is done in editor units, except in the icons, which work in pixels; a
 * transform turns units into picture pixels, and in strips it also moves the control's corner to
 * its frame.
 */
#include "Artwork.h"

namespace TVL
{

namespace
{
using juce::Colour;
using juce::Point;
using juce::Rectangle;

// Pictures hold twice the pixels of the area the editor draws them into.
constexpr float pictureScale = 2.0f;
// Editor units, not pixels: at a scale of 2 the panel picture is 1600 by 800.
constexpr int panelWidth = 800;
constexpr int panelHeight = 400;

// Control bounds in the editor, where the product editor places them.
const Rectangle<int> tuneBounds { 42, 54, 200, 192 };
const Rectangle<int> powerBounds { 213, 46, 52, 56 };
const Rectangle<int> ledBounds { 213, 208, 44, 44 };
const Rectangle<int> filterBounds { 304, 104, 100, 100 };
const Rectangle<int> aboutAreaBounds { 105, 300, 90, 90 };
// Banner and settings start at 0, 0 because their frames are cut from a black image of their own
// size, not from the panel.
const Rectangle<int> bannerSize { 0, 0, 171, 27 };
const Rectangle<int> settingsSize { 0, 0, 23, 27 };

// An odd count gives the sweep a middle frame: row 30 of 0 to 60 stands upright, and neighbouring
// rows are 270 / 60 = 4.5 degrees apart.
constexpr int knobFrames = 61;
constexpr float tuneKnobRadius = 58.0f;
constexpr float smallKnobRadius = 30.0f;
constexpr int ledFrames = 61;
constexpr int filterPositions = 4;

// A continuous knob turns through 270 degrees, from 7:30 to 4:30 o'clock.
constexpr float sweepStart = -135.0f;
constexpr float sweepEnd = 135.0f;

const Colour panelTop { 0xff34383e };
const Colour panelBottom { 0xff23262a };
const Colour plateFill { 0xff1b1d20 };
const Colour plateEdge { 0xff41464d };
const Colour ink { 0xffe6e1d6 };
const Colour inkDim { 0xff9d9990 };
const Colour accent { 0xffff9a2e };
const Colour pairedRed { 0xffff3b30 };
const Colour muted { 0xff6e7074 };
const Colour trackColour { 0xff0f1012 };
const Colour barBlack { 0xff000000 };

// Indexed by filter position, in the same order that filterLabelCentre and the rows of the filter
// strip use.
const char* const filterLabels[filterPositions] { "LowPass", "BandPass", "HighPass", "Scoop" };

float radians (float degrees) { return juce::degreesToRadians (degrees); }

// Angles run clockwise from 12 o'clock, so 0 is straight up and 90 is to the right. The other
// angle helpers here follow the same convention.
Point<float> polar (Point<float> centre, float radius, float angleDegrees)
{
    return centre.getPointOnCircumference (radius, radians (angleDegrees));
}

// Where each Filter position's label sits: above the knob for the two middle
// positions, below it for the outer ones, so that the pointer aims at it.
Point<float> filterLabelCentre (int position)
{
    const auto c = filterBounds.toFloat().getCentre();
    const auto dx = (position == 0 || position == 1) ? -27.0f : 27.0f;
    const auto dy = (position == 1 || position == 2) ? -59.0f : 62.0f;
    return { c.x + dx, c.y + dy };
}

// Derives the pointer angle from the label's place, so moving a label also turns the pointer and
// its dot. The four angles come to about -156.5, -24.6, 24.6 and 156.5 degrees, unevenly spaced,
// which is why sweepAngle can't serve here.
float filterAngle (int position)
{
    const auto c = filterBounds.toFloat().getCentre();
    const auto label = filterLabelCentre (position);
    // The x difference goes first and y is flipped, since screen y grows downwards; this gives an
    // angle clockwise from the top, as polar expects.
    return juce::radiansToDegrees (std::atan2 (label.x - c.x, c.y - label.y));
}

// Spreads the rows evenly with both ends included, so rows must be at least 2 or the division is
// by zero. With 9 rows, row 0 gives -135, row 4 gives 0 and row 8 gives 135.
float sweepAngle (int row, int rows)
{
    return sweepStart + (sweepEnd - sweepStart) * (float) row / (float) (rows - 1);
}

// The rounded ends reach half the line width beyond the two angles.
void strokeArc (juce::Graphics& g, Point<float> c, float radius, float fromDegrees, float toDegrees, float width)
{
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, radians (fromDegrees), radians (toDegrees), true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The radius is that of the middle of the line: half the width falls outside it, which counts when
// fitting a ring into a frame.
void strokeRing (juce::Graphics& g, Point<float> c, float radius, float width)
{
    g.drawEllipse (Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (c), width);
}

void fillCircle (juce::Graphics& g, Point<float> c, float radius)
{
    g.fillEllipse (Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (c));
}

void drawLine (juce::Graphics& g, Point<float> from, Point<float> to, float width)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Both gradient points share one x, which makes the blend purely vertical. The gradient stays set
// as the fill afterwards, so the next shape needs its own colour.
void fillVerticalGradient (juce::Graphics& g, Rectangle<float> area, Colour top, Colour bottom)
{
    g.setGradientFill (juce::ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false));
    g.fillRect (area);
}

void drawScrew (juce::Graphics& g, Point<float> c)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    fillCircle (g, c.translated (0.0f, 0.8f), 5.4f);
    g.setGradientFill (juce::ColourGradient (Colour (0xff6a7078), c.x - 3.0f, c.y - 4.0f,
                                             Colour (0xff2c3034), c.x + 3.0f, c.y + 4.0f, false));
    fillCircle (g, c, 5.0f);
    g.setColour (Colour (0xff17191b));
    // The slot joins two opposite points on the rim, 60 and 240 degrees, so it runs through the
    // centre of the head.
    drawLine (g, polar (c, 3.4f, 60.0f), polar (c, 3.4f, 240.0f), 1.2f);
}

// A recessed plate: darker face, shadow along the top, light along the bottom.
void drawPlate (juce::Graphics& g, Rectangle<float> area)
{
    constexpr float corner = 10.0f;
    g.setColour (plateEdge);
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (area.translated (0.0f, -1.0f), corner);
    // The shading ends 30 units down; below that the gradient holds its end colour, so the rest of
    // the face is flat.
    g.setGradientFill (juce::ColourGradient (Colour (0xff17191c), area.getX(), area.getY(),
                                             plateFill, area.getX(), area.getY() + 30.0f, false));
    g.fillRoundedRectangle (area, corner);
}
} // namespace

// The three level knobs share one size and one top edge with the filter knob, 110 units apart, so
// titles and hints can be set in common rows.
const Rectangle<int> Artwork::attackBounds { 414, 104, 100, 100 };
const Rectangle<int> Artwork::sustainBounds { 524, 104, 100, 100 };
const Rectangle<int> Artwork::mixBounds { 634, 104, 100, 100 };

Artwork::Artwork (const juce::File& commonResourceFolder)
{
    auto load = [&] (const char* name)
    {
        juce::MemoryBlock data;
        commonResourceFolder.getChildFile (name).loadFileAsData (data);
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    };

    // The typefaces must be in place before drawPanel runs, because it asks boldFont and lightFont
    // for its lettering.
    bold = load ("font_bold.otf");
    light = load ("font_regular.otf");

    // The pixels start out uncleared; drawPanel's first gradient covers the whole area.
    panel = juce::Image (juce::Image::RGB, (int) (panelWidth * pictureScale), (int) (panelHeight * pictureScale), false);
    juce::Graphics g (panel);
    // From here drawPanel can work in editor units: a point at (400, 200) lands on pixel (800,
    // 400).
    g.addTransform (juce::AffineTransform::scale (pictureScale));
    drawPanel (g);
}

// Height is in the units of the current transform, and kerning is extra letter spacing as a
// fraction of that height: 20 high with 0.35 adds 7 units per letter.
juce::Font Artwork::boldFont (float height, float kerning) const
{
    return juce::Font (bold).withHeight (height).withExtraKerningFactor (kerning);
}

juce::Font Artwork::lightFont (float height, float kerning) const
{
    return juce::Font (light).withHeight (height).withExtraKerningFactor (kerning);
}

void Artwork::drawLabel (juce::Graphics& g, const juce::String& text, Rectangle<float> area,
                         float height, Colour colour, juce::Justification justification) const
{
    g.setFont (boldFont (height, 0.12f));
    g.setColour (colour);
    // The last argument turns off the ellipsis, so a text too long for its area is not shortened
    // with dots.
    g.drawText (text, area, justification, false);
}

// Everything scales with radius and stays inside it: the ring's outer edge lies at 0.9 + 0.08 =
// 0.98 of the radius. The T is painted in the cut colour rather than erased, so it looks cut out
// when that colour matches what lies behind the mark.
void Artwork::drawLogo (juce::Graphics& g, Point<float> c, float radius, Colour logoInk, Colour cut) const
{
    // The maker's mark: a drum head seen from above, struck by a T.
    g.setColour (logoInk);
    strokeRing (g, c, radius * 0.9f, radius * 0.16f);
    fillCircle (g, c, radius * 0.62f);
    g.setColour (cut);
    const auto bar = radius * 0.16f;
    g.fillRect (Rectangle<float> (c.x - radius * 0.38f, c.y - radius * 0.36f, radius * 0.76f, bar));
    // The stem starts at the same top edge as the crossbar, so the two overlap and leave no seam.
    g.fillRect (Rectangle<float> (c.x - bar * 0.5f, c.y - radius * 0.36f, bar, radius * 0.78f));
}

// Paints what does not change with a control's state. The knobs, LED and power button are left
// out, because their strips bring their own copy of this panel with the control drawn on it.
void Artwork::drawPanel (juce::Graphics& g) const
{
    const Rectangle<float> whole (0.0f, 0.0f, (float) panelWidth, (float) panelHeight);
    fillVerticalGradient (g, whole, panelTop, panelBottom);

    // One-unit lines, light at the top and dark at the bottom, give the panel a raised edge.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRect (whole.withHeight (1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (whole.withTop (whole.getBottom() - 1.0f));

    for (auto corner : { Point<float> (11.0f, 11.0f), Point<float> (789.0f, 11.0f),
                         Point<float> (11.0f, 389.0f), Point<float> (789.0f, 389.0f) })
        drawScrew (g, corner);

    // Left section: tuning, power and level.
    drawPlate (g, { 22.0f, 22.0f, 262.0f, 262.0f });
    const auto tuneCentre = tuneBounds.toFloat().getCentre();
    g.setColour (inkDim);
    // Nine marks over the knob's whole sweep, 33.75 degrees apart, with longer and thicker ones at
    // 0, 4 and 8. They begin at radius 82, just outside the glow of the tune knob's value arc,
    // which ends near 79.5. They fall within tuneBounds, so renderStrip carries them into the tune
    // frames too.
    for (int octave = 0; octave <= 8; ++octave)
    {
        const auto angle = sweepAngle (octave, 9);
        const auto major = octave % 4 == 0;
        drawLine (g, polar (tuneCentre, 82.0f, angle), polar (tuneCentre, major ? 90.0f : 87.0f, angle), major ? 2.0f : 1.4f);
    }
    // Keeps the control's x and width but sets its own y and height, so the text is placed
    // relative to the control sideways only.
    drawLabel (g, "TUNE", tuneBounds.toFloat().withY (250.0f).withHeight (16.0f), 14.0f, ink);
    // Widened by 10 on both sides, as the control is narrower than the room given to the word: 52
    // becomes 72 units, still about the same centre.
    drawLabel (g, "POWER", powerBounds.toFloat().withY (29.0f).withHeight (14.0f).expanded (10.0f, 0.0f), 10.5f, ink);
    drawLabel (g, "LEVEL", ledBounds.toFloat().withY (257.0f).withHeight (13.0f).expanded (10.0f, 0.0f), 10.5f, ink);

    // Right section: the filter and the three level knobs.
    drawPlate (g, { 292.0f, 56.0f, 454.0f, 184.0f });
    const std::pair<Rectangle<int>, const char*> knobTitles[] {
        { filterBounds, "FILTER" }, { attackBounds, "ATTACK" }, { sustainBounds, "SUSTAIN" }, { mixBounds, "MIX" }
    };
    for (auto& [bounds, title] : knobTitles)
        drawLabel (g, title, bounds.toFloat().withY (64.0f).withHeight (15.0f), 13.0f, ink);

    for (int position = 0; position < filterPositions; ++position)
        drawLabel (g, filterLabels[position], Rectangle<float> (56.0f, 12.0f).withCentre (filterLabelCentre (position)),
                   9.5f, inkDim);

    // What the right button does on each knob, marked in the colour it lights.
    const std::pair<Rectangle<int>, const char*> pairedHints[] {
        { filterBounds, "BYPASS" }, { attackBounds, "MUTE" }, { sustainBounds, "MUTE" }, { mixBounds, "DRY MUTE" }
    };
    for (auto& [bounds, hint] : pairedHints)
    {
        const auto row = bounds.toFloat().withY (225.0f).withHeight (10.0f);
        const auto font = boldFont (8.0f, 0.12f);
        const auto textWidth = font.getStringWidthFloat (hint);
        // Centres dot and text as one group: 5 units of dot, 3 of gap, then the text. For a text
        // 40 wide about x 464, dotX is 440, the dot fills 440 to 445 and the text runs from 448 to
        // 488.
        const auto dotX = row.getCentreX() - (textWidth + 8.0f) * 0.5f;
        g.setColour (pairedRed.withAlpha (0.85f));
        fillCircle (g, { dotX + 2.5f, row.getCentreY() }, 2.5f);
        g.setFont (font);
        g.setColour (inkDim);
        // The 2 extra units leave slack so that rounding of the measured width can't cut the last
        // letter.
        g.drawText (hint, Rectangle<float> (dotX + 8.0f, row.getY(), textWidth + 2.0f, row.getHeight()),
                    juce::Justification::centredLeft, false);
    }

    // Maker and product.
    drawLogo (g, aboutAreaBounds.toFloat().getCentre(), 34.0f, inkDim);
    g.setFont (boldFont (20.0f, 0.35f));
    g.setColour (inkDim);
    g.drawText ("TREVALLO", Rectangle<float> (204.0f, 333.0f, 200.0f, 24.0f), juce::Justification::centredLeft, false);

    g.setFont (boldFont (76.0f, 0.02f));
    g.setColour (ink);
    // Ends at x 746, as do the accent line, the line of text below it and the right plate.
    g.drawText ("Velarn", Rectangle<float> (420.0f, 262.0f, 326.0f, 78.0f), juce::Justification::centredRight, false);
    g.setColour (accent);
    g.fillRect (Rectangle<float> (560.0f, 342.0f, 186.0f, 2.0f));
    g.setFont (lightFont (13.0f, 0.3f));
    g.setColour (inkDim);
    g.drawText ("TRANSIENT DRUM SHAPER", Rectangle<float> (420.0f, 350.0f, 326.0f, 16.0f), juce::Justification::centredRight, false);
}

juce::Image Artwork::createBackground() const
{
    // juce::Image shares its pixels when copied, so a plain return would let a caller's drawing
    // alter the panel that the strips are cut from.
    return panel.createCopy();
}

// Builds a grid with rows running down and columns running across. In the strips with two columns,
// column 1 holds the paired state. The base must cover the picture-pixel area of bounds. drawFrame
// gets bounds in editor units, so it can use the same coordinates as drawPanel in any frame.
juce::Image Artwork::renderStrip (const juce::Image& base, const Rectangle<int>& bounds,
                                  int rows, int columns, const FrameDrawer& drawFrame) const
{
    const auto frame = (bounds.toFloat() * pictureScale).toNearestInt();
    // Left uncleared, since the base image fills each frame completely before anything is drawn on
    // it.
    juce::Image strip (juce::Image::RGB, frame.getWidth() * columns, frame.getHeight() * rows, false);
    juce::Graphics g (strip);

    for (int column = 0; column < columns; ++column)
    {
        for (int row = 0; row < rows; ++row)
        {
            const auto x = column * frame.getWidth();
            const auto y = row * frame.getHeight();
            // Restores clip, transform and fill after each frame. Without it the transforms would
            // pile up, clips would shrink to nothing, and the base would be drawn with the opacity
            // of the last colour used.
            juce::Graphics::ScopedSaveState state (g);
            // Set before the transform, so it is in strip pixels. It keeps glows and shadows from
            // spilling into the neighbouring frames.
            g.reduceClipRegion (x, y, frame.getWidth(), frame.getHeight());
            g.drawImage (base, x, y, frame.getWidth(), frame.getHeight(),
                         frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight());
            // Moves the control's corner to the origin, scales, then shifts to the frame; the
            // shift comes last because x and y are already pixels. For the filter knob in row 1,
            // column 0, the centre (354, 154) becomes (50, 50), then (100, 100), then (100, 300).
            g.addTransform (juce::AffineTransform::translation ((float) -bounds.getX(), (float) -bounds.getY())
                                .scaled (pictureScale)
                                .translated ((float) x, (float) y));
            drawFrame (g, bounds.toFloat(), row, column);
        }
    }

    return strip;
}

// Two frames, row 0 released and row 1 pressed. The size must start at 0, 0, because renderStrip
// uses its position to find the source area in the black image.
juce::Image Artwork::renderButtonStrip (const Rectangle<int>& size, const FrameDrawer& drawFrame) const
{
    juce::Image black (juce::Image::RGB, (int) (size.getWidth() * pictureScale), (int) (size.getHeight() * pictureScale), false);
    black.clear (black.getBounds(), barBlack);
    return renderStrip (black, size, 2, 1, drawFrame);
}

// Proportions all follow radius, so the tune knob and the smaller ones share this code. The parts
// are painted from back to front, and angle turns the pointer, the notches and the end of the
// value arc together.
void Artwork::drawKnob (juce::Graphics& g, Point<float> c, float radius, float angle,
                        bool pairedOn, bool showValueArc) const
{
    const auto trackRadius = radius * 1.25f;
    const auto trackWidth = radius * 0.11f;

    if (showValueArc)
    {
        g.setColour (trackColour);
        strokeArc (g, c, trackRadius, sweepStart, sweepEnd, trackWidth);
        const auto arcColour = pairedOn ? muted : accent;
        // Row 0 yields exactly sweepStart, where the arc would have no length, so a dot as wide as
        // the track marks the lowest setting instead.
        if (angle > sweepStart)
        {
            // The wide faint stroke goes under the arc as its glow. In the paired state the arc is
            // grey and gets none.
            if (! pairedOn)
            {
                g.setColour (accent.withAlpha (0.22f));
                strokeArc (g, c, trackRadius, sweepStart, angle, trackWidth * 2.2f);
            }
            g.setColour (arcColour);
            strokeArc (g, c, trackRadius, sweepStart, angle, trackWidth);
        }
        else
        {
            g.setColour (arcColour);
            fillCircle (g, polar (c, trackRadius, sweepStart), trackWidth * 0.5f);
        }
    }

    if (pairedOn)
    {
        // The ring lies clear of the value track. For the small knobs it sits at 43.5, and its
        // soft stroke ends at 45.9, inside the frame's half width of 50.
        const auto ringRadius = radius * 1.45f;
        g.setColour (pairedRed.withAlpha (0.25f));
        strokeRing (g, c, ringRadius, radius * 0.16f);
        g.setColour (pairedRed);
        strokeRing (g, c, ringRadius, radius * 0.055f);
    }

    // Shadow, skirt with grip notches that turn with the knob, then the cap.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    fillCircle (g, c.translated (0.0f, radius * 0.08f), radius * 1.05f);
    g.setGradientFill (juce::ColourGradient (Colour (0xff30343a), c.x, c.y - radius,
                                             Colour (0xff121315), c.x, c.y + radius, false));
    fillCircle (g, c, radius);

    g.setColour (Colour (0xff0b0c0d));
    constexpr int notches = 24;
    for (int i = 0; i < notches; ++i)
    {
        // Counting from the knob's angle turns the notches with it, 15 degrees apart, with the
        // first one under the pointer.
        const auto a = angle + 360.0f * (float) i / (float) notches;
        drawLine (g, polar (c, radius * 0.85f, a), polar (c, radius * 0.97f, a), radius * 0.05f);
    }

    const auto capRadius = radius * 0.78f;
    g.setGradientFill (juce::ColourGradient (Colour (0xff626972), c.x - capRadius, c.y - capRadius,
                                             Colour (0xff2b2f34), c.x + capRadius, c.y + capRadius, false));
    fillCircle (g, c, capRadius);
    // A soft shine on the upper part of the cap, fading to nothing at the knob's centre.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.13f), c.x, c.y - capRadius,
                                             juce::Colours::white.withAlpha (0.0f), c.x, c.y, false));
    g.fillEllipse (c.x - capRadius * 0.62f, c.y - capRadius * 0.92f, capRadius * 1.24f, capRadius * 0.8f);
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    strokeRing (g, c, capRadius, radius * 0.03f);

    g.setColour (pairedOn ? Colour (0xffa3a3a3) : Colour (0xfff6f1e8));
    // Drawn last, since it runs from the cap out across the skirt and would otherwise be partly
    // hidden.
    drawLine (g, polar (c, radius * 0.28f, angle), polar (c, radius * 0.93f, angle), radius * 0.1f);
}

juce::Image Artwork::createTuneKnob() const
{
    // One column, because this knob has no paired state. Frames are 400 by 384 pixels, so the
    // strip is 23424 pixels high.
    return renderStrip (panel, tuneBounds, knobFrames, 1, [this] (juce::Graphics& g, Rectangle<float> b, int row, int)
    {
        // Must use the same row count as the renderStrip call, so that the last row ends exactly
        // at sweepEnd.
        drawKnob (g, b.getCentre(), tuneKnobRadius, sweepAngle (row, knobFrames), false, true);
    });
}

juce::Image Artwork::createLevelKnob (const Rectangle<int>& bounds) const
{
    // Column 0 is the normal look and column 1 the paired one, both through the full sweep: 400 by
    // 12200 pixels for a control of 100 by 100.
    return renderStrip (panel, bounds, knobFrames, 2, [this] (juce::Graphics& g, Rectangle<float> b, int row, int column)
    {
        drawKnob (g, b.getCentre(), smallKnobRadius, sweepAngle (row, knobFrames), column == 1, true);
    });
}

juce::Image Artwork::createFilterKnob() const
{
    return renderStrip (panel, filterBounds, filterPositions, 2, [this] (juce::Graphics& g, Rectangle<float> b, int row, int column)
    {
        const auto c = b.getCentre();
        const auto radius = smallKnobRadius;
        const auto pairedOn = column == 1;
        // Four dots, one towards each label, replace the value arc. The one matching the row is
        // larger and lit, in orange normally and light grey in the paired state.
        for (int position = 0; position < filterPositions; ++position)
        {
            const auto lit = position == row;
            g.setColour (lit ? (pairedOn ? muted.brighter (0.4f) : accent) : Colour (0xff4a4e54));
            fillCircle (g, polar (c, radius * 1.25f, filterAngle (position)), lit ? 3.2f : 2.2f);
        }
        drawKnob (g, c, radius, filterAngle (row), pairedOn, false);
    });
}

juce::Image Artwork::createLed() const
{
    return renderStrip (panel, ledBounds, ledFrames, 1, [] (juce::Graphics& g, Rectangle<float> b, int row, int)
    {
        const auto c = b.getCentre();
        // Runs from 0 in the first row to 1 in the last. Row 30 gives 0.5, which mixes the two
        // reds equally and moves the hot centre 35 percent towards yellow.
        const auto level = (float) row / (float) (ledFrames - 1);
        const auto lit = Colour (0xff2e0b08).interpolatedWith (Colour (0xffff3a1c), level);
        const auto hot = lit.interpolatedWith (Colour (0xffffd27a), 0.7f * level);

        // The glow's strength follows level, so the first row has none. It fades out at 21.5, just
        // inside the frame's half width of 22, and thus shows no hard edge there.
        g.setGradientFill (juce::ColourGradient (Colour (0xffff4a22).withAlpha (0.5f * level), c.x, c.y,
                                                 Colour (0xffff4a22).withAlpha (0.0f), c.x + 21.5f, c.y, true));
        fillCircle (g, c, 21.5f);

        g.setColour (Colour (0xff0c0d0e));
        // The dark socket covers the middle of the glow, which remains visible only around it.
        fillCircle (g, c, 13.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        strokeRing (g, c, 12.6f, 0.8f);

        g.setGradientFill (juce::ColourGradient (hot, c.x, c.y, lit.darker (0.45f), c.x + 10.0f, c.y, true));
        fillCircle (g, c, 9.5f);
        g.setColour (juce::Colours::white.withAlpha (0.28f));
        g.fillEllipse (c.x - 5.5f, c.y - 7.0f, 6.0f, 3.5f);
    });
}

juce::Image Artwork::createPower() const
{
    return renderStrip (panel, powerBounds, 2, 1, [] (juce::Graphics& g, Rectangle<float> b, int row, int)
    {
        const auto c = b.getCentre();
        const auto on = row == 1;

        // Painted first, so the shadow and the button body hide the inner part of this halo and
        // leave a thin orange rim outside.
        if (on)
        {
            g.setColour (accent.withAlpha (0.25f));
            strokeRing (g, c, 20.5f, 5.0f);
        }
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        fillCircle (g, c.translated (0.0f, 1.0f), 21.0f);
        g.setColour (Colour (0xff101113));
        fillCircle (g, c, 20.0f);
        g.setColour (on ? accent : Colour (0xff3b3127));
        strokeRing (g, c, 18.0f, 2.4f);

        g.setGradientFill (juce::ColourGradient (Colour (0xff5e656e), c.x - 12.0f, c.y - 12.0f,
                                                 Colour (0xff2a2e33), c.x + 12.0f, c.y + 12.0f, false));
        fillCircle (g, c, 15.0f);

        g.setColour (on ? Colour (0xffffc27a) : Colour (0xff8d9096));
        // The power symbol: the arc leaves a gap of 70 degrees at the top, and the upright line
        // passes through it.
        strokeArc (g, c, 6.5f, 35.0f, 325.0f, 2.0f);
        drawLine (g, c.translated (0.0f, -9.0f), c.translated (0.0f, -2.0f), 2.0f);
    });
}

juce::Image Artwork::createBanner() const
{
    return renderButtonStrip (bannerSize, [this] (juce::Graphics& g, Rectangle<float> b, int row, int)
    {
        const auto pressed = row == 1;
        // The released frame stays on plain black; the pressed one gets a dark grey backing, inset
        // by half a unit to stay within the frame.
        if (pressed)
        {
            g.setColour (Colour (0xff17181a));
            g.fillRoundedRectangle (b.reduced (0.5f), 4.0f);
        }
        const auto colour = pressed ? accent : Colour (0xff8e9298);
        // The mark spans at most x 4 to 24, which leaves a gap before the text at 30.
        drawLogo (g, { 14.0f, b.getCentreY() }, 10.0f, colour);
        g.setFont (boldFont (13.0f, 0.32f));
        g.setColour (colour);
        g.drawText ("TREVALLO", b.withTrimmedLeft (30.0f), juce::Justification::centredLeft, false);
    });
}

juce::Image Artwork::createSettings() const
{
    return renderButtonStrip (settingsSize, [] (juce::Graphics& g, Rectangle<float> b, int row, int)
    {
        const auto pressed = row == 1;
        if (pressed)
        {
            g.setColour (Colour (0xff17181a));
            g.fillRoundedRectangle (b.reduced (0.5f), 4.0f);
        }
        const auto c = b.getCentre();
        juce::Path gear;
        constexpr int teeth = 8;
        // Sixteen steps of 22.5 degrees alternate between tooth and gap. Each adds a flat edge
        // from 11.25 degrees before its middle to 11.25 after, so step 0 ends where step 1 begins
        // and the joining line is a straight radial side of the tooth.
        for (int i = 0; i < teeth * 2; ++i)
        {
            const auto a = 360.0f * (float) i / (float) (teeth * 2);
            const auto r = (i % 2 == 0) ? 8.0f : 6.2f;
            const auto p0 = polar (c, r, a - 11.25f);
            const auto p1 = polar (c, r, a + 11.25f);
            if (i == 0)
                gear.startNewSubPath (p0);
            else
                gear.lineTo (p0);
            gear.lineTo (p1);
        }
        gear.closeSubPath();
        gear.addEllipse (Rectangle<float> (5.0f, 5.0f).withCentre (c));
        // With even-odd filling the inner circle becomes a hole that shows the background,
        // whichever way the two outlines run. This has to be set before the fill.
        gear.setUsingNonZeroWinding (false);
        g.setColour (pressed ? accent : Colour (0xff8e9298));
        g.fillPath (gear);
    });
}

// A full page of the panel's size with its own background; it uses no part of the shared panel
// image, but it does need the typefaces loaded.
juce::Image Artwork::createAbout() const
{
    juce::Image about (juce::Image::RGB, (int) (panelWidth * pictureScale), (int) (panelHeight * pictureScale), false);
    juce::Graphics g (about);
    g.addTransform (juce::AffineTransform::scale (pictureScale));

    const Rectangle<float> whole (0.0f, 0.0f, (float) panelWidth, (float) panelHeight);
    fillVerticalGradient (g, whole, Colour (0xff202328), Colour (0xff0e0f11));

    drawLogo (g, { 180.0f, 170.0f }, 78.0f, accent);

    g.setFont (boldFont (96.0f, 0.02f));
    g.setColour (ink);
    g.drawText ("Velarn", Rectangle<float> (300.0f, 90.0f, 460.0f, 100.0f), juce::Justification::centredLeft, false);
    g.setColour (accent);
    g.fillRect (Rectangle<float> (304.0f, 194.0f, 300.0f, 2.0f));
    g.setFont (lightFont (17.0f, 0.3f));
    g.setColour (inkDim);
    g.drawText ("TRANSIENT DRUM SHAPER", Rectangle<float> (304.0f, 204.0f, 460.0f, 22.0f), juce::Justification::centredLeft, false);
    g.setFont (boldFont (18.0f, 0.35f));
    g.drawText ("TREVALLO", Rectangle<float> (304.0f, 236.0f, 460.0f, 24.0f), juce::Justification::centredLeft, false);

    // A drum hit: a sharp attack, then a tone that rings out.
    const Rectangle<float> wave (304.0f, 288.0f, 472.0f, 64.0f);
    juce::Path hit, envelope;
    constexpr int points = 480;
    for (int i = 0; i <= points; ++i)
    {
        const auto t = (float) i / (float) points;
        // Rises in a straight line to 1 during the first 1.5 percent, then decays. Both branches
        // give 1 at t = 0.015, so the peak has no jump; by t = 0.5 the level is about 0.05.
        const auto level = t < 0.015f ? t / 0.015f : std::exp (-(t - 0.015f) * 6.0f);
        const auto x = wave.getX() + t * wave.getWidth();
        // Fourteen sine cycles scaled by the level, with y subtracted because screen y grows
        // downwards. The envelope uses the same height without the sine, so it touches the tops of
        // the wave.
        const auto y = wave.getCentreY() - 0.5f * wave.getHeight() * level * std::sin (juce::MathConstants<float>::twoPi * 14.0f * t);
        const auto top = wave.getCentreY() - 0.5f * wave.getHeight() * level;
        if (i == 0)
        {
            hit.startNewSubPath (x, y);
            envelope.startNewSubPath (x, top);
        }
        else
        {
            hit.lineTo (x, y);
            envelope.lineTo (x, top);
        }
    }
    // Back to front: the zero line, the faint envelope, then the wave itself on top.
    g.setColour (Colour (0xff3a3f46));
    g.fillRect (wave.withY (wave.getCentreY()).withHeight (1.0f));
    g.setColour (accent.withAlpha (0.35f));
    g.strokePath (envelope, juce::PathStrokeType (1.0f));
    g.setColour (accent);
    g.strokePath (hit, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setFont (lightFont (11.0f, 0.05f));
    g.setColour (inkDim);
    g.drawText ("Typefaces: Liberation Mono, Cantarell and Cabin, under the SIL Open Font License 1.1",
                Rectangle<float> (304.0f, 360.0f, 470.0f, 14.0f), juce::Justification::centredLeft, false);
    g.drawText ("Click to close", Rectangle<float> (560.0f, 376.0f, 226.0f, 14.0f), juce::Justification::centredRight, false);
    return about;
}

juce::Image Artwork::createIcon (int size) const
{
    // ARGB and cleared, unlike the panel pictures, so the area outside the rounded corners stays
    // transparent. Size is in pixels and no scale is applied.
    juce::Image icon (juce::Image::ARGB, size, size, true);
    juce::Graphics g (icon);
    const auto s = (float) size;
    g.setColour (Colour (0xff202328));
    g.fillRoundedRectangle (0.0f, 0.0f, s, s, s * 0.18f);
    // The cut colour repeats the icon's background, which makes the T look like a hole.
    drawLogo (g, { s * 0.5f, s * 0.5f }, s * 0.42f, accent, Colour (0xff202328));
    return icon;
}

juce::Image Artwork::createFolderIcon (int size) const
{
    juce::Image icon (juce::Image::ARGB, size, size, true);
    juce::Graphics g (icon);
    const auto s = (float) size;
    g.setColour (Colour (0xffc9771f));
    // The darker tab goes first and the body covers its lower part. At size 100 the tab spans y 12
    // to 32, and the body starts at 20, leaving 8 pixels in view.
    g.fillRoundedRectangle (s * 0.04f, s * 0.12f, s * 0.42f, s * 0.2f, s * 0.05f);
    g.setColour (accent);
    g.fillRoundedRectangle (s * 0.04f, s * 0.2f, s * 0.92f, s * 0.68f, s * 0.07f);
    // Colours are swapped compared with the plain icon: a dark mark whose T takes the orange of
    // the folder.
    drawLogo (g, { s * 0.5f, s * 0.55f }, s * 0.25f, Colour (0xff202328), accent);
    return icon;
}

} // namespace TVL
