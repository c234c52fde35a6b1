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

// The per-sample record that the follower pass writes and the output pass
// reads: the smoothed values in their slots, then the tone sample; padded to
// a length that every register width divides.
constexpr int recordToneSlot = smoothedSlotCount;
constexpr int recordLength = 12;

// Samples per chunk: the passes go through a chunk at a time, their work
// buffers sized for it.
constexpr int chunkLength = 128;

// Everything that the passes over one chunk of one channel group (one
// channel or two neighbouring ones) read and write. Plain data, so that
// every instruction set's file can take it (see LaneGroup.h). Per-channel
// state pointers point at the group's first channel.
template <typename Sample>
struct GroupChunk
{
    int length;
    const Sample* in[2];
    Sample* out[2];

    double envelopeAttackA, envelopeReleaseA, envelopeDriveA;
    double envelopeAttackB, envelopeReleaseB, envelopeDriveB;
    double fastEnvelopeAttack, fastEnvelopeRelease;
    double transientLeak, transientDrive;
    double* envelopeA;
    double* envelopeB;
    double* fastEnvelope;
    double* transient;
    double (*filterState)[2];

    // Shared by all channels: the smoothing, the tone read position and the
    // previous tone sample, left as one pass over the chunk leaves them.
    double smoothingCoefficient;
    double* currentValues;
    const double* targetValues;
    double* tonePhase;
    double* toneState;
    double (*wrapTonePhase) (double);   // for a position still beyond the table after one wrap

    // The running peak of each sample over the groups before this one; the
    // last group folds it into the meter level instead.
    double* peaks;
    double meterDecay;
    double* meterLevel;   // null unless this is the last group

    // Work buffers: 3 * length * channels tanh arguments (gate A, gate B,
    // transient), then values; length records.
    double* gates;
    double* records;
};

} // namespace TVL
