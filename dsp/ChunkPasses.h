#pragma once

#include "DspBlock.h"
#include "SimdKernels.h"
#include "ToneTable.h"

namespace TVL
{

// The processing of a block, a chunk at a time, for each group of one or
// two channels in three passes: the envelope followers and the transient
// detector, with which the first group also runs the value smoothing and
// the tone for all channels (recursive chains that the processor overlaps);
// then the three tanh of every sample at once (independent evaluations, the
// bulk of the work); then the wet sum, biquad, crossfades and meter
// (recursive again). Each value is computed by exactly the per-sample
// formulas; only the order in which samples visit them changes.
//
// Set describes one instruction set's lane types: Single and Pair hold one
// and two channels, Quad two followers of two channels, Smoothed the
// smoothed values (the start of a record, as many as its registers hold);
// Set::twice puts a group next to itself; Set::tanhInPlace is its tanh
// batch. These are templates over them only, compiled by each instruction
// set's file (see LaneGroup.h), which is why this header includes no library
// header either.

template <typename Lanes, typename Sample>
Lanes samplesAt (const Sample* const* channels, int s)
{
    double v[Lanes::width];
    for (int k = 0; k < Lanes::width; ++k)
        v[k] = static_cast<double> (channels[k][s]);
    return Lanes::load (v);
}

template <typename Lanes>
Lanes filterWords (const double (*state)[2], int word)
{
    double v[Lanes::width];
    for (int k = 0; k < Lanes::width; ++k)
        v[k] = state[k][word];
    return Lanes::load (v);
}

template <typename Lanes>
void storeFilterWords (double (*state)[2], int word, const Lanes& words)
{
    double v[Lanes::width];
    words.store (v);
    for (int k = 0; k < Lanes::width; ++k)
        state[k][word] = v[k];
}

// Two values, one for each half of a group that Set::twice made.
template <typename Followers>
Followers halves (double first, double second)
{
    constexpr int half = Followers::width / 2;
    double v[Followers::width];
    for (int k = 0; k < half; ++k)
    {
        v[k] = first;
        v[half + k] = second;
    }
    return Followers::load (v);
}

// The envelope followers and the transient detector of a group, into the
// tanh arguments: per sample gate A and gate B of the group's channels side
// by side, then after all of those the transients; and the input samples
// as doubles for the output pass. The first group also
// runs the ten smoothing updates of every sample and reads the tone at each
// sample's position, into the records: recursive chains of their own, which
// the processor overlaps with the followers'.
template <typename Set, typename Lanes, typename Followers, bool withSmoothing, typename Sample>
void followerPass (const DspBlock<Sample>& b, int c, int offset, int length)
{
    using Smoothed = typename Set::Smoothed;
    static_assert (Smoothed::width >= smoothedSlotCount && Smoothed::width <= recordLength);
    constexpr int w = Lanes::width;
    const Sample* in[w];
    for (int k = 0; k < w; ++k)
        in[k] = b.inputs[c + k] + offset;

    double values[recordLength] = {};
    double targets[recordLength] = {};
    for (int i = 0; i < smoothedSlotCount; ++i)
    {
        values[i] = b.currentValues[i];
        targets[i] = b.targetValues[i];
    }
    Smoothed smoothed = Smoothed::load (values);
    const Smoothed target = Smoothed::load (targets);
    const Smoothed smoothing (b.smoothingCoefficient);
    constexpr double tableLength = static_cast<double> (toneTableSize);
    double phase = b.tonePhase[0];
    double previousTone = b.toneState[0];
    double* const records = b.records;

    const Followers attack = halves<Followers> (b.envelopeAttackA, b.envelopeAttackB);
    const Followers release = halves<Followers> (b.envelopeReleaseA, b.envelopeReleaseB);
    const Followers drive = halves<Followers> (b.envelopeDriveA, b.envelopeDriveB);
    const Lanes fastAttack (b.fastEnvelopeAttack), fastRelease (b.fastEnvelopeRelease);
    const Lanes leak (b.transientLeak), transientDrive (b.transientDrive);
    const Lanes zero (0.0);
    double start[2 * w];
    for (int k = 0; k < w; ++k)
    {
        start[k] = b.envelopeA[c + k];
        start[w + k] = b.envelopeB[c + k];
    }
    Followers envelopes = Followers::load (start);
    Lanes fast = Lanes::load (b.fastEnvelope + c);
    Lanes trans = Lanes::load (b.transient + c);
    double* const gates = b.gates;
    double* const transientGates = b.gates + 2 * w * length;

    for (int s = 0; s < length; ++s)
    {
        if constexpr (withSmoothing)
        {
            double* const record = records + s * recordLength;
            smoothed = smoothed + (target - smoothed) * smoothing;
            smoothed.store (record);

            // Table read with first-order allpass-style interpolation, then
            // the advance by this sample's smoothed rate.
            const int index = static_cast<int> (phase);
            const int next = index >= toneTableSize - 1 ? 0 : index + 1;
            const double fraction = phase - index;
            const double weight = 2.0 * fraction / (1.0 + fraction);
            const double tone = toneTable[index] + weight * (toneTable[next] - previousTone);
            previousTone = tone;
            record[recordToneSlot] = tone;
            phase = phase + record[toneRateSlot];
            if (phase >= tableLength)
                phase = phase - tableLength;
            if (! (phase < tableLength))
                phase = b.wrapTonePhase (phase);
        }

        // a - e > 0 exactly when a > e (also for infinities and NaN), and
        // the comparison need not wait for the subtraction.
        const Lanes x = samplesAt<Lanes> (in, s);
        x.store (b.samples + s * w);
        const Lanes a = absOf (x);
        const Followers both = Set::twice (a);
        envelopes = envelopes + (both - envelopes) * whenGreater (both, envelopes, attack, release);
        (envelopes * drive).store (gates + s * 2 * w);

        const Lanes old = fast;
        fast = old + (a - old) * whenGreater (a, old, fastAttack, fastRelease);
        trans = (fast - old + trans) * leak;
        // max (tanh (v), 0) is tanh (max (v, 0)) to the bit, -0 and NaN
        // included; the transient is negative about half the time, and the
        // tanh of a zero costs next to nothing.
        maxOf (trans * transientDrive, zero).store (transientGates + s * w);
    }

    if constexpr (withSmoothing)
    {
        // From the last record rather than from the registers: a store of the
        // group into a local array would keep its running values in memory
        // all along.
        const double* const last = records + (length - 1) * recordLength;
        for (int i = 0; i < smoothedSlotCount; ++i)
            b.currentValues[i] = last[i];

        // All channels are reset together and advance by the same rate, so
        // every channel carries the same tone.
        for (int channel = 0; channel < b.numChannels; ++channel)
        {
            b.tonePhase[channel] = phase;
            b.toneState[channel] = previousTone;
        }
    }
    envelopes.store (start);
    for (int k = 0; k < w; ++k)
    {
        b.envelopeA[c + k] = start[k];
        b.envelopeB[c + k] = start[w + k];
    }
    fast.store (b.fastEnvelope + c);
    trans.store (b.transient + c);
}

// The wet sum, the biquad and the crossfades, written over the input (which
// the follower pass has read before, so working in place is safe); the
// output peaks join those of the groups before (first: none), and the last
// group folds them into the meter level.
template <typename Lanes, typename Sample>
void outputPass (const DspBlock<Sample>& b, int c, int offset, int length, bool first, double* level)
{
    constexpr int w = Lanes::width;
    Sample* out[w];
    for (int k = 0; k < w; ++k)
        out[k] = b.outputs[c + k] + offset;
    const double* const samples = b.samples;
    const double* const gates = b.gates;
    const double* const transientGates = b.gates + 2 * w * length;

    const double* const records = b.records;
    double* const peaks = b.peaks;
    const double meterDecay = b.meterDecay;

    Lanes s1 = filterWords<Lanes> (b.filterState + c, 0);
    Lanes s2 = filterWords<Lanes> (b.filterState + c, 1);
    double meter = level != nullptr ? *level : 0.0;

    for (int s = 0; s < length; ++s)
    {
        const double* const record = records + s * recordLength;
        const Lanes x = Lanes::load (samples + s * w);
        const Lanes t = Lanes::load (transientGates + s * w);
        const Lanes gA = Lanes::load (gates + s * 2 * w);
        const Lanes gB = Lanes::load (gates + s * 2 * w + w);
        const Lanes wet = t * x * Lanes (record[attackGainSlot])
                          + (Lanes (record[recordToneSlot]) * gA + x * gB) * Lanes (record[sustainGainSlot]);

        // Transposed direct form II.
        const Lanes y = Lanes (record[b0Slot]) * wet + s1;
        s1 = Lanes (record[b1Slot]) * wet - Lanes (record[a1Slot]) * y + s2;
        s2 = Lanes (record[b2Slot]) * wet - Lanes (record[a2Slot]) * y;

        const Lanes mixed = x + Lanes (record[mixSlot]) * (y - x);
        const Lanes result = x + Lanes (record[powerSlot]) * (mixed - x);

        double results[w], magnitudes[w];
        result.store (results);
        absOf (result).store (magnitudes);
        double peak = first ? 0.0 : peaks[s];
        for (int k = 0; k < w; ++k)
        {
            out[k][s] = static_cast<Sample> (results[k]);
            peak = peak < magnitudes[k] ? magnitudes[k] : peak;
        }

        if (level != nullptr)
        {
            const double decayed = meter * meterDecay;
            meter = peak < decayed ? decayed : peak;
        }
        else
        {
            peaks[s] = peak;
        }
    }

    storeFilterWords (b.filterState + c, 0, s1);
    storeFilterWords (b.filterState + c, 1, s2);
    if (level != nullptr)
        *level = meter;
}

template <typename Set, typename Lanes, typename Followers, typename Sample>
void processGroup (const DspBlock<Sample>& b, int c, int offset, int length, double* level)
{
    if (c == 0)
        followerPass<Set, Lanes, Followers, true> (b, c, offset, length);
    else
        followerPass<Set, Lanes, Followers, false> (b, c, offset, length);
    Set::tanhInPlace (b.gates, 3 * Lanes::width * length);
    outputPass<Lanes> (b, c, offset, length, c == 0, level);
}

template <typename Set, typename Sample>
void processBlock (const DspBlock<Sample>& b)
{
    double level = *b.meterLevel;
    for (int offset = 0; offset < b.numSamples; offset += chunkLength)
    {
        const int length = b.numSamples - offset < chunkLength ? b.numSamples - offset : chunkLength;
        for (int c = 0; c < b.numChannels; c += 2)
        {
            double* const meter = c + 2 >= b.numChannels ? &level : nullptr;
            if (c + 1 < b.numChannels)
                processGroup<Set, typename Set::Pair, typename Set::Quad> (b, c, offset, length, meter);
            else
                processGroup<Set, typename Set::Single, typename Set::Pair> (b, c, offset, length, meter);
        }
    }
    *b.meterLevel = level;
}

template <typename Set>
constexpr SimdKernels simdKernelsOf()
{
    return { Set::tanhInPlace, processBlock<Set, float>, processBlock<Set, double> };
}

} // namespace TVL
