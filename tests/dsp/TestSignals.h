#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace TVL::test
{

// A deterministic drum-like signal: a hit every 0.25 s (a decaying 180 Hz
// body plus decaying noise), different for each channel seed.
inline std::vector<double> drumHits (size_t numSamples, double sampleRate, uint32_t seed)
{
    std::vector<double> out (numSamples);
    uint32_t state = seed * 2654435761u + 12345u;
    const auto hitLength = static_cast<size_t> (0.25 * sampleRate);
    for (size_t i = 0; i < numSamples; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double> (state >> 8) / 8388608.0 - 1.0;
        const double t = static_cast<double> (i % hitLength) / sampleRate;
        out[i] = 0.8 * std::exp (-t * 18.0) * std::sin (2.0 * 3.141592653589793 * 180.0 * t)
               + 0.5 * std::exp (-t * 60.0) * noise;
    }
    return out;
}

} // namespace TVL::test
