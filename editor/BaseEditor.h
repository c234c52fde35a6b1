#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "About.h"
#include "ImageButton.h"
#include "Indicator.h"
#include "Menu.h"
#include "Meter.h"
#include "PresetManager.h"
#include "TransparentButton.h"

namespace TVL
{

class BaseProcessor;

// The maker's common editor: the device picture with the bottom bar (banner
// and options button), the about panel and its click area, the options menu,
// and a registry of the product's controls that a timer feeds from the DSP.
class BaseEditor : public juce::AudioProcessorEditor,
                   public juce::Timer
{
public:
    explicit BaseEditor (BaseProcessor& owner);
    ~BaseEditor() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    int getControlParameterIndex (juce::Component& control) override;
    void timerCallback() override;

    // Shows the slider, takes ownership of it and binds it to the parameter.
    void addSlider (juce::Slider* slider, int parameterIndex);

    BaseProcessor& baseProcessor;
    const int32_t bottomBarHeight;
    Menu menu;
    int32_t baseWidth = 0;
    int32_t baseHeight = 0;
    juce::ImageComponent background;
    ImageButton settingsButton;
    TransparentButton aboutArea;
    ImageButton bannerButton;
    PresetManager presetManager;
    About about;
    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::Button> buttons;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;
    juce::HashMap<int, Meter*> meters;
    juce::OwnedArray<juce::Slider> choiceSliders;
    juce::OwnedArray<juce::ParameterAttachment> choiceSliderAttachments;
    juce::HashMap<int, Indicator*> indicators;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseEditor)
};

} // namespace TVL
