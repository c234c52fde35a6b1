#include "Menu.h"

#include "BaseEditor.h"
#include "BaseProcessor.h"
#include "ExternalOpener.h"
#include "PresetText.h"
#include "SettingsFile.h"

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

// Also the title of the export's save dialog.
constexpr const char* savePresetText = "Save Preset...";

const Command toolCommands[] {
    { infoId, "Plugin/DAW Info..." },
    { savePresetId, savePresetText },
};

constexpr const char* makerFolder = JucePlugin_Manufacturer;
constexpr const char* settingsFileName = "settings.json";

constexpr const char* updatePagePath = "/updates";
constexpr const char* webManualPath = "/files/content/products/morwick_hx-40/Trevallo_";
constexpr const char* webManualSuffix = "_Manual.pdf";
constexpr const char* manualsFolder = "Manuals";
constexpr const char* localManualExtension = ".pdf";

constexpr const char* presetFilePattern = "*.h";

template <typename Effect, size_t size>
const Choice<Effect>* findChoice (const Choice<Effect> (&choices)[size], int id)
{
    for (auto& choice : choices)
        if (choice.id == id)
            return &choice;

    return nullptr;
}

// Stores a chosen option's ID, applies its effect and records its text in the
// settings; an ID that is no choice of the option changes nothing.
template <typename Effect, size_t size, typename Apply>
void applyChoice (const Choice<Effect> (&choices)[size], int id, int& chosenId,
                  juce::DynamicObject& settings, const char* key, Apply&& apply)
{
    auto* choice = findChoice (choices, id);

    if (choice == nullptr)
        return;

    chosenId = id;
    apply (choice->effect);
    settings.setProperty (key, choice->settingText);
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
      knobMode (defaultKnobMode),
      knobSensitivity (defaultKnobSensitivity),
      guiSize (defaultGuiSize),
      settings (std::make_unique<juce::DynamicObject>()),
      settingsPath (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
                    + "/" + makerFolder + "/" + settingsFileName)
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
        setKnobMode (result);
    else if (findChoice (knobSensitivities, result) != nullptr)
        setKnobSensitivity (result);
    else if (findChoice (guiSizes, result) != nullptr)
        setGuiSize (result);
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

        return;
    }

    // Also when the choice was already ticked.
    saveSettings();
}

void Menu::setKnobMode (int id)
{
    applyChoice (knobModes, id, knobMode, *settings, SettingsFile::knobModeKey, [this] (auto style)
    {
        for (auto* slider : editor.sliders)
            if (slider->getSliderStyle() != juce::Slider::LinearVertical)
                slider->setSliderStyle (style);
    });
}

void Menu::setKnobSensitivity (int id)
{
    applyChoice (knobSensitivities, id, knobSensitivity, *settings, SettingsFile::knobSensitivityKey, [this] (auto pixels)
    {
        for (auto* slider : editor.sliders)
            slider->setMouseDragSensitivity (pixels);
    });
}

void Menu::setGuiSize (int id)
{
    applyChoice (guiSizes, id, guiSize, *settings, SettingsFile::guiSizeKey, [] (auto scale)
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (scale);
    });
}

void Menu::loadSettings()
{
    const auto values = SettingsFile::read (juce::File (settingsPath));

    setKnobMode (idForSetting (knobModes, values.knobMode, defaultKnobMode));
    setKnobSensitivity (idForSetting (knobSensitivities, values.knobSensitivity, defaultKnobSensitivity));
    setGuiSize (idForSetting (guiSizes, values.guiSize, defaultGuiSize));
}

void Menu::saveSettings()
{
    SettingsFile::write (juce::File (settingsPath), *settings);
}

juce::String Menu::buildInfoText() const
{
    auto& processor = editor.baseProcessor;

    return "Plugin: " + processor.getName()
         + "\nVersion: " + JucePlugin_VersionString + " BUILD " + juce::String (About::buildNumber)
         + "\nFormat: " + juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType)
         + "\n\nOS: " + juce::SystemStats::getOperatingSystemName()
         + " (" + juce::SystemStats::getCpuModel() + " " + juce::SystemStats::getCpuVendor() + ")"
         + "\n\nHost: " + juce::PluginHostType().getHostDescription()
         + "\n\nChannel Config: " + juce::String (processor.lastNumInputs.load())
         + "-" + juce::String (processor.lastNumOutputs.load())
         + "\nBlocksize: " + juce::String (processor.lastBlockSize.load()) + " Samples"
         + "\nSamplerate: " + juce::String ((int) processor.lastSampleRate.load()) + " Hz";
}

void Menu::savePreset()
{
    // Owned here, so a dialog that closes after the editor is gone calls nothing.
    chooser = std::make_unique<juce::FileChooser> (savePresetText,
                                                   juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                   presetFilePattern, true, false, nullptr);

    chooser->launchAsync (juce::FileBrowserComponent::saveMode
                              | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [this] (const juce::FileChooser& finished)
                          {
                              writePresetText (finished);
                              chooser.reset();
                          });
}

void Menu::writePresetText (const juce::FileChooser& finished)
{
    PresetText::write (finished.getResult(), editor);
}

void Menu::openUpdatePage()
{
    openExternally (juce::String (homePageAddress) + updatePagePath);
}

void Menu::openManual()
{
    const auto productName = editor.baseProcessor.getName();
    const auto localManual = juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                                 .getChildFile (makerFolder)
                                 .getChildFile (manualsFolder)
                                 .getChildFile (productName + localManualExtension);

    if (localManual.exists())
        openExternally (localManual.getFullPathName());
    else
        openExternally (juce::String (homePageAddress) + webManualPath + productName + webManualSuffix);
}

void Menu::showAbout()
{
    editor.about.toFront (true);
}

void Menu::showInfo()
{
   #if JUCE_LINUX || JUCE_BSD
    // Here JUCE's "native" box is a modal JUCE window. JUCE's VST wrapper puts
    // off deleting an editor that is closed while a modal box is open, and its
    // late deletion on effClose restarts the plug-in's message thread while the
    // editor's window is still being torn down, which crashes. So the box is
    // the same window made by the same look-and-feel call, but not modal and
    // owned here: it goes with the editor.
    auto& lookAndFeel = editor.getLookAndFeel();
    infoBox.reset (lookAndFeel.createAlertWindow (editor.baseProcessor.getName(), buildInfoText(),
                                                  TRANS ("OK"), {}, {}, juce::MessageBoxIconType::NoIcon,
                                                  1, &editor));

    // Its buttons would end a modal state; here they close the box, after the
    // click has finished with it.
    for (auto* child : infoBox->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->onClick = [menu = juce::WeakReference<Menu> (this),
                               box = juce::Component::SafePointer<juce::Component> (infoBox.get())]
            {
                juce::MessageManager::callAsync ([menu, box]
                {
                    if (menu != nullptr && box != nullptr)
                        menu->infoBox.reset();
                });
            };

    infoBox->setVisible (true);
    infoBox->grabKeyboardFocus();
   #else
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon,
                                                 editor.baseProcessor.getName(),
                                                 buildInfoText(),
                                                 &editor,
                                                 nullptr);
   #endif
}

} // namespace TVL
