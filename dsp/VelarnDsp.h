#pragma once

#include "BaseDsp.h"
#include "DspBlock.h"

#include <atomic>
#include <cstdint>

namespace TVL
{

struct SimdKernels;

// The drum shaper: an attack part (the input weighted by a transient
// detector) and a sustain part (a table tone gated by envelope A plus the
// input gated by envelope B) are summed, filtered by one biquad section and
// crossfaded with the dry input by Mix and then by Power. All ten control
// values glide towards their targets once per sample.
class VelarnDsp : public BaseDsp
{
public:
    explicit VelarnDsp (BaseProcessor* owner);

    void prepare (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs) override;
    void setParameter (int index, float value) override;
    void process (int numSamples, const float* const* inputs, float* const* outputs) override;
    void process (int numSamples, const double* const* inputs, double* const* outputs) override;
    double getMeterValue (int index) const override;

    // Designs the biquad targets from the raw "Filter" and "FilterByp" values.
    void updateFilter (float newFilterValue, float bypassValue);

    static constexpr int maxChannels = 8;
    static constexpr int smoothedCount = 10;   // power, tone rate, attack, sustain, mix, five biquad coefficients

    float filterValue = 3.0f;
    float filterBypassValue = 0.0f;
    float attackValue = 0.0f;
    float attackMuteValue = 0.0f;
    float sustainValue = 0.0f;
    float sustainMuteValue = 0.0f;
    float mixValue = 0.0f;
    float dryMuteValue = 0.0f;

    int64_t numSmoothed = smoothedCount;
    double smoothingCoefficient = 0.0;
    double currentValues[smoothedCount] = {};
    double targetValues[smoothedCount] = {};
    double tonePhase[maxChannels] = {};
    std::atomic<bool> powerOn { true };
    double meterDecay = 0.0;
    std::atomic<double> meterLevel { 0.0 };
    double fastEnvelopeAttack = 0.0;
    double fastEnvelopeRelease = 0.0;
    double transientLeak = 0.0;
    double transientDrive = 0.0;
    double fastEnvelope[maxChannels] = {};
    double transient[maxChannels] = {};
    double toneState[maxChannels] = {};
    double envelopeAttackA = 0.0;
    double envelopeAttackB = 0.0;
    double envelopeReleaseA = 0.0;
    double envelopeReleaseB = 0.0;
    double envelopeDriveA = 0.0;
    double envelopeDriveB = 0.0;
    double envelopeB[maxChannels] = {};
    double envelopeA[maxChannels] = {};
    double filterState[maxChannels][2] = {};

private:
    template <typename Sample>
    void processSamples (int numSamples, const Sample* const* inputs, Sample* const* outputs);

    void advanceSmoothing();
    void advanceWithoutChannels (int numSamples);
    int activeChannels() const;
    double designSampleRate() const;
    double attackGain() const;
    double sustainGain() const;
    double mixTarget() const;

    // The processing compiled for the instruction set chosen at construction.
    const SimdKernels* kernels;

    // Work buffers of one chunk (see DspBlock), here rather than on the audio
    // thread's stack.
    double chunkSamples[2 * chunkLength];
    double chunkGates[3 * 2 * chunkLength];
    double chunkRecords[recordLength * chunkLength];
    double chunkPeaks[chunkLength];
};

} // namespace TVL
