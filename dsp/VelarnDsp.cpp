#include "VelarnDsp.h"

#include "BiquadDesign.h"
#include "DspMath.h"
#include "TanhBatch.h"
#include "ToneTable.h"
#include "VelarnParameterId.h"

#include <algorithm>
#include <cmath>

namespace TVL
{

namespace
{

// Slots of currentValues / targetValues.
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
static_assert (smoothedSlotCount == VelarnDsp::smoothedCount);

constexpr double smoothingTime = 0.05;
constexpr double meterDecayTime = 0.2;
constexpr double fastEnvelopeAttackTime = 0.00075;
constexpr double fastEnvelopeReleaseTime = 0.1;
constexpr double transientLeakTime = 0.015;
constexpr double transientDriveGain = 5.623413251903491;    // +15 dB
constexpr double envelopeAttackTimeA = 0.015;
constexpr double envelopeReleaseTimeA = 0.02;
// Envelope B opens as fast as envelope A, so the gated input and the tone
// of the sustain part rise together; only its release is slower.
constexpr double envelopeAttackTimeB = 0.015;
constexpr double envelopeReleaseTimeB = 0.04;
constexpr double envelopeDriveGainA = 3.981071705534973;    // about +12 dB
constexpr double envelopeDriveGainB = 3.1622776601683795;   // +10 dB

// Tone rate in table entries per output sample:
// (toneReferenceRate / fs) * 2^octaves * baseToneRate, so the pitch does not
// depend on the sample rate.
constexpr double toneReferenceRate = 44100.0;
constexpr double baseToneRate = 0.0625;
constexpr float tuneSteps = 97.0f;
constexpr float highestSemitone = 96.0f;   // s = 97 plays like 96

// A sample rate that is not a positive number designs as this one, so that
// every coefficient stays finite.
constexpr double fallbackSampleRate = 44100.0;

constexpr double meterFloor = 2.220446049250313e-16;
constexpr double meterRangeDb = 60.0;

constexpr int defaultFilterChoice = 3;   // "Scoop"
constexpr int filterChoiceCount = 4;
constexpr double filterCentreFrequency = 1000.0;
constexpr double filterCentreOmegaScale = 6283.185307179586;   // 2 pi * 1000
constexpr double twoPi = 6.283185307179586;
constexpr double nyquistMargin = 0.995;

// Samples per chunk: the per-sample peaks of all channel groups of a chunk
// meet in a stack buffer of this length before they reach the meter.
constexpr int chunkLength = 128;

// Share of the remaining distance that a one-pole follower with time
// constant t covers in one sample.
double rise (double t, double fs) { return 1.0 - std::exp (-1.0 / (t * fs)); }

// Factor by which a value decays in one sample with time constant t.
double fall (double t, double fs) { return std::exp (-1.0 / (t * fs)); }

// Level in dB relative to gain 1 as a linear factor: 10^(dB / 20).
double decibelsToGain (double decibels) { return std::pow (10.0, decibels * 0.05); }

// Keeps the read position inside the table when the tone rate is at least
// one table length per sample (sample rates below about 510 Hz).
double wrapTonePhase (double p)
{
    const double wrapped = std::fmod (p, static_cast<double> (toneTableSize));
    return wrapped >= 0.0 && wrapped < toneTableSize ? wrapped : 0.0;
}

// Channel access for one lane (a double) or two neighbouring channels (a
// DoublePair): load and store samples and per-channel state.
template <typename Lanes>
struct ChannelLanes;

template <>
struct ChannelLanes<double>
{
    static constexpr int width = 1;

    static double gather (const double* state, int c) { return state[c]; }
    static void scatter (double* state, int c, double v) { state[c] = v; }
    static double gatherWord (const double (*state)[2], int c, int word) { return state[c][word]; }
    static void scatterWord (double (*state)[2], int c, int word, double v) { state[c][word] = v; }

    template <typename Sample>
    static double load (const Sample* const* channels, int i) { return static_cast<double> (channels[0][i]); }

    template <typename Sample>
    static void store (Sample* const* channels, int i, double v) { channels[0][i] = static_cast<Sample> (v); }

    static double get (const double* p) { return *p; }
    static void put (double* p, double v) { *p = v; }

    static double accumulatePeak (double peak, double magnitude) { return maxOf (peak, magnitude); }
};

template <>
struct ChannelLanes<DoublePair>
{
    static constexpr int width = 2;

    static DoublePair gather (const double* state, int c) { return { state[c], state[c + 1] }; }
    static void scatter (double* state, int c, DoublePair v) { state[c] = v.lane0(); state[c + 1] = v.lane1(); }

    static DoublePair gatherWord (const double (*state)[2], int c, int word) { return { state[c][word], state[c + 1][word] }; }

    static void scatterWord (double (*state)[2], int c, int word, DoublePair v)
    {
        state[c][word] = v.lane0();
        state[c + 1][word] = v.lane1();
    }

    template <typename Sample>
    static DoublePair load (const Sample* const* channels, int i)
    {
        return { static_cast<double> (channels[0][i]), static_cast<double> (channels[1][i]) };
    }

    template <typename Sample>
    static void store (Sample* const* channels, int i, DoublePair v)
    {
        channels[0][i] = static_cast<Sample> (v.lane0());
        channels[1][i] = static_cast<Sample> (v.lane1());
    }

    static DoublePair get (const double* p) { return DoublePair::load (p); }
    static void put (double* p, DoublePair v) { v.store (p); }

    static double accumulatePeak (double peak, DoublePair magnitude)
    {
        return maxOf (maxOf (peak, magnitude.lane0()), magnitude.lane1());
    }
};

} // namespace

VelarnDsp::VelarnDsp (BaseProcessor* owner) : BaseDsp (owner)
{
    targetValues[powerSlot] = 1.0;
    updateFilter (static_cast<float> (defaultFilterChoice), 0.0f);
}

double VelarnDsp::designSampleRate() const
{
    return sampleRate > 0.0 ? sampleRate : fallbackSampleRate;
}

int VelarnDsp::activeChannels() const
{
    return std::clamp (std::min (numInputs, numOutputs), 0, maxChannels);
}

void VelarnDsp::prepare (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs)
{
    const bool changed = !(newSampleRate == sampleRate) || newNumInputs != numInputs
                         || newNumOutputs != numOutputs || newBlockSize != blockSize;
    if (changed)
    {
        sampleRate = newSampleRate;
        blockSize = newBlockSize;
        numInputs = newNumInputs;
        numOutputs = newNumOutputs;

        const double fs = designSampleRate();
        smoothingCoefficient = rise (smoothingTime, fs);
        numSmoothed = smoothedSlotCount;
        meterDecay = fall (meterDecayTime, fs);
        fastEnvelopeAttack = rise (fastEnvelopeAttackTime, fs);
        fastEnvelopeRelease = rise (fastEnvelopeReleaseTime, fs);
        transientLeak = fall (transientLeakTime, fs);
        transientDrive = transientDriveGain;
        envelopeAttackA = rise (envelopeAttackTimeA, fs);
        envelopeReleaseA = rise (envelopeReleaseTimeA, fs);
        envelopeReleaseB = rise (envelopeReleaseTimeB, fs);
        envelopeDriveA = envelopeDriveGainA;
        envelopeDriveB = envelopeDriveGainB;
        envelopeAttackB = rise (envelopeAttackTimeB, fs);

        powerOn.store (true, std::memory_order_relaxed);
        targetValues[powerSlot] = 1.0;
        targetValues[toneRateSlot] = (toneReferenceRate / fs) * baseToneRate;
        updateFilter (static_cast<float> (defaultFilterChoice), 0.0f);
        attackValue = attackMuteValue = sustainValue = sustainMuteValue = mixValue = dryMuteValue = 0.0f;
        targetValues[attackGainSlot] = 0.0;
        targetValues[sustainGainSlot] = 0.0;
        targetValues[mixSlot] = 0.0;
    }

    for (int i = 0; i < numSmoothed; ++i)
        currentValues[i] = targetValues[i];

    for (int c = 0; c < activeChannels(); ++c)
    {
        filterState[c][0] = filterState[c][1] = 0.0;
        fastEnvelope[c] = transient[c] = toneState[c] = 0.0;
        envelopeA[c] = envelopeB[c] = tonePhase[c] = 0.0;
    }

    meterLevel.store (0.0, std::memory_order_relaxed);
}

double VelarnDsp::attackGain() const
{
    if (attackMuteValue >= 0.5f || attackValue == 0.0f)
        return 0.0;
    return decibelsToGain (static_cast<double> (attackValue) * 27.0 - 15.0);
}

double VelarnDsp::sustainGain() const
{
    if (sustainMuteValue >= 0.5f || sustainValue == 0.0f)
        return 0.0;
    return decibelsToGain (static_cast<double> (sustainValue) * 24.0 - 24.0);
}

void VelarnDsp::setParameter (int index, float value)
{
    switch (static_cast<VelarnParameterId> (index))
    {
        case VelarnParameterId::Power:
            powerOn.store (value > 0.5f, std::memory_order_relaxed);
            targetValues[powerSlot] = value > 0.5f ? 1.0 : 0.0;
            break;
        case VelarnParameterId::Tune:
        {
            // 2^octaves with octaves = s / 12, read from the ratios of the
            // 97 reachable semitones; a value that is not a number plays
            // semitone 0.
            const float semitone = std::round (value * tuneSteps);
            const int step = semitone > highestSemitone ? semitoneCount - 1
                           : semitone >= 0.0f        ? static_cast<int> (semitone)
                                                     : 0;
            targetValues[toneRateSlot] = (toneReferenceRate / designSampleRate()) * (semitoneRatios[step] * baseToneRate);
            break;
        }
        case VelarnParameterId::Filter:
            updateFilter (value, filterBypassValue);
            break;
        case VelarnParameterId::FilterBypass:
            updateFilter (filterValue, value);
            break;
        case VelarnParameterId::Attack:
            attackValue = value;
            targetValues[attackGainSlot] = attackGain();
            break;
        case VelarnParameterId::AttackMute:
            attackMuteValue = value;
            targetValues[attackGainSlot] = attackGain();
            break;
        case VelarnParameterId::Sustain:
            sustainValue = value;
            targetValues[sustainGainSlot] = sustainGain();
            break;
        case VelarnParameterId::SustainMute:
            sustainMuteValue = value;
            targetValues[sustainGainSlot] = sustainGain();
            break;
        case VelarnParameterId::Mix:
            mixValue = value;
            targetValues[mixSlot] = static_cast<double> (dryMuteValue >= 0.5f ? 1.0f : mixValue);
            break;
        case VelarnParameterId::DryMute:
            dryMuteValue = value;
            targetValues[mixSlot] = static_cast<double> (dryMuteValue >= 0.5f ? 1.0f : mixValue);
            break;
        default:
            break;
    }
}

void VelarnDsp::updateFilter (float newFilterValue, float bypassValue)
{
    static constexpr FilterType filterTypeTable[filterChoiceCount] = {
        FilterType::lowPass, FilterType::bandPass, FilterType::highPass, FilterType::peak
    };
    static constexpr double filterQTable[filterChoiceCount] = {
        0.7071067811865475, 0.7071067811865475, 0.7071067811865475, 0.35
    };
    static constexpr double filterGainTable[filterChoiceCount] = { 1.0, 1.0, 1.0, 0.7943282347242815 };

    filterValue = newFilterValue;
    filterBypassValue = bypassValue;

    // Truncation towards zero, clamped to the choices; NaN gives choice 0.
    int choice = 0;
    if (newFilterValue >= static_cast<float> (filterChoiceCount - 1))
        choice = filterChoiceCount - 1;
    else if (newFilterValue > 0.0f)
        choice = static_cast<int> (newFilterValue);

    const FilterType type = bypassValue >= 0.5f ? FilterType::identity : filterTypeTable[choice];

    // The centre stays at 1 kHz unless that would reach the Nyquist frequency.
    const double fs = designSampleRate();
    const double fc = nyquistMargin * fs * 0.5;
    const double w0 = filterCentreFrequency < fc ? filterCentreOmegaScale / fs : twoPi * fc / fs;

    const BiquadCoefficients k = designBiquad (type, w0, filterQTable[choice], filterGainTable[choice]);
    targetValues[b0Slot] = k.b0 * k.m / k.a0;
    targetValues[b1Slot] = k.b1 * k.m / k.a0;
    targetValues[a1Slot] = k.a1 / k.a0;
    targetValues[b2Slot] = k.b2 * k.m / k.a0;
    targetValues[a2Slot] = k.a2 / k.a0;
}

double VelarnDsp::getMeterValue (int index) const
{
    if (index != 0 || ! powerOn.load (std::memory_order_relaxed))
        return 0.0;
    const double level = std::max (meterLevel.load (std::memory_order_relaxed), meterFloor);
    const float decibels = 20.0f * std::log10 (static_cast<float> (level));
    return static_cast<double> (static_cast<float> ((static_cast<double> (decibels) + meterRangeDb) / meterRangeDb));
}

void VelarnDsp::process (int numSamples, const float* const* inputs, float* const* outputs)
{
    processSamples (numSamples, inputs, outputs);
}

void VelarnDsp::process (int numSamples, const double* const* inputs, double* const* outputs)
{
    processSamples (numSamples, inputs, outputs);
}

void VelarnDsp::advanceSmoothing()
{
    for (int i = 0; i < smoothedSlotCount; ++i)
        currentValues[i] = currentValues[i] + (targetValues[i] - currentValues[i]) * smoothingCoefficient;
}

void VelarnDsp::advanceWithoutChannels (int numSamples)
{
    double level = meterLevel.load (std::memory_order_relaxed);
    for (int s = 0; s < numSamples; ++s)
    {
        advanceSmoothing();
        level = maxOf (0.0, level * meterDecay);
    }
    meterLevel.store (level, std::memory_order_relaxed);
}

template <typename Sample>
void VelarnDsp::processSamples (int numSamples, const Sample* const* inputs, Sample* const* outputs)
{
    if (numSamples < 1)
        return;

    const int n = activeChannels();
    if (n < 1)
    {
        advanceWithoutChannels (numSamples);
        return;
    }

    double level = meterLevel.load (std::memory_order_relaxed);
    double peaks[chunkLength];

    for (int offset = 0; offset < numSamples; offset += chunkLength)
    {
        const int length = std::min (chunkLength, numSamples - offset);
        std::fill (peaks, peaks + length, 0.0);

        // Every channel group runs the smoothing and the tone from the same
        // start, so each leaves them as the one pass over all channels would.
        // All channels are reset together and advance by the same rate, so
        // channel 0 holds the tone state of every channel.
        double smoothedStart[smoothedSlotCount];
        std::copy (currentValues, currentValues + smoothedSlotCount, smoothedStart);
        const double phaseStart = tonePhase[0];
        const double toneStart = toneState[0];

        for (int c = 0; c < n; c += 2)
        {
            std::copy (smoothedStart, smoothedStart + smoothedSlotCount, currentValues);
            tonePhase[0] = phaseStart;
            toneState[0] = toneStart;
            if (c + 1 < n)
                processChannels<DoublePair> (c, offset, length, inputs, outputs, peaks);
            else
                processChannels<double> (c, offset, length, inputs, outputs, peaks);
        }

        for (int c = 1; c < n; ++c)
        {
            tonePhase[c] = tonePhase[0];
            toneState[c] = toneState[0];
        }

        for (int s = 0; s < length; ++s)
            level = maxOf (peaks[s], level * meterDecay);
    }

    meterLevel.store (level, std::memory_order_relaxed);
}

// One or two channels over one chunk, in three passes: the envelope
// followers and transient detector (recursive, cheap), then the three tanh
// of every sample at once (independent of each other, the bulk of the
// work), then the smoothing, tone, wet sum, biquad and crossfades
// (recursive again). Each value is computed by exactly the per-sample
// formulas; only the order in which samples visit them changes.
template <typename Lanes, typename Sample>
void VelarnDsp::processChannels (int firstChannel, int offset, int length,
                                 const Sample* const* inputs, Sample* const* outputs, double* peaks)
{
    using Io = ChannelLanes<Lanes>;
    const int c = firstChannel;
    constexpr int w = Io::width;

    // The group's channel pointers at the chunk's start, in locals so that
    // no store through them makes the compiler reload them.
    const Sample* in[static_cast<unsigned> (w)];
    Sample* out[static_cast<unsigned> (w)];
    for (int k = 0; k < w; ++k)
    {
        in[k] = inputs[c + k] + offset;
        out[k] = outputs[c + k] + offset;
    }

    // The tanh arguments, then values, of the chunk: gate A, gate B and the
    // transient, Io::width doubles per sample each.
    double gates[static_cast<unsigned> (3 * chunkLength * w)];
    double* const gateA = gates;
    double* const gateB = gates + length * w;
    double* const transientGate = gates + 2 * length * w;

    {
        const Lanes attackA (envelopeAttackA), releaseA (envelopeReleaseA);
        const Lanes attackB (envelopeAttackB), releaseB (envelopeReleaseB);
        const Lanes driveA (envelopeDriveA), driveB (envelopeDriveB);
        const Lanes fastAttack (fastEnvelopeAttack), fastRelease (fastEnvelopeRelease);
        const Lanes leak (transientLeak), drive (transientDrive);
        Lanes envA = Io::gather (envelopeA, c);
        Lanes envB = Io::gather (envelopeB, c);
        Lanes fast = Io::gather (fastEnvelope, c);
        Lanes trans = Io::gather (transient, c);

        // a - e > 0 exactly when a > e (also for infinities and NaN), and
        // the comparison need not wait for the subtraction.
        for (int s = 0; s < length; ++s)
        {
            const Lanes a = absOf (Io::load (in, s));
            envA = envA + (a - envA) * whenGreater (a, envA, attackA, releaseA);
            envB = envB + (a - envB) * whenGreater (a, envB, attackB, releaseB);
            const Lanes old = fast;
            fast = old + (a - old) * whenGreater (a, old, fastAttack, fastRelease);
            trans = (fast - old + trans) * leak;
            Io::put (gateA + s * w, envA * driveA);
            Io::put (gateB + s * w, envB * driveB);
            Io::put (transientGate + s * w, trans * drive);
        }

        Io::scatter (envelopeA, c, envA);
        Io::scatter (envelopeB, c, envB);
        Io::scatter (fastEnvelope, c, fast);
        Io::scatter (transient, c, trans);
    }

    tanhInPlace (gates, 3 * length * w);

    constexpr double tableLength = static_cast<double> (toneTableSize);
    double smoothed[smoothedSlotCount], targets[smoothedSlotCount];
    std::copy (currentValues, currentValues + smoothedSlotCount, smoothed);
    std::copy (targetValues, targetValues + smoothedSlotCount, targets);
    const double smoothing = smoothingCoefficient;
    double phase = tonePhase[0];
    double previousTone = toneState[0];
    const Lanes zero (0.0);
    Lanes s1 = Io::gatherWord (filterState, c, 0);
    Lanes s2 = Io::gatherWord (filterState, c, 1);

    for (int s = 0; s < length; ++s)
    {
        for (int i = 0; i < smoothedSlotCount; ++i)
            smoothed[i] = smoothed[i] + (targets[i] - smoothed[i]) * smoothing;

        // Table read with first-order allpass-style interpolation.
        const int index = static_cast<int> (phase);
        const int next = index >= toneTableSize - 1 ? 0 : index + 1;
        const double fraction = phase - index;
        const double weight = 2.0 * fraction / (1.0 + fraction);
        const double tone = toneTable[index] + weight * (toneTable[next] - previousTone);
        previousTone = tone;

        phase = phase + smoothed[toneRateSlot];
        if (phase >= tableLength)
            phase = phase - tableLength;
        if (! (phase < tableLength))
            phase = wrapTonePhase (phase);

        const Lanes x = Io::load (in, s);
        const Lanes t = maxOf (Io::get (transientGate + s * w), zero);
        const Lanes wet = t * x * Lanes (smoothed[attackGainSlot])
                          + (Lanes (tone) * Io::get (gateA + s * w) + x * Io::get (gateB + s * w))
                                * Lanes (smoothed[sustainGainSlot]);

        const Lanes y = Lanes (smoothed[b0Slot]) * wet + s1;
        s1 = Lanes (smoothed[b1Slot]) * wet - Lanes (smoothed[a1Slot]) * y + s2;
        s2 = Lanes (smoothed[b2Slot]) * wet - Lanes (smoothed[a2Slot]) * y;

        const Lanes mixed = x + Lanes (smoothed[mixSlot]) * (y - x);
        const Lanes result = x + Lanes (smoothed[powerSlot]) * (mixed - x);

        Io::store (out, s, result);
        peaks[s] = Io::accumulatePeak (peaks[s], absOf (result));
    }

    std::copy (smoothed, smoothed + smoothedSlotCount, currentValues);
    tonePhase[0] = phase;
    toneState[0] = previousTone;
    Io::scatterWord (filterState, c, 0, s1);
    Io::scatterWord (filterState, c, 1, s2);
}

} // namespace TVL
