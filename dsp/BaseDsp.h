/*
 * Sets the contract by which float or double blocks pass through one processing object, with
 * prepare supplying the format and setParameter the values. Meter and output values are read back
 * by index.
 */
#pragma once

#include <cstdint>

namespace TVL
{

class BaseProcessor;

// The maker's signal-processing interface between an audio processor and the
// code that shapes its samples.
class BaseDsp
{
public:
    explicit BaseDsp (BaseProcessor* owner) : processor (owner) {}
    virtual ~BaseDsp() = default;

    virtual void prepare (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs) = 0;
    virtual void reset() {}
    virtual void setParameter (int index, float value) = 0;
    virtual void process (int numSamples, const float* const* inputs, float* const* outputs) = 0;
    virtual void process (int numSamples, const double* const* inputs, double* const* outputs) = 0;
    // By default a bypassed block leaves the outputs as they are. An implementation that should
    // pass its input through has to override both overloads.
    virtual void processBypassed (int, const float* const*, float* const*) {}
    virtual void processBypassed (int, const double* const*, double* const*) {}
    virtual double getMeterValue (int index) const = 0;
    virtual double getOutputParameterValue (int) const { return 0.0; }

    int32_t latencySamples = 0;
    int32_t blockSize = 0;
    double sampleRate = 0.0;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    // Not owned: the destructor leaves it alone, and it may be null.
    BaseProcessor* processor = nullptr;
};

} // namespace TVL
