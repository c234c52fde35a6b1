#pragma once

#include "GroupChunk.h"
#include "SimdKernels.h"
#include "ToneTable.h"

namespace TVL
{

// The processing of one channel group over one chunk in three passes: the
// envelope followers and transient detector, the value smoothing and the
// tone (recursive chains, independent of each other); then the three tanh of
// every sample at once (independent evaluations, the bulk of the work); then
// the wet sum, biquad, crossfades and meter (recursive again). Each value is
// computed by exactly the per-sample formulas; only the order in which
// samples visit them changes.
//
// Lanes holds the group's channels, one or two; Smoothed the record length
// of values. Templates over them only, compiled by each instruction set's
// file (see LaneGroup.h), which is why this header includes no library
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

template <typename Lanes, typename Smoothed, typename Sample>
void followerPass (const GroupChunk<Sample>& g)
{
    constexpr int w = Lanes::width;
    const Sample* in[w];
    for (int k = 0; k < w; ++k)
        in[k] = g.in[k];

    double values[recordLength] = {};
    double targets[recordLength] = {};
    for (int i = 0; i < smoothedSlotCount; ++i)
    {
        values[i] = g.currentValues[i];
        targets[i] = g.targetValues[i];
    }
    Smoothed smoothed = Smoothed::load (values);
    const Smoothed target = Smoothed::load (targets);
    const Smoothed smoothing (g.smoothingCoefficient);

    constexpr double tableLength = static_cast<double> (toneTableSize);
    double phase = *g.tonePhase;
    double previousTone = *g.toneState;

    const Lanes attackA (g.envelopeAttackA), releaseA (g.envelopeReleaseA), driveA (g.envelopeDriveA);
    const Lanes attackB (g.envelopeAttackB), releaseB (g.envelopeReleaseB), driveB (g.envelopeDriveB);
    const Lanes fastAttack (g.fastEnvelopeAttack), fastRelease (g.fastEnvelopeRelease);
    const Lanes leak (g.transientLeak), drive (g.transientDrive);
    Lanes envA = Lanes::load (g.envelopeA);
    Lanes envB = Lanes::load (g.envelopeB);
    Lanes fast = Lanes::load (g.fastEnvelope);
    Lanes trans = Lanes::load (g.transient);
    double* const gateA = g.gates;
    double* const gateB = g.gates + g.length * w;
    double* const transientGate = g.gates + 2 * g.length * w;

    for (int s = 0; s < g.length; ++s)
    {
        double* const record = g.records + s * recordLength;
        smoothed = smoothed + (target - smoothed) * smoothing;
        smoothed.store (record);

        // Table read with first-order allpass-style interpolation, then the
        // advance by this sample's smoothed rate.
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
            phase = g.wrapTonePhase (phase);

        // a - e > 0 exactly when a > e (also for infinities and NaN), and
        // the comparison need not wait for the subtraction.
        const Lanes a = absOf (samplesAt<Lanes> (in, s));
        envA = envA + (a - envA) * whenGreater (a, envA, attackA, releaseA);
        envB = envB + (a - envB) * whenGreater (a, envB, attackB, releaseB);
        const Lanes old = fast;
        fast = old + (a - old) * whenGreater (a, old, fastAttack, fastRelease);
        trans = (fast - old + trans) * leak;
        (envA * driveA).store (gateA + s * w);
        (envB * driveB).store (gateB + s * w);
        (trans * drive).store (transientGate + s * w);
    }

    smoothed.store (values);
    for (int i = 0; i < smoothedSlotCount; ++i)
        g.currentValues[i] = values[i];
    *g.tonePhase = phase;
    *g.toneState = previousTone;
    envA.store (g.envelopeA);
    envB.store (g.envelopeB);
    fast.store (g.fastEnvelope);
    trans.store (g.transient);
}

template <typename Lanes, typename Sample>
void outputPass (const GroupChunk<Sample>& g)
{
    constexpr int w = Lanes::width;
    const Sample* in[w];
    Sample* out[w];
    for (int k = 0; k < w; ++k)
    {
        in[k] = g.in[k];
        out[k] = g.out[k];
    }
    const double* const gateA = g.gates;
    const double* const gateB = g.gates + g.length * w;
    const double* const transientGate = g.gates + 2 * g.length * w;

    const Lanes zero (0.0);
    Lanes s1 = filterWords<Lanes> (g.filterState, 0);
    Lanes s2 = filterWords<Lanes> (g.filterState, 1);
    double level = g.meterLevel != nullptr ? *g.meterLevel : 0.0;

    for (int s = 0; s < g.length; ++s)
    {
        const double* const record = g.records + s * recordLength;
        const Lanes x = samplesAt<Lanes> (in, s);
        const Lanes t = maxOf (Lanes::load (transientGate + s * w), zero);
        const Lanes wet = t * x * Lanes (record[attackGainSlot])
                          + (Lanes (record[recordToneSlot]) * Lanes::load (gateA + s * w) + x * Lanes::load (gateB + s * w))
                                * Lanes (record[sustainGainSlot]);

        // Transposed direct form II.
        const Lanes y = Lanes (record[b0Slot]) * wet + s1;
        s1 = Lanes (record[b1Slot]) * wet - Lanes (record[a1Slot]) * y + s2;
        s2 = Lanes (record[b2Slot]) * wet - Lanes (record[a2Slot]) * y;

        const Lanes mixed = x + Lanes (record[mixSlot]) * (y - x);
        const Lanes result = x + Lanes (record[powerSlot]) * (mixed - x);

        double results[w], magnitudes[w];
        result.store (results);
        absOf (result).store (magnitudes);
        double peak = g.peaks[s];
        for (int k = 0; k < w; ++k)
        {
            out[k][s] = static_cast<Sample> (results[k]);
            peak = peak < magnitudes[k] ? magnitudes[k] : peak;
        }

        if (g.meterLevel != nullptr)
        {
            const double decayed = level * g.meterDecay;
            level = peak < decayed ? decayed : peak;
        }
        else
        {
            g.peaks[s] = peak;
        }
    }

    storeFilterWords (g.filterState, 0, s1);
    storeFilterWords (g.filterState, 1, s2);
    if (g.meterLevel != nullptr)
        *g.meterLevel = level;
}

template <typename Lanes, typename Smoothed, void (*tanhBatch) (double*, int), typename Sample>
void processGroup (const GroupChunk<Sample>& g)
{
    followerPass<Lanes, Smoothed> (g);
    tanhBatch (g.gates, 3 * g.length * Lanes::width);
    outputPass<Lanes> (g);
}

// One instruction set's table: Single and Pair are its lane types for one
// and two channels, Smoothed its type for a record of values.
template <typename Single, typename Pair, typename Smoothed, void (*tanhBatch) (double*, int)>
constexpr SimdKernels simdKernelsOf()
{
    return { tanhBatch,
             { processGroup<Single, Smoothed, tanhBatch, float>, processGroup<Pair, Smoothed, tanhBatch, float> },
             { processGroup<Single, Smoothed, tanhBatch, double>, processGroup<Pair, Smoothed, tanhBatch, double> } };
}

} // namespace TVL
