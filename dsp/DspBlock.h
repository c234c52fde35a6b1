#pragma once

namespace TVL
{

// Slots of the smoothed values (VelarnDsp's currentValues and targetValues).
enum SmoothedSlot
{
    powerSlot = 0,
    toneRateSlot,
    attackGainSlot,
    sustainGainSlot,
    mixSlot,
    b0Slot,
    b1Slot,
    a1Slot,
    b2Slot,
    a2Slot,
    smoothedSlotCount
};

// The per-sample record that the first group's follower pass writes for the
// other passes: the smoothed values in their slots, then the tone sample;
// long enough for the widest registers' smoothed values.
constexpr int recordToneSlot = smoothedSlotCount;
constexpr int recordLength = 12;

// Samples per chunk: the passes go through a chunk at a time, their work
// buffers sized for it.
constexpr int chunkLength = 128;

// Everything that the processing of one block reads and writes: VelarnDsp's
// coefficients and state, and work buffers for one chunk. Plain data, so
// that every instruction set's file can take it (see LaneGroup.h).
template <typename Sample>
struct DspBlock
{
    int numSamples;
    int numChannels;   // 1 to 8
    const Sample* const* inputs;
    Sample* const* outputs;

    double envelopeAttackA, envelopeReleaseA, envelopeDriveA;
    double envelopeAttackB, envelopeReleaseB, envelopeDriveB;
    double fastEnvelopeAttack, fastEnvelopeRelease;
    double transientLeak, transientDrive;
    double* envelopeA;
    double* envelopeB;
    double* fastEnvelope;
    double* transient;
    double (*filterState)[2];

    double smoothingCoefficient;
    double* currentValues;
    const double* targetValues;
    double* tonePhase;
    double* toneState;
    double (*wrapTonePhase) (double);   // for a position still beyond the table after one wrap

    double meterDecay;
    double* meterLevel;

    // 2 * chunkLength input samples of a group; 3 * 2 * chunkLength tanh
    // arguments, then values; chunkLength records; chunkLength running peaks
    // of the channels before the last group.
    double* samples;
    double* gates;
    double* records;
    double* peaks;
};

} // namespace TVL
