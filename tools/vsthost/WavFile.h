#pragma once

#include <string>
#include <vector>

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
};

} // namespace TVL
