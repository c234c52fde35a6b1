#pragma once

#include <cstdint>

namespace TVL
{

// A call that the plug-in made to the host and that the host records for
// whoever drives it (tests, the command line).
struct HostEvent
{
    enum class Kind
    {
        automate,     // parameter index, normalised value
        beginEdit,    // parameter index
        endEdit,      // parameter index
        sizeWindow    // width in index, height in height
    };

    Kind kind;
    int32_t index;
    float value;
    int32_t height;
};

} // namespace TVL
