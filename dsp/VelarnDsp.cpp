#include "VelarnDsp.h"

#include "BiquadDesign.h"
#include "SimdKernels.h"
#include "ToneTable.h"
#include "VelarnParameterId.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace TVL
{

namespace
{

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

// A parameter of a value-and-mute pair: where the DSP holds it, and the
// smoothed target that the pair decides.
struct PairedParameter
{
    VelarnParameterId id;
    float VelarnDsp::* heldValue;
    int slot;
    double (VelarnDsp::* target)() const;
};

} // namespace

VelarnDsp::VelarnDsp (BaseProcessor* owner) : BaseDsp (owner), kernels (&simdKernels (chosenSimdPath()))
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

double VelarnDsp::mixTarget() const
{
    return static_cast<double> (dryMuteValue >= 0.5f ? 1.0f : mixValue);
}

void VelarnDsp::setParameter (int index, float value)
{
    // A value and its mute set one smoothed gain together.
    static constexpr PairedParameter pairedParameters[] = {
        { VelarnParameterId::Attack,      &VelarnDsp::attackValue,      attackGainSlot,  &VelarnDsp::attackGain },
        { VelarnParameterId::AttackMute,  &VelarnDsp::attackMuteValue,  attackGainSlot,  &VelarnDsp::attackGain },
        { VelarnParameterId::Sustain,     &VelarnDsp::sustainValue,     sustainGainSlot, &VelarnDsp::sustainGain },
        { VelarnParameterId::SustainMute, &VelarnDsp::sustainMuteValue, sustainGainSlot, &VelarnDsp::sustainGain },
        { VelarnParameterId::Mix,         &VelarnDsp::mixValue,         mixSlot,         &VelarnDsp::mixTarget },
        { VelarnParameterId::DryMute,     &VelarnDsp::dryMuteValue,     mixSlot,         &VelarnDsp::mixTarget },
    };

    const auto id = static_cast<VelarnParameterId> (index);

    for (const auto& paired : pairedParameters)
    {
        if (paired.id == id)
        {
            this->*paired.heldValue = value;
            targetValues[paired.slot] = (this->*paired.target)();
            return;
        }
    }

    switch (id)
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
        level = std::max (0.0, level * meterDecay);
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
    const DspBlock<Sample> block {
        numSamples, n, inputs, outputs,
        envelopeAttackA, envelopeReleaseA, envelopeDriveA,
        envelopeAttackB, envelopeReleaseB, envelopeDriveB,
        fastEnvelopeAttack, fastEnvelopeRelease,
        transientLeak, transientDrive,
        envelopeA, envelopeB, fastEnvelope, transient, filterState,
        smoothingCoefficient, currentValues, targetValues, tonePhase, toneState, wrapTonePhase,
        meterDecay, &level,
        chunkSamples, chunkGates, chunkRecords, chunkPeaks
    };
    if constexpr (std::is_same_v<Sample, float>)
        kernels->processFloat (block);
    else
        kernels->processDouble (block);
    meterLevel.store (level, std::memory_order_relaxed);
}

} // namespace TVL
