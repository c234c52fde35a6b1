#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace TVL
{

class BaseEditor;

// The editor's options menu: knob and window-size options with their settings
// file, the maker's web pages and manual, the information box and the export
// of the control values.
class Menu
{
public:
    // The maker's web addresses; the editor's banner opens the home page.
    static constexpr const char* homePageAddress = "https://www.trevallo.com";

    explicit Menu (BaseEditor& editorToUse);
    virtual ~Menu();

    // Opens the menu at the mouse pointer and returns at once.
    void show();

    // The menu that show() displays, ticked from the current choices.
    juce::PopupMenu buildMenu() const;

    void handleMenuResult (int result);

    void setKnobMode (int id);
    void setKnobSensitivity (int id);
    void setGuiSize (int id);

    void loadSettings();
    void saveSettings();

    juce::String buildInfoText() const;

    // The export's completion: writes to the chosen file, nothing when cancelled.
    void writePresetText (const juce::FileChooser& finished);

    const juce::String& getSettingsPath() const noexcept { return settingsPath; }

protected:
    void savePreset();

private:
    void openUpdatePage();
    void openManual();
    void showAbout();
    void showInfo();

    BaseEditor& editor;
    int knobMode;
    int knobSensitivity;
    int guiSize;
    std::unique_ptr<juce::DynamicObject> settings;
    juce::String settingsPath;
    std::unique_ptr<juce::FileChooser> chooser;
    // The information box where it is a JUCE window (Linux); see showInfo.
    std::unique_ptr<juce::AlertWindow> infoBox;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Menu)
    JUCE_DECLARE_NON_COPYABLE (Menu)
};

} // namespace TVL
