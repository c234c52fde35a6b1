/*
 * Smooths the ten values once per sample, then takes each channel through a table tone, two
 * envelopes, a transient follower and a biquad, and mixes the result over the input. Coefficients
 * and targets are read from the source during each call, while phases, envelopes and filter memory
 * persist here between calls. A comparison holds only if both objects start together and get the
 * same input and parameter changes.
 */
#include "DspReference.h"

#include "ToneTable.h"

#include <algorithm>
#include <cmath>

namespace TVL::test
{

DspReference::DspReference (const VelarnDsp& source)
{
    // Running values rather than targets, so a glide already under way continues from the same
    // point.
    std::copy (source.currentValues, source.currentValues + 10, current);
    meterLevel = source.meterLevel.load();
}

void DspReference::process (const VelarnDsp& d, std::vector<std::vector<double>>& channels)
{
    // At most eight channels fit the state arrays, and each must be as long as the first.
    const auto n = channels.size();
    const auto numSamples = n > 0 ? channels[0].size() : 0;
    for (size_t i = 0; i < numSamples; ++i)
    {
        for (int v = 0; v < 10; ++v)
            current[v] = current[v] + (d.targetValues[v] - current[v]) * d.smoothingCoefficient;
        const double P = current[0], R = current[1], Ga = current[2], Gs = current[3], M = current[4];
        const double b0 = current[5], b1 = current[6], a1 = current[7], b2 = current[8], a2 = current[9];

        double peak = 0.0;
        for (size_t c = 0; c < n; ++c)
        {
            const double x = channels[c][i];

            // The table is circular: entry 1384 is followed by entry 0, and phase 1384.5 with R 1
            // wraps to 0.5. The single subtraction suffices while R is at most 1385.
            const double p = phase[c];
            const int ti = static_cast<int> (p);
            const int tj = ti >= 1384 ? 0 : ti + 1;
            const double f = p - ti;
            const double k = 2 * f / (1 + f);
            const double tone = toneTable[ti] + k * (toneTable[tj] - toneState[c]);
            toneState[c] = tone;
            phase[c] = p + R >= 1385 ? p + R - 1385 : p + R;

            const double a = std::abs (x);
            envA[c] = envA[c] + (a - envA[c]) * (a - envA[c] > 0 ? d.envelopeAttackA : d.envelopeReleaseA);
            envB[c] = envB[c] + (a - envB[c]) * (a - envB[c] > 0 ? d.envelopeAttackB : d.envelopeReleaseB);
            const double gA = std::tanh (envA[c] * d.envelopeDriveA);
            const double gB = std::tanh (envB[c] * d.envelopeDriveB);
            const double old = fast[c];
            fast[c] = old + (a - old) * (a - old > 0 ? d.fastEnvelopeAttack : d.fastEnvelopeRelease);
            transient[c] = (fast[c] - old + transient[c]) * d.transientLeak;
            const double t = std::max (std::tanh (transient[c] * d.transientDrive), 0.0);
            const double w = t * x * Ga + (tone * gA + x * gB) * Gs;
            const double y = b0 * w + s1[c];
            // s1 needs the previous sample's s2, so s2 is updated last.
            s1[c] = b1 * w - a1 * y + s2[c];
            s2[c] = b2 * w - a2 * y;
            const double mixed = x + M * (y - x);
            const double out = x + P * (mixed - x);
            channels[c][i] = out;
            peak = std::max (peak, std::abs (out));
        }
        meterLevel = std::max (peak, meterLevel * d.meterDecay);
    }
}

} // namespace TVL::test
