#pragma once

#include "FilterType.h"

namespace TVL
{

// One second-order section H(z) = m (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
struct BiquadCoefficients
{
    double b0, b1, b2, a0, a1, a2, m;
};

// Designs a section of the given type at the angular frequency w0 (radians
// per sample) with quality q and linear gain. The second-order types are the
// Audio EQ Cookbook's; the first-order types are bilinear designs multiplied
// through by (1 + cos w0). Types whose m is the gain scale the whole
// numerator by it, the shelves and the peak use the gain inside. Any value
// outside 1 to 13 designs as identity.
BiquadCoefficients designBiquad (FilterType type, double w0, double q, double gain);

} // namespace TVL
