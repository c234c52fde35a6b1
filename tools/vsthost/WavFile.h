#pragma once

#include <string>
#include <vector>

#include "ChannelBuffers.h"

namespace TVL
{

// A RIFF WAVE file in memory as planar samples. Reads PCM of 16, 24 and 32
// bits and IEEE float of 32 and 64 bits (also in the extensible format);
// writes IEEE float of 32 or 64 bits.
class WavFile
{
public:
    double sampleRate = 44100.0;
    std::vector<std::vector<double>> channels;

    int getNumChannels() const { return (int) channels.size(); }
    int getNumFrames() const { return channels.empty() ? 0 : (int) channels.front().size(); }

    // False with a reason in error when the file is missing or not one we read.
    bool read (const std::string& path, std::string& error);
    bool write (const std::string& path, int bitsPerSample, std::string& error) const;

    // The file channel that feeds a plug-in input, or -1 for silence: inputs
    // beyond the file's channels get silence, except that a mono file feeds
    // both channels of a stereo input.
    int getSourceChannel (int input) const
    {
        if (input < getNumChannels())
            return input;
        return getNumChannels() == 1 && input == 1 ? 0 : -1;
    }

    // Fills count samples of every plug-in input from the frames that begin
    // at startFrame, wrapping around at the end of the file.
    template <typename Sample>
    void readInto (ChannelBuffers<Sample>& inputs, int startFrame, int count) const
    {
        const int numFrames = getNumFrames();
        for (int c = 0; c < inputs.getNumChannels(); ++c)
        {
            const int source = getSourceChannel (c);
            Sample* destination = inputs.getChannel (c);
            for (int i = 0; i < count; ++i)
                destination[i] = source >= 0 && numFrames > 0
                                     ? (Sample) channels[(size_t) source][(size_t) ((startFrame + i) % numFrames)]
                                     : Sample {};
        }
    }
};

} // namespace TVL
