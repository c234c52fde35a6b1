// The settings file's reader on its own: which texts it takes from which JSON.
#include "MenuTestSupport.h"

#include "SettingsFile.h"

#include <gtest/gtest.h>

using namespace MenuTest;

namespace
{

using Values = TVL::SettingsFile::Values;

// Passes the size along, so a text with zero bytes in it reaches the parser whole.
Values parse (const std::string& text) { return TVL::SettingsFile::parse (text.data(), text.size()); }

// nested (3) gives "[[[]]]" and nested (2, "1") gives "[[1]]".
std::string nested (int levels, const std::string& inner = {})
{
    return std::string ((size_t) levels, '[') + inner + std::string ((size_t) levels, ']');
}

// A valid object of exactly the given size that sets gui_size to xl.
std::string paddedTo (size_t size)
{
    // Head and tail take 27 and 2 bytes, so a size of 100 gets 71 letters of padding. The size
    // must be at least 29, or the unsigned subtraction wraps round.
    const std::string head = "{\"gui_size\": \"xl\", \"pad\": \"";
    const std::string tail = "\"}";
    return head + std::string (size - head.size() - tail.size(), 'p') + tail;
}

} // namespace

// An empty expected string means that the member was not taken. All three values are compared in
// each case, so a value that lands in the wrong member shows up too.
TEST (SettingsFileReader, TakesTheThreeMembersOfAnyTopLevelObject)
{
    struct Case
    {
        const char* name;
        std::string text;
        Values expected;
    };

    // The nesting bound counts the outer object: with nested (3) inside it the text is four levels
    // deep and still passes. For a repeated key the last value decides even when it is unusable,
    // so "circular" followed by null gives nothing, while {} followed by "xl" gives xl.
    const Case cases[] {
        { "canonical", "{\r\n  \"knob_mode\": \"circular\",\r\n  \"knob_sensitivity\": \"low\",\r\n  \"gui_size\": \"xs\"\r\n}",
          { "circular", "low", "xs" } },
        { "order, white space, other members, LF",
          "\n\t{ \"x\" : [1, {\"y\": null}], \"gui_size\":\"l\",\n\"knob_mode\" :\"circular\" }\n ", { "circular", "", "l" } },
        { "byte-order mark", "\xef\xbb\xbf{\"gui_size\": \"s\"}", { "", "", "s" } },
        { "escapes are decoded", "{\"knob_m\\u006fde\": \"circ\\u0075lar\", \"gui_size\": \"x\\/l\"}", { "circular", "", "x/l" } },
        { "other types give nothing", "{\"knob_mode\": 2, \"knob_sensitivity\": true, \"gui_size\": [\"xl\"]}", {} },
        { "the last of a repeated key decides",
          "{\"knob_mode\": \"circular\", \"knob_mode\": null, \"gui_size\": {}, \"gui_size\": \"xl\"}", { "", "", "xl" } },
        { "keys of nested objects do not count", "{\"a\": {\"gui_size\": \"xl\"}, \"b\": [{\"knob_mode\": \"circular\"}]}", {} },
        { "a zero character spoils only its own member", "{\"knob_mode\": \"circular\\u0000\", \"gui_size\": \"xl\"}", { "", "", "xl" } },
        { "an empty key is a key like any other", "{\"\": 1, \"gui_size\": \"xl\"}", { "", "", "xl" } },
        { "nesting at the bound", "{\"gui_size\": \"xl\", \"x\": " + nested (3) + "}", { "", "", "xl" } },
        { "exactly the size bound", paddedTo (TVL::SettingsFile::maxFileSize), { "", "", "xl" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto values = parse (c.text);
        EXPECT_EQ (values.knobMode, c.expected.knobMode);
        EXPECT_EQ (values.knobSensitivity, c.expected.knobSensitivity);
        EXPECT_EQ (values.guiSize, c.expected.guiSize);
    }
}

// A fault anywhere rejects the whole text: the good members in front of it must not come through
// either.
TEST (SettingsFileReader, WhatIsNoJsonObjectGivesNothing)
{
    // Ends without its closing brace, so a case can append another member and close the object
    // itself. Alone it is the "cut short" case.
    const std::string valid = "{\"knob_mode\": \"circular\", \"gui_size\": \"xl\"";

    // Objects count towards the nesting bound just as arrays do: the value of x in "an object
    // beyond the bound" is four levels deep, one more than the nested (3) that passes. The zero
    // byte is added as a std::string of length 1, because a literal converted from a char pointer
    // would end at it.
    const std::pair<const char*, std::string> cases[] {
        { "top-level array", "[{\"gui_size\": \"xl\"}]" },
        { "top-level string", "\"xl\"" },
        { "empty", "" },
        { "nesting beyond the bound", valid + ", \"x\": " + nested (4) + "}" },
        { "an object beyond the bound", valid + ", \"x\": {\"a\": {\"b\": {\"c\": {}}}}}" },
        { "beyond the size bound", paddedTo (TVL::SettingsFile::maxFileSize + 1) },
        { "text after the object", valid + "} x" },
        { "a second object", valid + "}{}" },
        { "zero byte after the object", valid + "}" + std::string (1, '\0') },
        { "single quotes", "{'gui_size': 'xl'}" },
        { "unknown escape", valid + ", \"x\": \"\\q\"}" },
        { "raw line feed in a string", valid + ", \"x\": \"a\nb\"}" },
        { "invalid UTF-8", valid + ", \"x\": \"\xc0\xaf\"}" },
        { "lone surrogate", valid + ", \"x\": \"\\ud800\"}" },
        { "number too large for a double", valid + ", \"x\": 1e999999}" },
        { "minus without digits", "{\"x\":-" },
        { "minus and a blank", valid + ", \"x\": - 1}" },
        { "leading zero", valid + ", \"x\": 007}" },
        { "cut short", valid },
        { "trailing comma", valid + ",}" },
        { "comment", valid + " /* c */}" },
        { "form feed as white space", valid + "\f}" },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        const auto values = parse (text);
        EXPECT_EQ (values.knobMode, "");
        EXPECT_EQ (values.knobSensitivity, "");
        EXPECT_EQ (values.guiSize, "");
    }

    // Large numbers the parser can hold are no fault.
    EXPECT_EQ (parse (valid + ", \"x\": 123456789012345678901234567890, \"y\": -1e-400}").guiSize, "xl");
}

// Goes through read instead of parse, so the file system's side is covered: size, absence and a
// directory in the file's place. An empty guiSize stands for "nothing was read".
TEST (SettingsFileReader, ReadsOnlyPlainFilesWithinTheBound)
{
    // A folder of its own, so the real settings file in the same home stays out of play.
    const auto file = home().getChildFile ("reader/settings.json");

    // The bound is inclusive: a file of exactly maxFileSize bytes is read, and one byte more gives
    // nothing although the JSON is valid.
    writeBytes (file, paddedTo (TVL::SettingsFile::maxFileSize));
    EXPECT_EQ (TVL::SettingsFile::read (file).guiSize, "xl");

    writeBytes (file, paddedTo (TVL::SettingsFile::maxFileSize + 1));
    EXPECT_EQ (TVL::SettingsFile::read (file).guiSize, "");

    // Covers the missing file and also frees the name for the directory made next.
    file.deleteFile();
    EXPECT_EQ (TVL::SettingsFile::read (file).guiSize, "");

    file.createDirectory();
    EXPECT_EQ (TVL::SettingsFile::read (file).guiSize, "");
    // Reading must leave the directory where it is.
    EXPECT_TRUE (file.isDirectory());
}
