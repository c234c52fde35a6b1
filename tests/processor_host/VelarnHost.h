/*
 * Supplies the host side that the effect's tests share: starting a stream, rendering drum hits
 * through an instance and reading all its parameters or display texts. A test loads an instance,
 * calls startStream and then render, which feeds the effect block by block and collects its
 * output. renderInput produces the unprocessed signal in the same order, so the two results can be
 * compared sample by sample.
 */
#pragma once

#include "HostTestSupport.h"

#include <algorithm>

namespace TVL::HostTest
{

inline const char* const parameterNames[] = { "Power", "Tune", "Filter", "FilterByp", "Attack",
                                              "AttackMute", "Sustain", "SustainMute", "Mix", "DryMute" };

constexpr int renderBlockSize = 256;
constexpr float renderSampleRate = 44100.0f;

// Sample rate and block size are set before resume, as a VST 2 effect prepares itself for them
// there. A caller that wants double precision sets it before this call.
inline void startStream (PluginInstance& instance)
{
    instance.setSampleRate (renderSampleRate);
    instance.setBlockSize (renderBlockSize);
    instance.resume();
    instance.startProcess();
}

// Runs numBlocks blocks of stereo drum hits through a started instance and
// returns the output, left then right channel per block.
template <typename Sample>
std::vector<Sample> render (PluginInstance& instance, int numBlocks)
{
    // The signal is made in one piece for all blocks, so hits run on across block borders instead
    // of starting anew in each block.
    const auto hits = drumHits (numBlocks * renderBlockSize, renderSampleRate, 5000);
    ChannelBuffers<Sample> in (2, renderBlockSize), out (2, renderBlockSize);
    std::vector<Sample> result;

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < renderBlockSize; ++i)
                in.getChannel (ch)[i] = (Sample) (hits[(size_t) (block * renderBlockSize + i)] * (ch == 0 ? 1.0 : 0.7));

        // The choice is made at compile time and has to match the precision the instance was set
        // to.
        if constexpr (std::is_same_v<Sample, float>)
            instance.processReplacing (in.get(), out.get(), renderBlockSize);
        else
            instance.processDoubleReplacing (in.get(), out.get(), renderBlockSize);

        // Sample i of channel ch in block b ends up at (2 * b + ch) * 256 + i, so the right
        // channel of block 1 starts at 768.
        for (int ch = 0; ch < 2; ++ch)
            result.insert (result.end(), out.getChannel (ch), out.getChannel (ch) + renderBlockSize);
    }

    return result;
}

// Repeats the gains and the sample order of render, so a change to one has to be made in the
// other.
template <typename Sample>
std::vector<Sample> renderInput (int numBlocks)
{
    const auto hits = drumHits (numBlocks * renderBlockSize, renderSampleRate, 5000);
    std::vector<Sample> result;

    for (int block = 0; block < numBlocks; ++block)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < renderBlockSize; ++i)
                result.push_back ((Sample) (hits[(size_t) (block * renderBlockSize + i)] * (ch == 0 ? 1.0 : 0.7)));

    return result;
}

// A speaker arrangement of a type and channel count, speakers left empty.
inline VstSpeakerArrangement arrangement (VstInt32 type, VstInt32 numChannels)
{
    VstSpeakerArrangement result {};
    result.type = type;
    result.numChannels = numChannels;
    return result;
}

inline std::vector<float> allParameters (PluginInstance& instance)
{
    std::vector<float> values;
    for (int i = 0; i < instance.getNumParameters(); ++i)
        values.push_back (instance.getParameter (i));
    return values;
}

inline std::vector<std::string> allDisplays (PluginInstance& instance)
{
    std::vector<std::string> texts;
    for (int i = 0; i < instance.getNumParameters(); ++i)
        texts.push_back (instance.getParameterDisplay (i));
    return texts;
}

} // namespace TVL::HostTest
