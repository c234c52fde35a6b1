// Feeds arbitrary bytes as the settings file to the menu of one long-lived
// product editor, through the real load: the file is read from disk and the
// three options are applied to the knobs and the global scale. Checks that the
// file stays as it was and that what is applied is what the text gives.
#include "FuzzerEntryPoints.h"
#include "SettingsFile.h"
#include "VelarnEditor.h"
#include "VelarnProcessor.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

TVL::VelarnProcessor* processor = nullptr;
TVL::VelarnEditor* editor = nullptr;
std::string settingsPath;

// What applying an option's text does, by the menu's table; the first entry
// is the default, which every other text gives.
template <typename Effect>
struct Row
{
    const char* text;
    Effect effect;
};

const Row<juce::Slider::SliderStyle> knobModes[] { { "linear", juce::Slider::RotaryHorizontalVerticalDrag },
                                                    { "circular", juce::Slider::Rotary } };
const Row<int> knobSensitivities[] { { "normal", 215 }, { "medium", 290 }, { "low", 370 } };
const Row<float> guiSizes[] { { "m", 1.0f }, { "xs", 0.8f }, { "s", 0.9f }, { "l", 1.1f }, { "xl", 1.5f }, { "xxl", 2.0f } };

template <typename Effect, size_t size>
Effect effectOf (const Row<Effect> (&rows)[size], const std::string& text)
{
    for (auto& row : rows)
        if (text == row.text)
            return row.effect;

    return rows[0].effect;
}

// Deepest nesting of arrays and objects; meaningful for valid JSON only.
int nestingOf (const std::string& text)
{
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;

    for (const char c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max (deepest, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }

    return deepest;
}

struct Expected
{
    std::string knobMode, knobSensitivity, guiSize;
};

// The reading rules, from a full parse of whatever is small, shallow and JSON.
Expected expectedTexts (const std::string& text)
{
    if (text.size() > TVL::SettingsFile::maxFileSize || text.find ('\0') != std::string::npos
        || ! nlohmann::json::accept (text) || nestingOf (text) > TVL::SettingsFile::maxDepth)
        return {};

    const auto document = nlohmann::json::parse (text);

    if (! document.is_object())
        return {};

    const auto member = [&document] (const char* key) -> std::string
    {
        const auto found = document.find (key);

        if (found == document.end() || ! found->is_string())
            return {};

        return found->get<std::string>();
    };

    return { member (TVL::SettingsFile::knobModeKey), member (TVL::SettingsFile::knobSensitivityKey),
             member (TVL::SettingsFile::guiSizeKey) };
}

std::string readBack()
{
    std::ifstream in (settingsPath, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "settings fuzzer: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // A home of its own, so no real settings file is touched.
    char home[] = "/tmp/velarn-settings-fuzz-XXXXXX";

    if (mkdtemp (home) == nullptr)
        fail ("no temporary home");

    setenv ("HOME", home, 1);
    unsetenv ("XDG_CONFIG_HOME");

    juce::MessageManager::getInstance();
    processor = new TVL::VelarnProcessor();
    editor = new TVL::VelarnEditor (*processor);
    settingsPath = editor->menu.getSettingsPath().toStdString();
    juce::File (settingsPath).getParentDirectory().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string text (reinterpret_cast<const char*> (data), size);

    {
        std::ofstream out (settingsPath, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Left over from the last input, so every load must set its own.
    juce::Desktop::getInstance().setGlobalScaleFactor (1.25f);
    editor->menu.loadSettings();

    if (readBack() != text)
        fail ("reading changed the file");

    const auto expected = expectedTexts (text);
    const auto style = effectOf (knobModes, expected.knobMode);
    const auto pixels = effectOf (knobSensitivities, expected.knobSensitivity);

    for (auto* knob : editor->sliders)
        if (knob->getSliderStyle() != style || knob->getMouseDragSensitivity() != pixels)
            fail ("a knob option differs from what the text gives");

    if (juce::Desktop::getInstance().getGlobalScaleFactor() != effectOf (guiSizes, expected.guiSize))
        fail ("the window scale differs from what the text gives");

    return 0;
}
