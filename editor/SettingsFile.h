#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace TVL
{

// The per-user settings file: the three option texts, read from any JSON
// object, and written back in one canonical form. The file may have been
// damaged or edited by hand, so reading bounds its size and nesting and never
// builds a value tree of what it holds.
class SettingsFile
{
public:
    static constexpr const char* knobModeKey = "knob_mode";
    static constexpr const char* knobSensitivityKey = "knob_sensitivity";
    static constexpr const char* guiSizeKey = "gui_size";

    // No file we write comes near these; a file beyond them is malformed.
    static constexpr size_t maxFileSize = 64 * 1024;
    static constexpr int maxDepth = 4;

    // The text of each key's member; empty where the key is missing, where its
    // member is no string, and for all three when the text is no JSON object.
    struct Values
    {
        juce::String knobMode, knobSensitivity, guiSize;
    };

    // Never writes the file; a missing, unreadable or malformed one gives empty texts.
    static Values read (const juce::File& file);
    static Values parse (const void* data, size_t size);

    // The three properties as JSON, one member a line with CR LF line ends.
    static juce::String format (juce::DynamicObject& settings);

    // Replaces the file with the formatted settings, making its folder when a
    // plain file or nothing stands in its place; writes nothing when the file
    // cannot be written.
    static void write (const juce::File& file, juce::DynamicObject& settings);
};

} // namespace TVL
