/*
 * Owns one sample vector for each channel and a parallel array of raw pointers to them, so an
 * audio callback can pass the pointers on without allocating. Sizes are fixed at construction,
 * which is what keeps the pointers valid.
 */
#pragma once

#include <algorithm>
#include <vector>

namespace TVL
{

// Preallocated planar audio with the channel-pointer array that the VST 2
// processing calls take.
template <typename Sample>
class ChannelBuffers
{
public:
    // Negative counts become zero, and the samples start as silence.
    ChannelBuffers (int numChannels, int numSamples)
        : storage ((size_t) std::max (numChannels, 0), std::vector<Sample> ((size_t) std::max (numSamples, 0))),
          pointers (storage.size())
    {
        for (size_t c = 0; c < storage.size(); ++c)
            pointers[c] = storage[c].data();
    }

    Sample** get() { return pointers.data(); }
    Sample* getChannel (int channel) { return pointers[(size_t) channel]; }
    int getNumChannels() const { return (int) storage.size(); }
    int getNumSamples() const { return storage.empty() ? 0 : (int) storage.front().size(); }

    void clear()
    {
        for (auto& channel : storage)
            std::fill (channel.begin(), channel.end(), Sample {});
    }

private:
    std::vector<std::vector<Sample>> storage;
    std::vector<Sample*> pointers;
};

} // namespace TVL
