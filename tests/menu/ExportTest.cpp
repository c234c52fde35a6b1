/*
 * Checks the text that PresetText::build makes from an editor's controls, and its export through
 * the save dialog. The text tests compare whole strings, with freshText as the result for an
 * untouched instance. The export tests that need an answer from the dialog write it before they
 * choose menu item 16, then pump messages until the target or the dialog's log shows the effect.
 * Several also count the files in the folder, so that a leftover temporary file fails them.
 */
#include "MenuTestSupport.h"

#include "PresetText.h"

#include <gtest/gtest.h>

using namespace MenuTest;

namespace
{

const std::string freshText = "Preset for Velarn\r\n"
                              "\r\n"
                              "Tune: 0\r\n"
                              "Filter: 3\r\n"
                              "Attack: 0\r\n"
                              "Sustain: 0\r\n"
                              "Mix: 0\r\n"
                              "Power: 1 On\r\n";

// Compares the ID's text, not the pointer. Gives nullptr for an unknown ID, and the tests use the
// result unchecked, so they must ask for knobs that exist.
juce::Slider* knob (TVL::BaseEditor& editor, const char* id)
{
    for (auto* slider : editor.sliders)
        if (slider->getComponentID() == id)
            return slider;

    return nullptr;
}

// The host-facing setter takes a value normalised to 0..1, so the plain value is converted through
// the parameter's own range first.
void setParameter (TVL::VelarnProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void replyToSaveDialog (const juce::File& target)
{
    writeBytes (zenityReply(), target.getFullPathName().toStdString() + "\n");
}

} // namespace

TEST (PresetText, FreshInstance)
{
    Instance instance;
    const auto text = TVL::PresetText::build (*instance.editor).toStdString();
    EXPECT_EQ (text, freshText);
    EXPECT_EQ (text.size(), 85u);
}

TEST (PresetText, ValueFormatsAndSwitches)
{
    Instance instance;
    auto& editor = *instance.editor;

    // Values are expected with about six significant digits: 0.60399997 becomes 0.604, and
    // 0.000035 turns to the exponent form 3.5e-05.
    knob (editor, "Tune")->setValue (0.60399997);
    knob (editor, "Attack")->setValue (0.000035);
    knob (editor, "Mix")->setValue (0.5);
    setParameter (*instance.processor, "Filter", 1.0f);
    setParameter (*instance.processor, "Power", 0.0f);

    // The switches that a right click on a knob toggles are never written.
    for (auto* id : { "FilterByp", "AttackMute", "SustainMute", "DryMute" })
        setParameter (*instance.processor, id, 1.0f);

    // Lets the changes made through the parameters reach the editor before the text is built from
    // it.
    pump (100);
    EXPECT_EQ (TVL::PresetText::build (editor).toStdString(),
               "Preset for Velarn\r\n\r\nTune: 0.604\r\nFilter: 1\r\nAttack: 3.5e-05\r\nSustain: 0\r\nMix: 0.5\r\nPower: 0 Off\r\n");
}

// A bare BaseEditor has no controls to list, yet the title and the blank line still appear.
TEST (PresetText, EditorWithoutControls)
{
    TVL::VelarnProcessor processor;
    TVL::BaseEditor editor (processor);
    EXPECT_EQ (TVL::PresetText::build (editor).toStdString(), "Preset for Velarn\r\n\r\n");
}

TEST (PresetText, ChoiceSlidersAndUnknownParameters)
{
    Instance instance;
    auto& editor = *instance.editor;

    // A button whose parameter is no choice parameter.
    auto* button = editor.buttons.add (new juce::ToggleButton());
    // Mix is also a knob, so the name is expected twice: "Mix: 0" from the knob and "Mix: 1 " from
    // this button. With no choice name to add, the space after the number remains.
    button->setComponentID ("Mix");
    button->setToggleState (true, juce::dontSendNotification);
    std::string expected = freshText + "Mix: 1 \r\n";

    // The value is cut to an integer and used as the choice index: 2.7 gives 2 and "HighPass". An
    // index outside the choices, such as -1 or 4, a parameter without choices and an ID without a
    // parameter all leave the name empty.
    struct Row { const char* id; double value; const char* line; };
    const Row rows[] {
        { "Filter", 2.7, "Filter: 2 HighPass" },
        { "Filter", -1.0, "Filter: -1 " },
        { "Filter", 4.0, "Filter: 4 " },
        { "Power", 1.0, "Power: 1 On" },
        { "Tune", 1.0, "Tune: 1 " },
        { "Nothing", 0.0, "Nothing: 0 " },
    };

    for (auto& row : rows)
    {
        auto* slider = editor.choiceSliders.add (new juce::Slider());
        slider->setComponentID (row.id);
        // The range must be set before the value: a new slider spans 0 to 10 and would turn -1
        // into 0.
        slider->setRange (-10.0, 10.0);
        slider->setValue (row.value);
        expected += std::string (row.line) + "\r\n";
    }

    EXPECT_EQ (TVL::PresetText::build (editor).toStdString(), expected);
}

TEST (PresetExport, SaveDialogAndWrittenFile)
{
    home().getChildFile ("Documents").createDirectory();
    const auto target = home().getChildFile ("exports/drums.txt");
    // Longer than the 85 bytes of the preset, so an overwrite that left the old tail behind would
    // not match freshText.
    writeBytes (target, std::string (500, 'x'));
    replyToSaveDialog (target);

    Instance instance;
    instance.editor->menu.handleMenuResult (16);
    // The target exists from the start, so the wait is for its content rather than its presence.
    ASSERT_TRUE (pumpUntil ([&] { return readBytes (target) == freshText; }));

    const auto recorded = juce::StringArray::fromLines (juce::String (readBytes (zenityLog())));
    EXPECT_EQ (recorded[0], home().getChildFile ("Documents").getFullPathName()) << "start folder";
    EXPECT_TRUE (recorded.contains ("--title=Save Preset..."));
    EXPECT_TRUE (recorded.contains ("--save"));
    EXPECT_TRUE (recorded.contains ("--confirm-overwrite"));
    EXPECT_TRUE (recorded.contains ("--file-filter=*.h"));
    // Only drums.txt may be there: no temporary file stays beside it, and no .h is added to the
    // chosen name in spite of the filter.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // A second export makes a new dialog.
    zenityLog().deleteFile();
    instance.editor->menu.handleMenuResult (16);
    EXPECT_TRUE (pumpUntil ([] { return zenityLog().existsAsFile(); }));
    pump (300);
}

TEST (PresetExport, CancelledDialogWritesNothing)
{
    const auto existing = home().getChildFile ("old.h");
    writeBytes (existing, "old");

    Instance instance;
    instance.editor->menu.handleMenuResult (16);
    ASSERT_TRUE (pumpUntil ([] { return zenityLog().existsAsFile(); }));
    pump (500);

    // The completion itself, with a chooser that returned nothing.
    juce::FileChooser unused ("Save Preset...");
    // Calls the completion directly, so the empty result is covered even if the dialog never
    // reports back.
    instance.editor->menu.writePresetText (unused);

    EXPECT_EQ (readBytes (existing), "old");
    EXPECT_EQ (home().getNumberOfChildFiles (juce::File::findFiles, "*"), 2) << "only old.h and zenity.log";
}

TEST (PresetExport, DialogClosingAfterEditorIsGoneWritesNothing)
{
    const auto target = home().getChildFile ("late.h");
    replyToSaveDialog (target);
    writeBytes (home().getChildFile ("zenity.delay"), "1");

    auto instance = std::make_unique<Instance>();
    instance->editor->menu.handleMenuResult (16);
    ASSERT_TRUE (pumpUntil ([] { return zenityLog().existsAsFile(); }));

    // The log has shown that the dialog was started. The editor now goes before the delayed answer
    // arrives, and the long pump gives a late write time to show.
    instance.reset();
    pump (2000);
    EXPECT_FALSE (target.exists());
}

TEST (PresetExport, FailedWriteKeepsThePreviousFile)
{
    const auto target = home().getChildFile ("kept.h");
    writeBytes (target, "previous");
    replyToSaveDialog (target);

    Instance instance;
    {
        // The 85-byte preset cannot fit in 20 bytes, so its write fails. The limit ends with this
        // block, before the checks below.
        FileSizeLimit limit (20);
        ASSERT_TRUE (limit.isActive());

        instance.editor->menu.handleMenuResult (16);
        pumpUntil ([] { return zenityLog().existsAsFile(); });
        pump (800);
    }

    EXPECT_EQ (readBytes (target), "previous");
    // The two counts look for leftovers under the plain name and under a hidden one.
    EXPECT_EQ (home().getNumberOfChildFiles (juce::File::findFiles, "kept*"), 1);
    EXPECT_EQ (home().getNumberOfChildFiles (juce::File::findFiles, ".kept*"), 0);
}

TEST (PresetExport, EmptyDirectoryChosenAsTargetStays)
{
    const auto target = home().getChildFile ("folder.h");
    target.createDirectory();
    replyToSaveDialog (target);

    Instance instance;
    instance.editor->menu.handleMenuResult (16);
    ASSERT_TRUE (pumpUntil ([] { return zenityLog().existsAsFile(); }));

    // This wait should run out: a pass takes the full two seconds, while a replaced directory ends
    // it early.
    EXPECT_FALSE (pumpUntil ([&] { return ! target.isDirectory(); }, 2000)) << "the directory was replaced";
    // Counts files only, so the directory itself does not add to the number.
    EXPECT_EQ (home().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "folder*"), 0);
}
