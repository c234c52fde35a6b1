#include "BaseProcessor.h"

#include "BaseDsp.h"
#include "ParameterText.h"
#include "StateChunk.h"

#include <cmath>
#include <limits>

namespace TVL
{

namespace
{
// Smallest change of a raw parameter value that is handed to the DSP.
constexpr float parameterChangeThreshold = 1.0e-4f;

// Sample rates closer than this (relative to the larger one, or absolute near
// zero) count as the same rate. Infinities and NaN match only themselves.
bool approximatelyEqual (double a, double b)
{
    if (a == b)
        return true;

    if (! std::isfinite (a) || ! std::isfinite (b))
        return false;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<double>::min()
        || difference <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}

} // namespace

BaseProcessor::BaseProcessor()
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr)
{
}

BaseProcessor::~BaseProcessor() = default;

const juce::String BaseProcessor::getName() const
{
    return JucePlugin_Name;
}

void BaseProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();

    if (lastSampleRate.load() == 0.0)
    {
        skipProgramChange = true;
    }
    else if (! approximatelyEqual (sampleRate, lastSampleRate.load())
             || maximumExpectedSamplesPerBlock != lastBlockSize.load()
             || numInputs != lastNumInputs.load()
             || numOutputs != lastNumOutputs.load())
    {
        forceParameterUpdate = true;
    }

    lastSampleRate.store (sampleRate);
    lastBlockSize.store (maximumExpectedSamplesPerBlock);
    lastNumInputs.store (numInputs);
    lastNumOutputs.store (numOutputs);

    // The DSP returns to its defaults when its configuration changes at all,
    // also where the comparison above sees no change (rates a few units in the
    // last place apart, a preparation after one with the rate 0). The values
    // last sent then become the defaults, so the next block sends every value
    // that differs from them.
    const bool dspReturnsToDefaults = sampleRate != dsp->sampleRate
                                   || maximumExpectedSamplesPerBlock != dsp->blockSize
                                   || numInputs != dsp->numInputs
                                   || numOutputs != dsp->numOutputs;

    dsp->prepare (sampleRate, maximumExpectedSamplesPerBlock, numInputs, numOutputs);
    setLatencySamples (dsp->latencySamples);

    if (dspReturnsToDefaults)
        for (int i = 0; i < numParameters; ++i)
            if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[i]))
                lastSentValues[i] = parameter->convertFrom0to1 (parameter->getDefaultValue());
}

void BaseProcessor::releaseResources()
{
}

// The DSP processes every block with flush-to-zero and denormals-are-zero
// set (SSE2's MXCSR on every x86 target, 32-bit included) and gives the host
// its own floating-point mode back at the end. Without them the followers and
// the filter decay into subnormal numbers after a hit and stay there, which
// slows every block of a silent passage many times over on some processors;
// with them the output is also the same whatever mode the host runs in. The
// parameter hand-off stays outside, so that a tiny raw value (Attack just
// above 0) still counts as the number it is rather than as 0.
template <typename SampleType>
void BaseProcessor::processInPlace (juce::AudioBuffer<SampleType>& buffer)
{
    // A host may change the layout between two blocks without suspending the
    // effect, and JUCE then prepares nothing: the DSP would still process the
    // channels of its last preparation. Prepare again first, on this thread,
    // as JUCE's first processing callback does.
    if (getTotalNumInputChannels() != lastNumInputs.load() || getTotalNumOutputChannels() != lastNumOutputs.load())
        prepareToPlay (lastSampleRate.load(), lastBlockSize.load());

    skipProgramChange = false;
    syncParameters();

    const juce::ScopedNoDenormals noDenormals;
    auto* const* channels = buffer.getArrayOfWritePointers();
    dsp->process (buffer.getNumSamples(), channels, channels);
}

void BaseProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processInPlace (buffer);
}

void BaseProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processInPlace (buffer);
}

template <typename SampleType>
void BaseProcessor::processBypassedInPlace (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midiMessages)
{
    if (getLatencySamples() != 0)
    {
        const juce::ScopedNoDenormals noDenormals;
        auto* const* channels = buffer.getArrayOfWritePointers();
        dsp->processBypassed (buffer.getNumSamples(), channels, channels);
    }
    else
    {
        juce::AudioProcessor::processBlockBypassed (buffer, midiMessages);
    }
}

void BaseProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    processBypassedInPlace (buffer, midiMessages);
}

void BaseProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midiMessages)
{
    processBypassedInPlace (buffer, midiMessages);
}

void BaseProcessor::syncParameters()
{
    const bool forced = forceParameterUpdate.load();

    for (int i = 0; i < numParameters; ++i)
    {
        const float value = rawParameterValues[i]->load();

        if (forced || std::abs (lastSentValues[i] - value) >= parameterChangeThreshold)
        {
            lastSentValues[i] = value;
            dsp->setParameter (i, value);
            dspParameterChanged (i, value);
        }
    }

    forceParameterUpdate = false;

    for (int i = 0; i < numOutputParameters; ++i)
    {
        const auto value = dsp->getOutputParameterValue (i);

        if (auto* parameter = valueTreeState.getParameter (outputParameterIds[i]))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost ((float) value);
            parameter->endChangeGesture();
        }
    }
}

bool BaseProcessor::supportsDoublePrecisionProcessing() const { return true; }
double BaseProcessor::getTailLengthSeconds() const { return 0.0; }
bool BaseProcessor::acceptsMidi() const { return false; }
bool BaseProcessor::producesMidi() const { return false; }
bool BaseProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* BaseProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool BaseProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    if (input == juce::AudioChannelSet::disabled() || output == juce::AudioChannelSet::disabled())
        return false;

    if (input.size() > 2 || output.size() > 2)
        return false;

    return input == output;
}

void BaseProcessor::dspParameterChanged (int, float)
{
}

void BaseProcessor::createPrograms()
{
}

void BaseProcessor::setParameterByIndex (int index, float value)
{
    if (auto* parameter = valueTreeState.getParameter (parameterIds[index]))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }
}

//==============================================================================
void BaseProcessor::createFloatParameter (int index, const juce::String& name, float minValue, float maxValue,
                                          float defaultValue, const juce::String& suffix,
                                          int versionHint, bool automatable)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([minValue, maxValue, suffix] (float value, int)
                                                        { return formatFloatValue (value, minValue, maxValue, suffix); })
                          .withValueFromStringFunction ([minValue, maxValue] (const juce::String& text)
                                                        { return parseFloatValue (text, minValue, maxValue); })
                          .withLabel ({})
                          .withCategory (juce::AudioProcessorParameter::genericParameter)
                          .withMeta (false)
                          .withAutomatable (automatable)
                          .withInverted (false);

    valueTreeState.createAndAddParameter (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID (name, versionHint),
                                                                                       name,
                                                                                       juce::NormalisableRange<float> (0.0f, 1.0f),
                                                                                       defaultValue,
                                                                                       attributes));
    rawParameterValues[index] = valueTreeState.getRawParameterValue (name);
    lastSentValues[index] = defaultValue;
    parameterIds[index] = name;
    ++numParameters;
}

void BaseProcessor::createChoiceParameter (int index, const juce::String& name, const juce::StringArray& choices,
                                           int defaultIndex)
{
    valueTreeState.createAndAddParameter (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID (name, parameterVersionHint),
                                                                                        name,
                                                                                        choices,
                                                                                        defaultIndex,
                                                                                        juce::AudioParameterChoiceAttributes()));
    rawParameterValues[index] = valueTreeState.getRawParameterValue (name);
    lastSentValues[index] = (float) defaultIndex;
    parameterIds[index] = name;
    ++numParameters;
}

//==============================================================================
void BaseProcessor::addProgram (const ProgramDescription& description)
{
    ++numPrograms;

    auto& program = programs[description.index];
    program.index = description.index;
    program.name = description.name;
    program.numValues = description.numValues;
    std::copy (description.values, description.values + description.numValues, program.values);
}

int BaseProcessor::getNumPrograms()
{
    return numPrograms;
}

int BaseProcessor::getCurrentProgram()
{
    return currentProgram;
}

const juce::String BaseProcessor::getProgramName (int index)
{
    return programs[juce::jlimit (0, numPrograms - 1, index)].name;
}

void BaseProcessor::changeProgramName (int, const juce::String&)
{
}

void BaseProcessor::setCurrentProgram (int index)
{
    if (! skipProgramChange.load())
    {
        currentProgram = juce::jlimit (0, numPrograms - 1, index);
        const auto& program = programs[currentProgram];

        for (int k = 0; k < program.numValues; ++k)
        {
            // A stored value above 1 (Filter's 3) selects the last item; the host
            // is told the normalised value the parameter holds, never one
            // outside 0 to 1.
            if (auto* parameter = valueTreeState.getParameter (parameterIds[k]))
                parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, program.values[k]));
        }
    }

    skipProgramChange = false;
}

//==============================================================================
void BaseProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateChunk::write (valueTreeState.copyState(), destData);
}

void BaseProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto restored = StateChunk::read (data, sizeInBytes, valueTreeState.state.getType());

    if (restored.isValid())
        StateChunk::restore (valueTreeState, restored, juce::StringArray (parameterIds, numParameters));
}

} // namespace TVL
