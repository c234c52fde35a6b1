#pragma once

#include <atomic>
#include <thread>

#include "ChannelBuffers.h"
#include "PluginInstance.h"
#include "WavFile.h"

namespace TVL
{

// An audio thread as a DAW runs one: processes block after block through the
// plug-in at the pace of real time, feeding it a looped input (or silence
// while not playing) and discarding the output.
class AudioLoop
{
public:
    AudioLoop (PluginInstance& instance, const WavFile& input, int blockSize, bool useDouble);
    ~AudioLoop();
    AudioLoop (const AudioLoop&) = delete;
    AudioLoop& operator= (const AudioLoop&) = delete;

    void start();
    void stop();

    // While not playing the plug-in gets silence.
    void setPlaying (bool shouldPlay) { playing = shouldPlay; }
    long long getNumBlocks() const { return numBlocks; }

private:
    void run();
    template <typename Sample>
    void processBlock (ChannelBuffers<Sample>& in, ChannelBuffers<Sample>& out);

    PluginInstance& instance;
    const WavFile& input;
    const int blockSize;
    const bool useDouble;

    ChannelBuffers<float> floatIn, floatOut;
    ChannelBuffers<double> doubleIn, doubleOut;
    int readPosition = 0;

    std::thread thread;
    std::atomic<bool> running { false };
    std::atomic<bool> playing { true };
    std::atomic<long long> numBlocks { 0 };
};

} // namespace TVL
