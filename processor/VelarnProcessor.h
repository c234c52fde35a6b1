#pragma once

#include "BaseProcessor.h"

namespace TVL
{

// The product's processor: creates the drum-shaping DSP, the ten parameters
// and the four factory programs, and the product editor.
class VelarnProcessor : public BaseProcessor
{
public:
    VelarnProcessor();
    ~VelarnProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;
    void createParameters() override;
    void createPrograms() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelarnProcessor)
};

} // namespace TVL
