// Velarn audibly shapes a drum hit, rendered through the built plug-in.
#include "HostTestSupport.h"

namespace TVL::HostTest
{
namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
constexpr int hitPeriod = 22050;   // a hit every half second
constexpr int numFrames = hitPeriod * 4;
constexpr double hitDecayPerSecond = 150.0;   // a short hit, like a snare

struct Setting
{
    const char* name;
    float value;
};

// Renders the hits through Velarn in stereo with these settings, in float or
// double, and returns the left output.
std::vector<double> render (const std::vector<Setting>& settings, bool useDouble)
{
    auto velarn = loadOrFail (velarnPath);
    if (velarn == nullptr)
        return {};
    velarn->setSampleRate ((float) sampleRate);
    velarn->setBlockSize (blockSize);
    velarn->setProcessPrecision (useDouble);
    velarn->resume();
    velarn->startProcess();
    for (const auto& setting : settings)
    {
        const int index = velarn->findParameter (setting.name);
        EXPECT_GE (index, 0) << setting.name;
        velarn->setParameter (index, setting.value);
    }

    const auto hits = drumHits (numFrames, sampleRate, hitPeriod, hitDecayPerSecond);
    std::vector<double> left;
    ChannelBuffers<float> in (2, blockSize), out (2, blockSize);
    ChannelBuffers<double> inD (2, blockSize), outD (2, blockSize);
    for (int start = 0; start < numFrames; start += blockSize)
    {
        const int count = std::min (blockSize, numFrames - start);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
                inD.getChannel (c)[i] = in.getChannel (c)[i] = (float) hits[(size_t) (start + i)];
        if (useDouble)
            velarn->processDoubleReplacing (inD.get(), outD.get(), count);
        else
            velarn->processReplacing (in.get(), out.get(), count);
        for (int i = 0; i < count; ++i)
            left.push_back (useDouble ? outD.getChannel (0)[i] : out.getChannel (0)[i]);
    }
    return left;
}

// Energy between from and to seconds after each hit but the first, whose
// envelopes start from rest.
double energyAfterHits (const std::vector<double>& samples, double from, double to)
{
    double energy = 0.0;
    for (int hit = hitPeriod; hit + hitPeriod <= (int) samples.size(); hit += hitPeriod)
        for (int i = hit + (int) (from * sampleRate); i < hit + (int) (to * sampleRate); ++i)
            energy += samples[(size_t) i] * samples[(size_t) i];
    return energy;
}

// The share of each hit's energy that comes later than this.
double shareAfter (const std::vector<double>& samples, double seconds)
{
    return energyAfterHits (samples, seconds, 0.5) / energyAfterHits (samples, 0.0, 0.5);
}
} // namespace

TEST (VelarnSound, AttackAddsPunchAndSustainLengthensTheTail)
{
    for (const bool useDouble : { false, true })
    {
        SCOPED_TRACE (useDouble ? "double" : "float");
        const auto dry = render ({}, useDouble);
        const auto attack = render ({ { "Attack", 1.0f }, { "Mix", 0.5f } }, useDouble);
        const auto sustain = render ({ { "Sustain", 1.0f }, { "Mix", 0.5f } }, useDouble);
        ASSERT_EQ (dry.size(), (size_t) numFrames);

        // The first milliseconds of each hit come out louder with Attack up.
        EXPECT_GT (energyAfterHits (attack, 0.0, 0.005), energyAfterHits (dry, 0.0, 0.005) * 1.5);

        // With Sustain up, far more of each hit's energy comes after 30 ms,
        // where the short hit itself has all but died away.
        EXPECT_GT (shareAfter (sustain, 0.03), shareAfter (dry, 0.03) * 10.0);
    }
}

} // namespace TVL::HostTest
