#pragma once

#include "VelarnDsp.h"

#include <vector>

namespace TVL::test
{

// A plain, per-sample transcription of the drum shaper's processing with
// std::tanh, against which the optimised DSP is checked. It takes its
// coefficients and targets from a prepared VelarnDsp (whose designs are
// tested on their own) and keeps its own smoothed values and channel state.
class DspReference
{
public:
    explicit DspReference (const VelarnDsp& source);

    // Follows the source's targets as they stand now, then processes
    // numChannels channels in place.
    void process (const VelarnDsp& source, std::vector<std::vector<double>>& channels);

    double current[10];
    double meterLevel = 0.0;

private:
    double phase[8] = {}, toneState[8] = {}, envA[8] = {}, envB[8] = {};
    double fast[8] = {}, transient[8] = {}, s1[8] = {}, s2[8] = {};
};

} // namespace TVL::test
