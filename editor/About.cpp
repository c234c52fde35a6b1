/*
 * Loads the about picture, builds the version label and keeps both placed as the panel changes
 * size. The label gets its size once, in the constructor, and resized() relies on that width to
 * position it. The picture covers the whole panel and would take the clicks itself, so the panel
 * listens to it and drops behind its siblings on mouse-up.
 */
#include "About.h"

#include "CommonBinaryData.h"
#include "PluginBinaryData.h"

namespace TVL
{

namespace
{
constexpr float labelFontHeight = 14.0f;
// The label's width is measured at a larger height than it is drawn with.
constexpr float labelMeasureHeight = 16.0f;
constexpr int labelMargin = 115;
} // namespace

About::About()
    : juce::Component ("About"),
      background ("AboutBackground")
{
    setOpaque (true);
    background.setImage (juce::ImageCache::getFromMemory (PluginBinaryData::About_png, PluginBinaryData::About_pngSize));
    background.addMouseListener (this, true);
    addAndMakeVisible (background);

    versionText = juce::String ("VERSION ") + JucePlugin_VersionString + " BUILD " + juce::String (buildNumber);

    const juce::Font font (juce::Typeface::createSystemTypefaceFor (CommonBinaryData::source_sans_pro_otf,
                                                                     (size_t) CommonBinaryData::source_sans_pro_otfSize));

    juce::AttributedString measured;
    measured.append (versionText, font.withHeight (labelMeasureHeight));
    juce::TextLayout layout;
    // Without a width limit the text stays on one line. Its width is rounded up, so 101.2 becomes
    // 102 pixels.
    layout.createLayout (measured, std::numeric_limits<float>::max());
    versionLabel.setSize ((int) std::ceil (layout.getWidth()), (int) font.getHeight());

    versionLabel.setText (versionText, juce::dontSendNotification);
    versionLabel.setFont (font.withHeight (labelFontHeight));
    addAndMakeVisible (versionLabel);
}

About::~About() = default;

void About::mouseUp (const juce::MouseEvent&)
{
    toBack();
}

void About::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void About::resized()
{
    background.setBounds (0, 0, getWidth(), getHeight());
    // Keeps the label's right edge 115 pixels from the panel's: width 500 and label width 120 give
    // x = 265.
    versionLabel.setTopLeftPosition (getWidth() - versionLabel.getWidth() - labelMargin, labelMargin);
}

} // namespace TVL
