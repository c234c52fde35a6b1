/*
 * Runs a JUCE effect around a DSP object. Parameters and programs sit in fixed tables addressed by
 * index. Each processed block compares the raw parameter values with those last sent, hands the
 * differences to the DSP, passes its output values to the host, then processes the buffer in
 * place. The dsp pointer must be set before prepareToPlay, which must precede the first block.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace TVL
{

class BaseDsp;

// The maker's processor base: buses, parameter state and index tables, the
// factory program table, the DSP hand-off and the saved state. A product
// fills the parameters, the programs and the DSP through the virtual hooks.
class BaseProcessor : public juce::AudioProcessor
{
public:
    static constexpr int maxParameters = 64;
    static constexpr int maxOutputParameters = 64;
    static constexpr int maxPrograms = 32;
    static constexpr int parameterVersionHint = 1;

    // One factory program: normalised values in parameter-index order.
    struct Program
    {
        int32_t index = 0;
        juce::String name;
        float values[maxParameters] = {};
        int32_t numValues = 0;
    };

    // What addProgram copies into a slot of the program table.
    struct ProgramDescription
    {
        int index;
        const char* name;
        const float* values;
        int numValues;
    };

    BaseProcessor();
    ~BaseProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midiMessages) override;
    // With a latency reported, the DSP's own bypass runs; otherwise JUCE's default does. Neither
    // path sends parameter changes.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midiMessages) override;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    virtual void createParameters() = 0;
    // Runs inside a processing call, right after the DSP has received the value, so an override
    // must not block.
    virtual void dspParameterChanged (int index, float value);
    virtual void createPrograms();
    virtual void setParameterByIndex (int index, float value);

    // Makes setCurrentProgram ignore one call, which also clears it. The first prepareToPlay sets
    // it again and each processed block clears it.
    std::atomic<bool> skipProgramChange { true };
    std::atomic<bool> forceParameterUpdate { false };
    juce::String outputParameterIds[maxOutputParameters];
    int32_t numOutputParameters = 0;
    const std::atomic<float>* rawParameterValues[maxParameters] = {};
    // Compared with the raw values per block: after 0.5 was sent, 0.50005 is held back, but a
    // further drift to 0.5002 is sent.
    float lastSentValues[maxParameters] = {};
    // Loops run from 0 to this count, so parameter indexes must be filled without gaps.
    int32_t numParameters = 0;
    Program programs[maxPrograms];
    int32_t numPrograms = 0;
    int32_t currentProgram = 0;
    // Not deleted by this class.
    BaseDsp* dsp = nullptr;
    juce::AudioProcessorValueTreeState valueTreeState;
    juce::String parameterIds[maxParameters];
    // 0 means not yet prepared, so the first preparation forces no parameter update.
    std::atomic<double> lastSampleRate { 0.0 };
    std::atomic<int> lastBlockSize { 0 };
    std::atomic<int> lastNumInputs { 0 };
    std::atomic<int> lastNumOutputs { 0 };

protected:
    // The host-side range is 0 to 1 and defaultValue is in it; minValue and maxValue serve only
    // the text conversion.
    void createFloatParameter (int index, const juce::String& name, float minValue, float maxValue,
                               float defaultValue, const juce::String& suffix,
                               int versionHint = parameterVersionHint, bool automatable = true);
    void createChoiceParameter (int index, const juce::String& name, const juce::StringArray& choices,
                                int defaultIndex);
    // Copies the values, so the caller's array may go afterwards. Each call raises numPrograms,
    // even for an index already filled.
    void addProgram (const ProgramDescription& description);

    // Called by the processing operations only.
    void syncParameters();

private:
    template <typename SampleType>
    void processInPlace (juce::AudioBuffer<SampleType>& buffer);

    template <typename SampleType>
    void processBypassedInPlace (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midiMessages);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseProcessor)
};

} // namespace TVL
