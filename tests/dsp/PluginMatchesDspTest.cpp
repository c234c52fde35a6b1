// The built plug-in, loaded through our host as a DAW loads it, gives the
// drum shaper's output sample for sample on every instruction-set path: the
// processor hands every value to the DSP unchanged and at the block where
// the host set it, and runs it in the floating-point mode used here.
#include "ChannelBuffers.h"
#include "FloatingPointMode.h"
#include "ForcedSimdPath.h"
#include "PluginInstance.h"
#include "TestSignals.h"
#include "VelarnDsp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TVL::test
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
constexpr int numBlocks = 200;
constexpr int changeAtBlock = 120;

struct Setting
{
    int index;
    float normalised;   // what the host sets
    float raw;          // what the DSP receives
};

// "Snare", then Tune, Filter ("LowPass"), Mix and Sustain moved mid-stream.
const std::vector<Setting> snare { { 0, 1.0f, 1.0f }, { 1, 0.604f, 0.604f }, { 2, 1.0f, 3.0f }, { 4, 0.512f, 0.512f },
                                   { 6, 0.308f, 0.308f }, { 8, 0.307f, 0.307f } };
const std::vector<Setting> change { { 1, 0.9f, 0.9f }, { 2, 0.0f, 0.0f }, { 8, 0.8f, 0.8f }, { 6, 1.0f, 1.0f } };

template <typename Sample>
void expectPluginEqualsDsp (SimdPath path)
{
    const ForcedSimdPath forced (path);
    std::string error;
    auto plugin = PluginInstance::load (VELARN_PLUGIN_PATH, error);
    ASSERT_NE (plugin, nullptr) << error;
    constexpr bool isDouble = std::is_same_v<Sample, double>;
    plugin->setSampleRate (static_cast<float> (sampleRate));
    plugin->setBlockSize (blockSize);
    plugin->setProcessPrecision (isDouble);
    plugin->resume();
    plugin->startProcess();

    VelarnDsp dsp (nullptr);
    dsp.prepare (sampleRate, blockSize, 2, 2);

    const auto left = drumHits (blockSize * numBlocks, sampleRate, 1);
    const auto right = drumHits (blockSize * numBlocks, sampleRate, 2);
    ChannelBuffers<Sample> in (2, blockSize), out (2, blockSize), direct (2, blockSize);

    for (int block = 0; block < numBlocks; ++block)
    {
        if (block == 0 || block == changeAtBlock)
            for (const auto& s : block == 0 ? snare : change)
            {
                plugin->setParameter (s.index, s.normalised);
                dsp.setParameter (s.index, s.raw);
            }
        for (int i = 0; i < blockSize; ++i)
        {
            direct.getChannel (0)[i] = in.getChannel (0)[i] = static_cast<Sample> (left[(size_t) (block * blockSize + i)]);
            direct.getChannel (1)[i] = in.getChannel (1)[i] = static_cast<Sample> (right[(size_t) (block * blockSize + i)]);
        }
        if constexpr (isDouble)
            plugin->processDoubleReplacing (in.get(), out.get(), blockSize);
        else
            plugin->processReplacing (in.get(), out.get(), blockSize);
        {
            const ScopedFloatingPointMode mode (processingMode);
            dsp.process (blockSize, direct.get(), direct.get());
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (out.getChannel (c)[i], direct.getChannel (c)[i])
                    << simdPathName (path) << " block " << block << " channel " << c << " sample " << i;
    }
    plugin->stopProcess();
    plugin->suspend();
}

TEST (PluginMatchesDsp, DoubleProcessingIsTheDspsOutput)
{
    for (const SimdPath path : supportedSimdPaths())
        expectPluginEqualsDsp<double> (path);
}

TEST (PluginMatchesDsp, FloatProcessingIsTheDspsOutput)
{
    for (const SimdPath path : supportedSimdPaths())
        expectPluginEqualsDsp<float> (path);
}

} // namespace
} // namespace TVL::test
