#include "SettingsFile.h"

#include "FileReplacement.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace TVL
{

namespace
{

using Json = nlohmann::json;

// Takes the three keys' members of the top-level object from the parser's
// events. Nothing of the document is kept beyond them, and the parse stops at
// the first level past the bound, so no input can make it recurse or grow.
class OptionReader final : public nlohmann::json_sax<Json>
{
public:
    std::string knobMode, knobSensitivity, guiSize;

    bool null() override { return takeOther(); }
    bool boolean (bool) override { return takeOther(); }
    bool number_integer (number_integer_t) override { return takeOther(); }
    bool number_unsigned (number_unsigned_t) override { return takeOther(); }
    bool number_float (number_float_t, const string_t&) override { return takeOther(); }
    bool binary (binary_t&) override { return takeOther(); }

    bool string (string_t& text) override
    {
        if (pending != nullptr)
            *pending = text;

        pending = nullptr;
        return true;
    }

    bool key (string_t& name) override
    {
        if (depth == 1)
        {
            if (name == SettingsFile::knobModeKey)
                pending = &knobMode;
            else if (name == SettingsFile::knobSensitivityKey)
                pending = &knobSensitivity;
            else if (name == SettingsFile::guiSizeKey)
                pending = &guiSize;
        }

        return true;
    }

    bool start_object (std::size_t) override { return enter(); }
    bool end_object() override { return leave(); }

    // A top-level array serves nothing: no need to read on.
    bool start_array (std::size_t) override { return depth > 0 && enter(); }
    bool end_array() override { return leave(); }

    bool parse_error (std::size_t, const std::string&, const Json::exception&) override { return false; }

private:
    // A member of another type has a text that no option stores; like a
    // repeated key, the last member of a name decides.
    bool takeOther()
    {
        if (pending != nullptr)
            pending->clear();

        pending = nullptr;
        return true;
    }

    bool enter()
    {
        takeOther();
        return ++depth <= SettingsFile::maxDepth;
    }

    bool leave()
    {
        --depth;
        return true;
    }

    int depth = 0;
    std::string* pending = nullptr;
};

juce::String toText (const std::string& text)
{
    // A zero character would end JUCE's copy early and could turn a foreign
    // text into a stored one.
    if (text.find ('\0') != std::string::npos)
        return {};

    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

} // namespace

SettingsFile::Values SettingsFile::parse (const void* data, size_t size)
{
    const auto* begin = static_cast<const char*> (data);

    // The parser would take a zero byte for the end of the text; JSON has none.
    if (size > maxFileSize || std::memchr (begin, 0, size) != nullptr)
        return {};

    OptionReader reader;

    // Strict: the object must be the whole text. The parser checks the UTF-8.
    if (! Json::sax_parse (begin, begin + size, &reader, Json::input_format_t::json, true, false))
        return {};

    return { toText (reader.knobMode), toText (reader.knobSensitivity), toText (reader.guiSize) };
}

SettingsFile::Values SettingsFile::read (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk() || in.getTotalLength() > (juce::int64) maxFileSize)
        return {};

    // At most the bound is read, even from a file that grows meanwhile.
    std::vector<char> bytes (maxFileSize);
    const auto numRead = in.read (bytes.data(), (int) bytes.size());

    if (numRead < 0 || ! in.isExhausted())
        return {};

    return parse (bytes.data(), (size_t) numRead);
}

juce::String SettingsFile::format (juce::DynamicObject& settings)
{
    juce::MemoryOutputStream json;
    settings.writeAsJSON (json, 0, false, 0);
    return json.toString();
}

void SettingsFile::write (const juce::File& file, juce::DynamicObject& settings)
{
    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory())
    {
        folder.deleteFile();
        folder.createDirectory();
    }

    // A directory in the file's place only goes when it is empty.
    if (file.isDirectory() && ! file.deleteFile())
        return;

    replaceFileContent (file, format (settings));
}

} // namespace TVL
