/*
 * Runs a paced thread that pushes blocks through the plug-in in the one precision chosen at
 * construction. Other threads steer it only through atomics: one flag ends the loop, one switches
 * between input and silence, and a counter exposes progress. The read position and the buffers are
 * used by the audio thread alone while it runs.
 */
#include "AudioLoop.h"

#include <chrono>

namespace TVL
{

namespace
{
// Pace used when the sample rate gives none.
constexpr double fallbackSampleRate = 44100.0;
} // namespace

// The precision not in use gets buffers with zero channels, so only one pair allocates sample
// memory.
AudioLoop::AudioLoop (PluginInstance& pluginInstance, const WavFile& inputFile, int samplesPerBlock, bool processDouble)
    : instance (pluginInstance), input (inputFile), blockSize (samplesPerBlock), useDouble (processDouble),
      floatIn (processDouble ? 0 : pluginInstance.getEffect().numInputs, samplesPerBlock),
      floatOut (processDouble ? 0 : pluginInstance.getEffect().numOutputs, samplesPerBlock),
      doubleIn (processDouble ? pluginInstance.getEffect().numInputs : 0, samplesPerBlock),
      doubleOut (processDouble ? pluginInstance.getEffect().numOutputs : 0, samplesPerBlock) {}

AudioLoop::~AudioLoop()
{
    stop();
}

void AudioLoop::start()
{
    // The exchange makes a second start a no-op; assigning to a thread that is still joinable
    // would terminate the process.
    if (running.exchange (true))
        return;
    thread = std::thread ([this] { run(); });
}

void AudioLoop::stop()
{
    // The flag is cleared before joining, as the loop ends only when it sees it. The wait lasts at
    // most about one block, and a repeated stop finds nothing to join.
    running = false;
    if (thread.joinable())
        thread.join();
}

void AudioLoop::run()
{
    using Clock = std::chrono::steady_clock;
    const double sampleRate = instance.getSampleRate() > 0.0f ? instance.getSampleRate() : fallbackSampleRate;
    const auto blockDuration = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / sampleRate));
    auto nextBlock = Clock::now();

    while (running)
    {
        if (useDouble)
            processBlock (doubleIn, doubleOut);
        else
            processBlock (floatIn, floatOut);
        ++numBlocks;

        // Adding to the previous due time, not to the current time, keeps sleep errors from piling
        // up: 512 samples at 48000 Hz stay 10.67 ms apart on average. After a late block the next
        // ones run without sleeping until the schedule is met.
        nextBlock += blockDuration;
        std::this_thread::sleep_until (nextBlock);
    }
}

template <typename Sample>
void AudioLoop::processBlock (ChannelBuffers<Sample>& in, ChannelBuffers<Sample>& out)
{
    if (playing)
    {
        input.readInto (in, readPosition, blockSize);
        // Wraps at the end of the input: with 1000 frames and blocks of 512 the positions run 0,
        // 512, 24. An empty input keeps position 0 and avoids a modulo by zero.
        readPosition = input.getNumFrames() > 0 ? (readPosition + blockSize) % input.getNumFrames() : 0;
    }
    else
        in.clear();

    if constexpr (std::is_same_v<Sample, double>)
        instance.processDoubleReplacing (in.get(), out.get(), blockSize);
    else
        instance.processReplacing (in.get(), out.get(), blockSize);
}

} // namespace TVL
