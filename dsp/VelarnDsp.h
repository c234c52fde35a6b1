#pragma once

#include "BaseDsp.h"

namespace TVL
{

// Placeholder until the drum shaper lands: passes audio through.
class VelarnDsp : public BaseDsp
{
public:
    explicit VelarnDsp (BaseProcessor* owner);

    void prepare (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs) override;
    void setParameter (int index, float value) override;
    void process (int numSamples, const float* const* inputs, float* const* outputs) override;
    void process (int numSamples, const double* const* inputs, double* const* outputs) override;
    double getMeterValue (int index) const override;
};

} // namespace TVL
