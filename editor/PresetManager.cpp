#include "PresetManager.h"

#include "BaseProcessor.h"

namespace TVL
{

PresetManager::PresetManager (BaseProcessor& processorToUse)
    : processor (processorToUse)
{
    presetBox.setTextWhenNothingSelected ("No preset Selected");

    // Item IDs start at 1: JUCE reserves 0 for "nothing selected" and skips
    // empty slots (no name, index -1).
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        presetBox.addItem (processor.programs[i].name, processor.programs[i].index + 1);

    presetBox.onChange = [this] { processor.setCurrentProgram (presetBox.getSelectedItemIndex()); };
    addAndMakeVisible (presetBox);
}

PresetManager::~PresetManager() = default;

void PresetManager::resized()
{
    presetBox.setBounds (0, 0, getWidth(), getHeight());
}

} // namespace TVL
