#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TVL
{

// The about panel: a full-size picture with the version and build number. It
// lies behind the editor's background until brought to the front; any click
// on the picture sends it back.
class About : public juce::Component
{
public:
    About();
    ~About() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The product's build number, fixed at build time beside its version.
    static constexpr int buildNumber = 332;

    juce::Label versionLabel;

private:
    juce::ImageComponent background;
    juce::String versionText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (About)
};

} // namespace TVL
