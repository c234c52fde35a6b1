/*
 * Checks the settings from both ends: tests prepare a file, open an Instance and compare the knob
 * style, drag distance and scale that result, or they pick menu ids and compare the bytes written.
 * The settings file and JUCE's global scale factor are shared by all tests of one process and
 * outlive each Instance. Several tests therefore need a home in which no other test has saved
 * anything.
 */
#include "MenuTestSupport.h"

#include <gtest/gtest.h>


using namespace MenuTest;

namespace
{

// Saved files are compared byte for byte: this member order, CR LF line ends, a two-space indent
// and no line end after the closing brace.
const std::string defaultsText = "{\r\n"
                                 "  \"knob_mode\": \"linear\",\r\n"
                                 "  \"knob_sensitivity\": \"normal\",\r\n"
                                 "  \"gui_size\": \"m\"\r\n"
                                 "}";

const std::string circularMediumXxlText = "{\r\n"
                                          "  \"knob_mode\": \"circular\",\r\n"
                                          "  \"knob_sensitivity\": \"medium\",\r\n"
                                          "  \"gui_size\": \"xxl\"\r\n"
                                          "}";

// What the three settings do to an open editor: knob_mode shows in style, knob_sensitivity in
// dragPixels (normal 215, medium 290, low 370) and gui_size in scale (m 1.0, xl 1.5, xxl 2.0).
struct Applied
{
    juce::Slider::SliderStyle style;
    int dragPixels;
    float scale;
};

// Takes the first slider as a sample, so the editor must have one. The scale belongs to the whole
// process and not to this editor, so it reflects whatever set it last.
Applied appliedOptions (TVL::BaseEditor& editor)
{
    auto* knob = editor.sliders.getFirst();
    return { knob->getSliderStyle(), knob->getMouseDragSensitivity(), juce::Desktop::getInstance().getGlobalScaleFactor() };
}

// How the settings folder is prepared before an editor opens.
struct LoadCase
{
    const char* name;
    // Runs after the settings folder has been removed, and before the editor opens.
    std::function<void()> prepare;
    Applied expected;
};

void writeSettings (const std::string& text) { writeBytes (settingsFile(), text); }

} // namespace

// Needs a home without a settings file, since it also checks that opening an editor does not
// create one.
TEST (SettingsFile, KnobsOfNewEditorStartFromDefaults)
{
    Instance instance;
    // Without this count an editor with no knobs would pass the loop below unchecked.
    ASSERT_EQ (instance.editor->sliders.size(), 5);

    for (auto* knob : instance.editor->sliders)
    {
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getMouseDragSensitivity(), 215);
    }

    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
    EXPECT_TRUE (instance.editor->menu.getSettingsPath().endsWith ("/.config/Trevallo/settings.json"));
    EXPECT_EQ (juce::File (instance.editor->menu.getSettingsPath()), settingsFile());
    EXPECT_FALSE (settingsFile().exists()) << "reading must not create the file";
}

TEST (SettingsFile, LoadingFallsBackPerKeyAndNeverRewrites)
{
    const auto settingsFolder = settingsFile().getParentDirectory();
    const Applied defaults { juce::Slider::RotaryHorizontalVerticalDrag, 215, 1.0f };

    // Values must match exactly: "Circular" and "xl " with its trailing blank count as unknown and
    // fall back to the default for their key. A syntax error costs the whole file instead: the
    // text with gui_size xl but no closing brace gives scale 1.0, not 1.5.
    const LoadCase cases[] {
        { "canonical non-defaults", [] { writeSettings (circularMediumXxlText); }, { juce::Slider::Rotary, 290, 2.0f } },
        { "only gui_size xl", [] { writeSettings ("{\"gui_size\": \"xl\"}"); }, { juce::Slider::RotaryHorizontalVerticalDrag, 215, 1.5f } },
        { "other order, extra member", [] { writeSettings ("{\"x\": 1, \"gui_size\": \"s\", \"knob_sensitivity\": \"low\", \"knob_mode\": \"circular\"}"); },
          { juce::Slider::Rotary, 370, 0.9f } },
        { "capital Circular, LOW, trailing space", [] { writeSettings ("{\"knob_mode\": \"Circular\", \"knob_sensitivity\": \"LOW\", \"gui_size\": \"xl \"}"); }, defaults },
        { "member of another type", [] { writeSettings ("{\"knob_mode\": 2, \"gui_size\": 10}"); }, defaults },
        { "empty file", [] { writeSettings (""); }, defaults },
        { "empty array", [] { writeSettings ("[]"); }, defaults },
        { "syntax error", [] { writeSettings ("{\"gui_size\": \"xl\""); }, defaults },
        { "JSON number", [] { writeSettings ("2"); }, defaults },
        { "directory named settings.json", [&] { settingsFile().createDirectory(); }, defaults },
        { "plain file named Trevallo", [&] { writeBytes (settingsFolder, "x"); }, defaults },
        { "nothing there", [] {}, defaults },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Neither a folder nor a plain file of that name may remain, because the cases leave
        // either kind behind.
        settingsFolder.deleteRecursively();
        settingsFolder.deleteFile();
        // A scale left over from the previous case must be overwritten.
        juce::Desktop::getInstance().setGlobalScaleFactor (1.25f);
        c.prepare();

        // Taken before the editor opens. A directory does not count as a file here, so the byte
        // comparison at the end is skipped for it.
        const bool wasFile = settingsFile().existsAsFile();
        const auto before = wasFile ? readBytes (settingsFile()) : std::string();
        const auto folderWasFile = settingsFolder.existsAsFile();

        Instance instance;
        const auto applied = appliedOptions (*instance.editor);
        EXPECT_EQ (applied.style, c.expected.style);
        EXPECT_EQ (applied.dragPixels, c.expected.dragPixels);
        EXPECT_FLOAT_EQ (applied.scale, c.expected.scale);

        // Loading may neither create nor remove anything: with nothing there, nothing may appear,
        // and a plain file in the folder's place stays one.
        EXPECT_EQ (settingsFile().existsAsFile(), wasFile);
        EXPECT_EQ (settingsFolder.existsAsFile(), folderWasFile);

        if (wasFile)
            EXPECT_EQ (readBytes (settingsFile()), before);
    }
}

TEST (SettingsFile, SavingWritesTheCanonicalText)
{
    Instance instance;
    auto& menu = instance.editor->menu;

    // Id 8 is size m, which is the default already, so this choice saves the defaults.
    menu.handleMenuResult (8);
    const auto defaults = readBytes (settingsFile());
    EXPECT_EQ (defaults, defaultsText);
    EXPECT_EQ (defaults.size(), 82u);

    // Ids 2, 4 and 11 choose circular, medium and xxl. The file must end up with all three, not
    // just the latest choice.
    menu.handleMenuResult (2);
    menu.handleMenuResult (4);
    menu.handleMenuResult (11);
    const auto circularMediumXxl = readBytes (settingsFile());
    EXPECT_EQ (circularMediumXxl, circularMediumXxlText);
    // Four bytes more than the defaults: "circular" and "xxl" are two longer each than "linear"
    // and "m", and "medium" is as long as "normal".
    EXPECT_EQ (circularMediumXxl.size(), 86u);

    // Choosing what is already ticked rewrites the file in full.
    writeSettings ("garbage");
    // The text comes from the options the menu holds in memory, so nothing of the garbage may
    // survive.
    menu.handleMenuResult (11);
    EXPECT_EQ (readBytes (settingsFile()), circularMediumXxlText);

    // No temporary file is left beside it.
    EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counts hidden files as well, so a temporary file with a leading dot would show up here.
    EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // A later editor starts from what was saved.
    Instance second;
    const auto applied = appliedOptions (*second.editor);
    EXPECT_EQ (applied.style, juce::Slider::Rotary);
    EXPECT_EQ (applied.dragPixels, 290);
    EXPECT_FLOAT_EQ (applied.scale, 2.0f);
}

// Picks menu ids one after another in a single editor and checks each slider after each pick. The
// first row already expects the default knob style and scale, so no saved settings may exist
// beforehand.
TEST (SettingsFile, SetterEffectsForEveryChoice)
{
    Instance instance;
    auto& editor = *instance.editor;
    // Stands for sliders that are not knobs: the knob mode must leave its style alone, while the
    // drag distance applies to it too.
    auto* vertical = new juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    editor.addSlider (vertical, 1);

    struct Row { int id; juce::Slider::SliderStyle knobStyle; int dragPixels; float scale; };
    // The order matters, because each choice stays in force for the rows after it. Id 3 brings the
    // drag distance back to 215 before the knob modes are tried, id 1 undoes the circular mode of
    // id 2, and id 8 comes last to return the scale to 1.0.
    const Row rows[] {
        { 4, juce::Slider::RotaryHorizontalVerticalDrag, 290, 1.0f },
        { 5, juce::Slider::RotaryHorizontalVerticalDrag, 370, 1.0f },
        { 3, juce::Slider::RotaryHorizontalVerticalDrag, 215, 1.0f },
        { 2, juce::Slider::Rotary, 215, 1.0f },
        { 1, juce::Slider::RotaryHorizontalVerticalDrag, 215, 1.0f },
        { 6, juce::Slider::RotaryHorizontalVerticalDrag, 215, 0.8f },
        { 7, juce::Slider::RotaryHorizontalVerticalDrag, 215, 0.9f },
        { 9, juce::Slider::RotaryHorizontalVerticalDrag, 215, 1.1f },
        { 10, juce::Slider::RotaryHorizontalVerticalDrag, 215, 1.5f },
        { 11, juce::Slider::RotaryHorizontalVerticalDrag, 215, 2.0f },
        { 8, juce::Slider::RotaryHorizontalVerticalDrag, 215, 1.0f },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        editor.menu.handleMenuResult (row.id);

        for (auto* slider : editor.sliders)
        {
            EXPECT_EQ (slider->getSliderStyle(), slider == vertical ? juce::Slider::LinearVertical : row.knobStyle);
            EXPECT_EQ (slider->getMouseDragSensitivity(), row.dragPixels);
        }

        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), row.scale);
    }
}

TEST (SettingsFile, SavingRepairsWhatStandsInTheWay)
{
    const auto folder = settingsFile().getParentDirectory();

    {
        SCOPED_TRACE ("plain file named Trevallo");
        // A plain file sits where the folder belongs, so saving has to replace it before
        // settings.json can exist.
        writeBytes (folder, "not a folder");
        Instance instance;
        // Id 1 is the linear mode, already the default, so a successful save gives exactly
        // defaultsText.
        instance.editor->menu.handleMenuResult (1);
        EXPECT_TRUE (folder.isDirectory());
        EXPECT_EQ (readBytes (settingsFile()), defaultsText);
    }

    {
        SCOPED_TRACE ("empty directory named settings.json");
        folder.deleteRecursively();
        settingsFile().createDirectory();
        Instance instance;
        instance.editor->menu.handleMenuResult (1);
        EXPECT_EQ (readBytes (settingsFile()), defaultsText);
    }

    {
        SCOPED_TRACE ("non-empty directory named settings.json");
        folder.deleteRecursively();
        // writeBytes creates the parent folder, which here makes settings.json itself a directory
        // with a file in it.
        writeBytes (settingsFile().getChildFile ("keep"), "x");
        Instance instance;
        instance.editor->menu.handleMenuResult (1);
        // Saving must give up here: an empty directory may be replaced, but one with content has
        // to keep it.
        EXPECT_TRUE (settingsFile().isDirectory());
        EXPECT_EQ (readBytes (settingsFile().getChildFile ("keep")), "x");
        // The one entry is the directory itself, so the failed save has left nothing beside it.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }
}

TEST (SettingsFile, FailedWriteKeepsThePreviousFile)
{
    writeBytes (settingsFile(), circularMediumXxlText);
    // Opened before the limit applies, so the editor starts from the circular settings in the
    // file.
    Instance instance;

    {
        // Every write of the settings text (more than 10 bytes) fails midway.
        FileSizeLimit limit (10);
        // If the limit could not be set, the save would succeed and the test would say nothing
        // about failing writes.
        ASSERT_TRUE (limit.isActive());

        // Chooses linear, which differs from the file, so a save that got through would show in
        // the comparison below.
        instance.editor->menu.handleMenuResult (1);
    }

    EXPECT_EQ (readBytes (settingsFile()), circularMediumXxlText);
    EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

namespace
{

// Bytes this process has read through system calls so far.
long long bytesReadSoFar()
{
    // The rchar counter covers reads by the whole process, including those served from the page
    // cache. A line such as "rchar: 12345" gives 12345.
    const auto io = juce::StringArray::fromLines (juce::File ("/proc/self/io").loadFileAsString());

    for (const auto& line : io)
        if (line.startsWith ("rchar:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    // Callers can tell a missing counter by the negative value.
    return -1;
}

std::string repeated (const std::string& piece, size_t times)
{
    std::string text;
    // Reserved once, since the cases below append up to 300000 pieces.
    text.reserve (piece.size() * times);

    for (size_t i = 0; i < times; ++i)
        text += piece;

    return text;
}

} // namespace

// Files that took the host down at every editor opening, and others of their
// kind: each opens the editor in a window with what it can give, and stays as
// it was.
TEST (SettingsFile, HostileFilesOpenTheEditorAndStayUntouched)
{
    const Applied defaults { juce::Slider::RotaryHorizontalVerticalDrag, 215, 1.0f };
    const Applied circularLowXl { juce::Slider::Rotary, 370, 1.5f };
    // Left open at the end like a file cut short, so a case can append to it. Its three values all
    // differ from the defaults, so anything taken from a rejected file becomes visible.
    const std::string valid = "{\"knob_mode\": \"circular\", \"knob_sensitivity\": \"low\", \"gui_size\": \"xl\"";

    struct Case
    {
        const char* name;
        std::string text;
        Applied expected;
    };

    // Most texts are refused as a whole and give the defaults, although good members come first.
    // The absurd numbers pass because a double can hold them: -1e-400 rounds to zero and 1e308
    // lies below the largest double, about 1.8e308, while 1e99999 lies beyond it. The escaped zero
    // costs only knob_mode, so the scale still becomes 1.5.
    const Case cases[] {
        { "300 000 [", std::string (300000, '['), defaults },
        { "deeply nested objects", repeated ("{\"a\":", 100000) + "1" + std::string (100000, '}'), defaults },
        { "deep nesting inside a valid file", valid + ", \"x\": " + std::string (30000, '[') + std::string (30000, ']') + "}",
          defaults },
        { "60 MB", valid + ", \"pad\": \"" + std::string (60 << 20, 'p') + "\"}", defaults },
        { "300 000 keys", valid + repeated (", \"k\": 1", 300000) + "}", defaults },
        { "invalid UTF-8", valid + ", \"x\": \"\xc1\xad\xff\"}", defaults },
        { "absurd numbers that a double holds", valid + ", \"x\": [123456789012345678901234567890, -1e-400, 1e308]}",
          circularLowXl },
        { "a number beyond a double", valid + ", \"x\": 1e99999}", defaults },
        { "zero bytes after the object", valid + "}" + std::string (16, '\0'), defaults },
        { "a zero byte inside a string", valid + ", \"x\": \"a" + std::string (1, '\0') + "b\"}", defaults },
        { "an escaped zero spoils its member only", "{\"knob_mode\": \"circular\\u0000\", \"gui_size\": \"xl\"}",
          { juce::Slider::RotaryHorizontalVerticalDrag, 215, 1.5f } },
        { "cut after a minus", "{\"x\":-", defaults },
    };

    // Without the counter both readings below would be -1, and their difference of 0 would always
    // pass.
    ASSERT_GT (bytesReadSoFar(), 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Differs from both scales expected here, 1.0 and 1.5, so a leftover value cannot pass for
        // a loaded one.
        juce::Desktop::getInstance().setGlobalScaleFactor (1.25f);
        writeSettings (c.text);
        const auto modified = settingsFile().getLastModificationTime();
        // Read after the file is written, so only the editor's life and the checks inside the
        // block fall between the two readings.
        const auto readBefore = bytesReadSoFar();

        {
            Instance instance;
            auto& editor = *instance.editor;
            // Gives the editor a window of its own. Without one isShowing could not become true.
            editor.addToDesktop (0);
            editor.setVisible (true);
            // Lets the pending window messages run, so that opening and first drawing happen
            // before the checks.
            pump (50);
            EXPECT_TRUE (editor.isShowing());

            const auto applied = appliedOptions (editor);
            EXPECT_EQ (applied.style, c.expected.style);
            EXPECT_EQ (applied.dragPixels, c.expected.dragPixels);
            EXPECT_FLOAT_EQ (applied.scale, c.expected.scale);
        }

        // 8 << 20 is 8388608 bytes, so loading the 60 MB file in full would exceed it. This check
        // has to come before readBytes below, which reads the whole file itself.
        EXPECT_LT (bytesReadSoFar() - readBefore, 8 << 20) << "an editor opening reads at most the bound of the file";
        // Catches a rewrite with the same bytes, which the comparison of the content would miss.
        EXPECT_EQ (settingsFile().getLastModificationTime(), modified);
        // Compared inside EXPECT_TRUE, because a failing EXPECT_EQ would print both texts, up to
        // 60 MB each.
        EXPECT_TRUE (readBytes (settingsFile()) == c.text) << "the file changed";
    }
}
