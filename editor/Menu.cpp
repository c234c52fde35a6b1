#include "Menu.h"

namespace TVL
{

namespace
{

// One exclusive choice of an option: its menu item, the text the settings
// file stores for it, and what choosing it does.
template <typename Effect>
struct Choice
{
    int id;
    const char* itemText;
    const char* settingText;
    Effect effect;
};

const Choice<juce::Slider::SliderStyle> knobModes[] {
    { 1, "Linear", "linear", juce::Slider::RotaryHorizontalVerticalDrag },
    { 2, "Circular", "circular", juce::Slider::Rotary },
};

// Pixels of mouse travel for a knob's whole range.
const Choice<int> knobSensitivities[] {
    { 3, "Normal", "normal", 215 },
    { 4, "Medium", "medium", 290 },
    { 5, "Low", "low", 370 },
};

// Global scale factor of every window of the plug-in.
const Choice<float> guiSizes[] {
    { 6, "XS (80%)", "xs", 0.8f },
    { 7, "S (90%)", "s", 0.9f },
    { 8, "M (100%)", "m", 1.0f },
    { 9, "L (110%)", "l", 1.1f },
    { 10, "XL (150%)", "xl", 1.5f },
    { 11, "XXL (200%)", "xxl", 2.0f },
};

constexpr int defaultKnobMode = 1;
constexpr int defaultKnobSensitivity = 3;
constexpr int defaultGuiSize = 8;

constexpr const char* knobModeKey = "knob_mode";
constexpr const char* knobSensitivityKey = "knob_sensitivity";
constexpr const char* guiSizeKey = "gui_size";

constexpr const char* knobModeMenuText = "Knob Mode";
constexpr const char* knobSensitivityMenuText = "Knob Sensitivity";
constexpr const char* guiSizeMenuText = "GUI Size";

enum CommandId
{
    checkForUpdatesId = 12,
    openManualId,
    aboutId,
    infoId,
    savePresetId
};

struct Command
{
    CommandId id;
    const char* itemText;
};

// Each group follows a separator.
const Command linkCommands[] {
    { checkForUpdatesId, "Check for Updates..." },
    { openManualId, "Open Manual..." },
    { aboutId, "About..." },
};

const Command toolCommands[] {
    { infoId, "Plugin/DAW Info..." },
    { savePresetId, "Save Preset..." },
};

constexpr const char* settingsFileInMakerFolder = "/Trevallo/settings.json";
constexpr int settingsStreamBufferSize = 32768;

template <typename Effect, size_t size>
const Choice<Effect>* findChoice (const Choice<Effect> (&choices)[size], int id)
{
    for (auto& choice : choices)
        if (choice.id == id)
            return &choice;

    return nullptr;
}

// Exact, case-sensitive match of a stored text; anything else gives the default.
template <typename Effect, size_t size>
int idForSetting (const Choice<Effect> (&choices)[size], const juce::String& text, int defaultId)
{
    for (auto& choice : choices)
        if (text == choice.settingText)
            return choice.id;

    return defaultId;
}

template <typename Effect, size_t size>
juce::PopupMenu buildSubMenu (const Choice<Effect> (&choices)[size], int chosenId)
{
    juce::PopupMenu subMenu;

    for (auto& choice : choices)
        subMenu.addItem (choice.id, choice.itemText, true, choice.id == chosenId);

    return subMenu;
}

template <size_t size>
void addCommands (juce::PopupMenu& menu, const Command (&commands)[size])
{
    menu.addSeparator();

    for (auto& command : commands)
        menu.addItem (command.id, command.itemText, true, false);
}

} // namespace

Menu::Menu (BaseEditor& editorToUse)
    : editor (editorToUse),
      settings (std::make_unique<juce::DynamicObject>()),
      settingsPath (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
                    + settingsFileInMakerFolder)
{
}

Menu::~Menu() = default;

juce::PopupMenu Menu::buildMenu() const
{
    juce::PopupMenu menu;
    menu.addSubMenu (knobModeMenuText, buildSubMenu (knobModes, knobMode));
    menu.addSubMenu (knobSensitivityMenuText, buildSubMenu (knobSensitivities, knobSensitivity));
    menu.addSubMenu (guiSizeMenuText, buildSubMenu (guiSizes, guiSize));
    addCommands (menu, linkCommands);
    addCommands (menu, toolCommands);
    return menu;
}

void Menu::show()
{
    // The pop-up can outlive the editor (the host closes the window while it
    // is open); a late choice must then reach nothing.
    std::function<void (int)> menuResultCallback = [menu = juce::WeakReference<Menu> (this)] (int result)
    {
        if (auto* alive = menu.get())
            alive->handleMenuResult (result);
    };

    buildMenu().showMenuAsync (juce::PopupMenu::Options(), std::move (menuResultCallback));
}

void Menu::handleMenuResult (int result)
{
    if (findChoice (knobModes, result) != nullptr)
    {
        setKnobMode (result);
        saveSettings();
    }
    else if (findChoice (knobSensitivities, result) != nullptr)
    {
        setKnobSensitivity (result);
        saveSettings();
    }
    else if (findChoice (guiSizes, result) != nullptr)
    {
        setGuiSize (result);
        saveSettings();
    }
    else
    {
        switch (result)
        {
            case checkForUpdatesId: openUpdatePage(); break;
            case openManualId: openManual(); break;
            case aboutId: showAbout(); break;
            case infoId: showInfo(); break;
            case savePresetId: savePreset(); break;
            default: break;
        }
    }
}

void Menu::setKnobMode (int id)
{
    auto* choice = findChoice (knobModes, id);

    if (choice == nullptr)
        return;

    knobMode = id;
    settings->setProperty (knobModeKey, choice->settingText);
}

void Menu::setKnobSensitivity (int id)
{
    auto* choice = findChoice (knobSensitivities, id);

    if (choice == nullptr)
        return;

    knobSensitivity = id;
    settings->setProperty (knobSensitivityKey, choice->settingText);
}

void Menu::setGuiSize (int id)
{
    auto* choice = findChoice (guiSizes, id);

    if (choice == nullptr)
        return;

    guiSize = id;
    juce::Desktop::getInstance().setGlobalScaleFactor (choice->effect);
    settings->setProperty (guiSizeKey, choice->settingText);
}

void Menu::loadSettings()
{
    const juce::File file (settingsPath);

    if (! file.existsAsFile())
    {
        setKnobMode (defaultKnobMode);
        setKnobSensitivity (defaultKnobSensitivity);
        setGuiSize (defaultGuiSize);
        return;
    }

    const auto value = juce::JSON::parse (file.loadFileAsString());
    const auto setting = [&value] (const char* key) { return value.getProperty (key, {}).toString(); };

    setKnobMode (idForSetting (knobModes, setting (knobModeKey), defaultKnobMode));
    setKnobSensitivity (idForSetting (knobSensitivities, setting (knobSensitivityKey), defaultKnobSensitivity));
    setGuiSize (idForSetting (guiSizes, setting (guiSizeKey), defaultGuiSize));
}

void Menu::saveSettings()
{
    const juce::File file (settingsPath);
    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory())
    {
        folder.deleteFile();
        folder.createDirectory();
    }

    // Written beside the old file and moved over it, so a failed write keeps
    // the previous settings.
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile(), settingsStreamBufferSize);

        if (! out.openedOk())
            return;

        settings->writeAsJSON (out, 0, false, 0);
        out.flush();

        if (out.getStatus().failed())
            return;
    }

    temporary.overwriteTargetFileWithTemporary();
}

juce::String Menu::buildInfoText() const
{
    return {};
}

juce::String Menu::buildPresetText() const
{
    return {};
}

void Menu::savePreset()
{
}

void Menu::writePresetText (const juce::FileChooser& chooser)
{
    const auto target = chooser.getResult();

    if (target == juce::File())
        return;

    target.replaceWithText (buildPresetText());
}

void Menu::openUpdatePage()
{
}

void Menu::openManual()
{
}

void Menu::showAbout()
{
}

void Menu::showInfo()
{
}

} // namespace TVL
