/*
 * Builds the editor at a fixed size taken from the background picture and joins its controls to
 * the processor. Sliders reach parameters through attachments and a component ID, which
 * getControlParameterIndex() reads back. On each timer tick, meters and indicators are fed from
 * the DSP, with their map keys as meter indices. The about panel stays visible throughout and is
 * shown or hidden by its order among the siblings alone.
 */
#include "BaseEditor.h"

#include "BaseDsp.h"
#include "BaseProcessor.h"
#include "CommonBinaryData.h"
#include "ExternalOpener.h"
#include "PluginBinaryData.h"

namespace TVL
{

namespace
{
constexpr int barHeight = 29;

// Pictures are stored at twice the size they are drawn at.
constexpr int pictureScale = 2;

// The bottom bar's buttons: up and pressed.
constexpr int barButtonFrames = 2;

// The options button and the (hidden) program list sit this far above the
// editor's bottom edge, whatever the bar's height.
constexpr int barControlsFromBottom = 28;

const juce::Rectangle<int> initialAboutAreaBounds { 115, 105, 75, 75 };

// A meter value at or above this lights an indicator: 0 dB full scale.
constexpr double indicatorThreshold = 1.0;

juce::Image commonImage (const char* resourceName)
{
    int size = 0;
    const auto* data = CommonBinaryData::getNamedResource (resourceName, size);
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

BaseEditor::BaseEditor (BaseProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      baseProcessor (owner),
      bottomBarHeight (barHeight),
      menu (*this),
      settingsButton (juce::Image(), 1, {}),
      aboutArea(),
      bannerButton (juce::Image(), 1, {}),
      presetManager (baseProcessor),
      about()
{
    setOpaque (true);

    const auto picture = juce::ImageCache::getFromMemory (PluginBinaryData::Background_png,
                                                          PluginBinaryData::Background_pngSize);
    // Both sizes must be set before setBounds(), which calls resized() and lays out from them. A
    // 1000 x 600 picture gives an editor of 500 x 329: half the picture plus the 29-pixel bar.
    baseWidth = picture.getWidth() / pictureScale;
    baseHeight = picture.getHeight() / pictureScale + bottomBarHeight;
    setBounds (0, 0, baseWidth, baseHeight);

    addAndMakeVisible (background);
    // The picture covers the editor above the bar, so right-clicks there reach mouseUp() only
    // through this listener.
    background.addMouseListener (this, true);
    background.setImage (picture);

    addAndMakeVisible (bannerButton);
    bannerButton.setFilmStrip (commonImage ("banner_png"), barButtonFrames);
    bannerButton.onClick = [] { openExternally (Menu::homePageAddress); };

    addAndMakeVisible (settingsButton);
    settingsButton.setFilmStrip (commonImage ("settings_png"), barButtonFrames);
    settingsButton.onClick = [this] { menu.show(); };

    // Placed once here, as resized() does not move it.
    aboutArea.setBounds (initialAboutAreaBounds);
    addAndMakeVisible (aboutArea);
    aboutArea.onClick = [this] { about.toFront (true); };

    addAndMakeVisible (about);
    about.toBack();
}

BaseEditor::~BaseEditor()
{
    // The maps hold plain pointers and do not delete their values, so the components are freed by
    // hand.
    for (juce::HashMap<int, Meter*>::Iterator i (meters); i.next();)
        delete i.getValue();
    meters.clear();

    for (juce::HashMap<int, Indicator*>::Iterator i (indicators); i.next();)
        delete i.getValue();
    indicators.clear();
}

void BaseEditor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRect (getLocalBounds());
}

// When another size is requested, setBounds() runs this method once more at the base size; that
// nested call changes nothing, so the recursion stops there.
void BaseEditor::resized()
{
    const auto w = baseWidth;
    const auto h = baseHeight;
    const auto b = bottomBarHeight;

    // The editor keeps its base size whatever it is asked for.
    setBounds (0, 0, w, h);

    struct Placement
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    const Placement layout[] = {
        { &background,     { 0, 0, w, h - b } },
        { &bannerButton,   { 2, h - b + 2, 171, 27 } },
        { &presetManager,  { w - 500, h - barControlsFromBottom, 120, 20 } },
        { &settingsButton, { w - 46, h - barControlsFromBottom, 23, 27 } },
        { &about,          { 0, 0, w, h - b } },
    };

    for (const auto& placement : layout)
        placement.component->setBounds (placement.bounds);
}

void BaseEditor::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        menu.show();
}

int BaseEditor::getControlParameterIndex (juce::Component& control)
{
    // addSlider() stores the parameter ID as the component ID. A control with an empty or unknown
    // ID gives -1, meaning no parameter.
    const auto id = control.getComponentID();
    auto* parameter = baseProcessor.valueTreeState.getParameter (id);
    return parameter != nullptr && id.isNotEmpty() ? parameter->getParameterIndex() : -1;
}

void BaseEditor::timerCallback()
{
    for (juce::HashMap<int, Meter*>::Iterator i (meters); i.next();)
        i.getValue()->setValue (baseProcessor.dsp->getMeterValue (i.getKey()));

    for (juce::HashMap<int, Indicator*>::Iterator i (indicators); i.next();)
    {
        auto* indicator = i.getValue();
        const auto on = baseProcessor.dsp->getMeterValue (i.getKey()) >= indicatorThreshold;

        // Repaints only on a change: readings of 0.9, 1.0 and 1.2 cause one repaint, at 1.0.
        if (on != indicator->isOn)
        {
            indicator->isOn = on;
            indicator->repaint();
        }
    }
}

void BaseEditor::addSlider (juce::Slider* slider, int parameterIndex)
{
    addAndMakeVisible (slider);
    sliders.add (slider);

    const auto& id = baseProcessor.parameterIds[parameterIndex];
    slider->setComponentID (id);
    // The attachment refers to the slider and must go first; sliderAttachments is declared after
    // sliders, so it is destroyed before them.
    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (baseProcessor.valueTreeState, id, *slider));
}

} // namespace TVL
