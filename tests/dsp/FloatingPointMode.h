#pragma once

#include <xmmintrin.h>

namespace TVL::test
{

// Bits of SSE's control and status register (MXCSR), which governs the
// arithmetic of every x86 target.
constexpr unsigned flushToZero = 0x8000;
constexpr unsigned denormalsAreZero = 0x0040;
constexpr unsigned exceptionFlags = 0x003f;   // set by arithmetic, not part of the mode
constexpr unsigned defaultMode = 0x1f80;      // every exception masked, round to nearest, subnormals kept

// The mode that the processor runs every block in, on top of the host's.
constexpr unsigned processingMode = defaultMode | flushToZero | denormalsAreZero;

inline unsigned floatingPointMode() { return _mm_getcsr() & ~exceptionFlags; }

// Runs the thread in the given mode for the scope.
class ScopedFloatingPointMode
{
public:
    explicit ScopedFloatingPointMode (unsigned mode) : saved (_mm_getcsr()) { _mm_setcsr (mode); }
    ~ScopedFloatingPointMode() { _mm_setcsr (saved); }
    ScopedFloatingPointMode (const ScopedFloatingPointMode&) = delete;
    ScopedFloatingPointMode& operator= (const ScopedFloatingPointMode&) = delete;

private:
    unsigned saved;
};

} // namespace TVL::test
