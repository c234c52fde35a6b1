/*
 * Supplies the test doubles that make the processor's output visible. A block started through the
 * spy processor runs the real processBlock, which calls the spy DSP, and the calls pile up in
 * lists that tests compare whole. A separate listener collects what the host would be told, so the
 * DSP side and the host side can be checked independently.
 */
#pragma once

#include "BaseDsp.h"
#include "VelarnProcessor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace TVL::test
{

// Records what the processor hands to its DSP.
class SpyDsp : public BaseDsp
{
public:
    explicit SpyDsp (BaseProcessor* owner) : BaseDsp (owner) {}

    void prepare (double rate, int block, int ins, int outs) override
    {
        ++numPrepares;
        sampleRate = rate;
        blockSize = block;
        numInputs = ins;
        numOutputs = outs;
    }

    void setParameter (int index, float value) override { sent.emplace_back (index, value); }

    void process (int numSamples, const float* const* in, float* const* out) override { record (numSamples, in, out); }
    void process (int numSamples, const double* const* in, double* const* out) override { record (numSamples, in, out); }
    void processBypassed (int, const float* const*, float* const*) override { ++numBypassed; }
    void processBypassed (int, const double* const*, double* const*) override { ++numBypassed; }
    double getMeterValue (int) const override { return 0.0; }

    std::vector<std::pair<int, float>> sent;
    int numPrepares = 0;
    int numProcessed = 0;
    int numBypassed = 0;
    // Stays -1 until a block is processed; bypassed blocks leave it alone.
    int lastNumSamples = -1;
    bool inPlace = false;

private:
    template <typename T>
    void record (int numSamples, const T* const* in, T* const* out)
    {
        ++numProcessed;
        lastNumSamples = numSamples;
        // Compares the two pointer tables, not the channels they list: separate tables naming the
        // same channels count as not in place.
        inPlace = static_cast<const void*> (in) == static_cast<const void*> (out);
    }
};

// The product processor with its DSP swapped for a spy and the hand-off hook
// recorded.
class SpyProcessor : public VelarnProcessor
{
public:
    SpyProcessor()
    {
        // The DSP made during base construction is freed before its pointer is overwritten.
        // Afterwards dsp and spy name one object, so spy is a typed view and not a second owner.
        delete dsp;
        dsp = spy = new SpyDsp (this);
    }

    // Does not call the overridden version, so whatever that does is left out when this class is
    // used.
    void dspParameterChanged (int index, float value) override { changed.emplace_back (index, value); }

    template <typename T = float>
    void runBlock (int numSamples = 64, int numChannels = 2)
    {
        juce::AudioBuffer<T> buffer (numChannels, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        processBlock (buffer, midi);
    }

    void clearRecords()
    {
        // Restarts the two lists only; counters such as numProcessed keep running.
        spy->sent.clear();
        changed.clear();
    }

    // The ID must exist: the tree returns null for an unknown one, and the result is dereferenced
    // here.
    float rawValue (const char* id) const { return valueTreeState.getRawParameterValue (id)->load(); }

    SpyDsp* spy = nullptr;
    std::vector<std::pair<int, float>> changed;
};

// What the processor tells its listeners (the VST 2 wrapper among them).
class ParameterEventRecorder : public juce::AudioProcessorListener
{
public:
    enum class Kind { set, begin, end };

    struct Event
    {
        Kind kind;
        int index;
        float value;
        bool operator== (const Event& other) const { return kind == other.kind && index == other.index && value == other.value; }
    };

    // Earlier events are not recorded, and the processor must outlive the recorder, whose
    // destructor still calls it.
    explicit ParameterEventRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ParameterEventRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { events.push_back ({ Kind::set, index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // A gesture carries no value; 0 fills the field so that events can be compared.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ Kind::begin, index, 0.0f }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ Kind::end, index, 0.0f }); }

    std::vector<Event> events;

private:
    juce::AudioProcessor& processor;
};

// Position is the parameter index and each entry serves as both ID and display name, so the order
// must follow the processor's.
inline const char* const parameterNames[] = { "Power", "Tune", "Filter", "FilterByp", "Attack",
                                              "AttackMute", "Sustain", "SustainMute", "Mix", "DryMute" };

} // namespace TVL::test
