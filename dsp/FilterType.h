#pragma once

namespace TVL
{

// Coefficient type of the biquad designer. Types 1 to 5 are first order.
enum class FilterType : int
{
    identity = 0,
    lowPass1,
    highPass1,
    lowShelf1,
    highShelf1,
    allPass1,
    lowPass,
    highPass,
    bandPass,
    notch,
    allPass,
    lowShelf,
    highShelf,
    peak
};

} // namespace TVL
