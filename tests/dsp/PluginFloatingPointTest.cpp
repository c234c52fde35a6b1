// The built plug-in through our host, as a DAW drives it: every block runs
// with flush-to-zero and denormals-are-zero whatever mode the host's thread
// is in, and the host gets its own mode back after every block.
#include "ChannelBuffers.h"
#include "FloatingPointMode.h"
#include "PluginInstance.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace TVL::test
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The host's modes: subnormals kept, both flags, each flag alone.
const unsigned hostModes[] = { defaultMode, processingMode, defaultMode | flushToZero, defaultMode | denormalsAreZero };

template <typename Sample>
std::unique_ptr<PluginInstance> snarePlugin (bool bypassed = false)
{
    std::string error;
    auto plugin = PluginInstance::load (VELARN_PLUGIN_PATH, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin == nullptr)
        return plugin;
    plugin->setSampleRate (static_cast<float> (sampleRate));
    plugin->setBlockSize (blockSize);
    plugin->setProcessPrecision (std::is_same_v<Sample, double>);
    plugin->resume();
    plugin->startProcess();
    // "Snare", with "Filter" at "Scoop".
    const float snare[] = { 1.0f, 0.604f, 1.0f, 0.0f, 0.512f, 0.0f, 0.308f, 0.0f, 0.307f, 0.0f };
    for (int i = 0; i < 10; ++i)
        plugin->setParameter (i, snare[i]);
    if (bypassed)
        plugin->dispatch (effSetBypass, 0, 1);
    return plugin;
}

template <typename Sample>
void process (PluginInstance& plugin, ChannelBuffers<Sample>& in, ChannelBuffers<Sample>& out)
{
    if constexpr (std::is_same_v<Sample, double>)
        plugin.processDoubleReplacing (in.get(), out.get(), blockSize);
    else
        plugin.processReplacing (in.get(), out.get(), blockSize);
}

// The output's last second after one block of a drum hit and 30 s of
// silence, the host's thread in the given mode all along.
template <typename Sample>
std::vector<Sample> lastSecondAfterSilence (unsigned hostMode)
{
    auto plugin = snarePlugin<Sample>();
    if (plugin == nullptr)
        return {};
    const ScopedFloatingPointMode mode (hostMode);
    ChannelBuffers<Sample> in (2, blockSize), out (2, blockSize);
    const auto hit = drumHits (blockSize, sampleRate, 1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            in.getChannel (c)[i] = static_cast<Sample> (hit[static_cast<size_t> (i)]);

    const int blocks = static_cast<int> (30 * sampleRate) / blockSize;
    const int lastSecond = static_cast<int> (sampleRate) / blockSize;
    std::vector<Sample> tail;
    for (int b = 0; b < blocks; ++b)
    {
        process (*plugin, in, out);
        in.clear();
        if (b >= blocks - lastSecond)
            for (int c = 0; c < 2; ++c)
                tail.insert (tail.end(), out.getChannel (c), out.getChannel (c) + blockSize);
    }
    return tail;
}

// In float the output is silent. In double it cannot quite be: envelope A
// stops decaying once its step flushes to zero, at about 2e-305, and the
// tone that it gates leaves a few 1e-306; but no value is subnormal, so
// nothing slows down. The host's mode changes nothing.
TEST (PluginFloatingPoint, SilenceAfterAHitHoldsNoSubnormalOutput)
{
    for (const unsigned hostMode : hostModes)
    {
        const auto floats = lastSecondAfterSilence<float> (hostMode);
        ASSERT_FALSE (floats.empty());
        for (const float v : floats)
            ASSERT_EQ (v, 0.0f) << std::hex << hostMode;

        const auto doubles = lastSecondAfterSilence<double> (hostMode);
        ASSERT_FALSE (doubles.empty());
        for (const double v : doubles)
        {
            ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL) << v << " in host mode " << std::hex << hostMode;
            ASSERT_LT (std::fabs (v), 1e-300) << std::hex << hostMode;
        }
        EXPECT_EQ (doubles, lastSecondAfterSilence<double> (defaultMode)) << std::hex << hostMode;
    }
}

template <typename Sample>
void expectHostModeKept (bool bypassed)
{
    const auto signal = drumHits (blockSize * 8, sampleRate, 3);
    std::vector<Sample> firstOutput;
    for (const unsigned hostMode : hostModes)
    {
        auto plugin = snarePlugin<Sample> (bypassed);
        ASSERT_NE (plugin, nullptr);
        ChannelBuffers<Sample> in (2, blockSize), out (2, blockSize);
        std::vector<Sample> output;
        for (int b = 0; b < 8; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    in.getChannel (c)[i] = static_cast<Sample> (signal[static_cast<size_t> (b * blockSize + i)]);
            const ScopedFloatingPointMode mode (hostMode);
            process (*plugin, in, out);
            ASSERT_EQ (floatingPointMode(), hostMode) << (bypassed ? "bypassed" : "processed") << " block " << b;
            output.insert (output.end(), out.getChannel (0), out.getChannel (0) + blockSize);
        }
        if (firstOutput.empty())
            firstOutput = output;
        EXPECT_EQ (output, firstOutput) << "host mode " << std::hex << hostMode;
    }
}

TEST (PluginFloatingPoint, HostModeIsTheSameAfterEveryBlock)
{
    for (const bool bypassed : { false, true })
    {
        expectHostModeKept<float> (bypassed);
        expectHostModeKept<double> (bypassed);
    }
}

// The parameter hand-off runs in the host's mode, outside the block's
// flush-to-zero: a raw Attack just above 0, even a subnormal one, is a tiny
// value heard at -15 dB, not "off". A new sample rate forces the hand-off of
// every value, which is how such a value reaches the DSP at all.
TEST (PluginFloatingPoint, SubnormalAttackCountsAsTheNumberItIs)
{
    const auto signal = drumHits (blockSize * 8, sampleRate, 3);
    const auto render = [&signal] (float attack)
    {
        auto plugin = snarePlugin<float>();
        std::vector<float> output;
        if (plugin == nullptr)
            return output;
        plugin->setParameter (4, attack);
        plugin->suspend();
        plugin->setSampleRate (44100.0f);
        plugin->resume();
        ChannelBuffers<float> in (2, blockSize), out (2, blockSize);
        for (int b = 0; b < 8; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    in.getChannel (c)[i] = static_cast<float> (signal[static_cast<size_t> (b * blockSize + i)]);
            process (*plugin, in, out);
            output.insert (output.end(), out.getChannel (0), out.getChannel (0) + blockSize);
        }
        return output;
    };

    const auto subnormal = render (1.0e-40f);
    ASSERT_FALSE (subnormal.empty());
    EXPECT_EQ (subnormal, render (std::numeric_limits<float>::min()));
    EXPECT_NE (subnormal, render (0.0f));
}

} // namespace
} // namespace TVL::test
