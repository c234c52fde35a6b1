/*
 * Turns the editor's controls into plain text and puts it in a file. build walks the sliders,
 * buttons and choice sliders in that order and reads the values the controls hold, not the
 * parameters. write hands the result to replaceFileContent.
 */
#include "PresetText.h"

#include "BaseEditor.h"
#include "BaseProcessor.h"
#include "FileReplacement.h"

namespace TVL
{

namespace
{

constexpr const char* presetHeader = "Preset for ";

// Empty when the ID names no choice parameter or the index is outside its list; the line then ends
// in a space after the number.
juce::String choiceText (BaseProcessor& processor, const juce::String& parameterId, int index)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.valueTreeState.getParameter (parameterId)))
        if (juce::isPositiveAndBelow (index, choice->choices.size()))
            return choice->choices[index];

    return {};
}

} // namespace

juce::String PresetText::build (const BaseEditor& editor)
{
    auto& processor = editor.baseProcessor;
    const juce::String lineEnd ("\r\n");

    auto text = presetHeader + processor.getName() + lineEnd + lineEnd;

    for (auto* slider : editor.sliders)
        text << slider->getComponentID() << ": " << juce::String (slider->getValue()) << lineEnd;

    for (auto* button : editor.buttons)
    {
        const auto id = button->getComponentID();
        const int state = button->getToggleState() ? 1 : 0;
        text << id << ": " << state << " " << choiceText (processor, id, state) << lineEnd;
    }

    for (auto* slider : editor.choiceSliders)
    {
        const auto id = slider->getComponentID();
        // The cast drops any fraction, as the choice list needs a whole index.
        const auto index = (int) slider->getValue();
        text << id << ": " << index << " " << choiceText (processor, id, index) << lineEnd;
    }

    return text;
}

void PresetText::write (const juce::File& target, const BaseEditor& editor)
{
    if (target == juce::File())
        return;

    replaceFileContent (target, build (editor));
}

} // namespace TVL
