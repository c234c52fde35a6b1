#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace TVL
{

// Draws every picture of the product: the front panel, the about picture, the
// control strips, the bottom-bar buttons and the icon artwork. Everything is
// laid out in the editor's own coordinates (800 x 400 for the panel) and
// rendered at twice that size, as the editor draws the pictures at half size.
class Artwork
{
public:
    // Loads the typefaces from the committed font files, so the pictures do not
    // depend on the fonts installed on the machine.
    explicit Artwork (const juce::File& commonResourceFolder);

    juce::Image createBackground() const;
    juce::Image createAbout() const;
    juce::Image createTuneKnob() const;
    juce::Image createFilterKnob() const;
    juce::Image createLevelKnob (const juce::Rectangle<int>& bounds) const;
    juce::Image createLed() const;
    juce::Image createPower() const;
    juce::Image createBanner() const;
    juce::Image createSettings() const;
    juce::Image createIcon (int size) const;
    juce::Image createFolderIcon (int size) const;

    static const juce::Rectangle<int> attackBounds;
    static const juce::Rectangle<int> sustainBounds;
    static const juce::Rectangle<int> mixBounds;

private:
    using FrameDrawer = std::function<void (juce::Graphics&, juce::Rectangle<float> bounds, int row, int column)>;

    juce::Image renderStrip (const juce::Image& base, const juce::Rectangle<int>& bounds,
                             int rows, int columns, const FrameDrawer& drawFrame) const;
    juce::Image renderButtonStrip (const juce::Rectangle<int>& size, const FrameDrawer& drawFrame) const;

    void drawPanel (juce::Graphics& g) const;
    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                    float height, juce::Colour colour, juce::Justification justification = juce::Justification::centred) const;
    void drawKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float angle,
                   bool pairedOn, bool showValueArc) const;
    void drawLogo (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour ink,
                   juce::Colour cut = juce::Colours::black) const;

    juce::Font boldFont (float height, float kerning = 0.0f) const;
    juce::Font lightFont (float height, float kerning = 0.0f) const;

    juce::Typeface::Ptr bold;
    juce::Typeface::Ptr light;
    juce::Image panel;
};

} // namespace TVL
