/*
 * Detects at load which instruction sets the processor can run, and maps a path to its table of
 * kernels. VelarnDsp's constructor passes the result of chosenSimdPath to simdKernels and keeps
 * the table's address for its process calls. simdKernels does not check support itself, so its
 * path must have passed isSupported.
 */
#include "SimdKernels.h"

#include <cstdlib>
#include <cstring>

namespace TVL
{

namespace
{

bool processorHas (SimdPath path)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Needed before __builtin_cpu_supports, since this runs during static initialisation, possibly
    // ahead of the runtime's own detection.
    __builtin_cpu_init();
    switch (path)
    {
        case SimdPath::sse2: return true;
        case SimdPath::avx2: return __builtin_cpu_supports ("avx2");
        case SimdPath::avx512: return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("avx512f");
    }
#endif
    return path == SimdPath::sse2;
}

// Detected while the library loads, so that no instance and no audio thread
// ever meets a guarded first-time initialisation.
const bool supported[] = { processorHas (SimdPath::sse2), processorHas (SimdPath::avx2), processorHas (SimdPath::avx512) };

} // namespace

bool isSupported (SimdPath path)
{
    return supported[static_cast<int> (path)];
}

SimdPath chosenSimdPath()
{
    // An unknown or unsupported name is ignored: "avx512" on a processor with only AVX2 ends as
    // avx2 below.
    if (const char* name = std::getenv ("VELARN_SIMD_PATH"))
        for (const SimdPath path : allSimdPaths)
            if (std::strcmp (name, simdPathName (path)) == 0 && isSupported (path))
                return path;

    SimdPath widest = SimdPath::sse2;
    // allSimdPaths runs from narrow to wide, so the last supported entry wins.
    for (const SimdPath path : allSimdPaths)
        if (isSupported (path))
            widest = path;
    return widest;
}

const SimdKernels& simdKernels (SimdPath path)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (path == SimdPath::avx512)
        return avx512Kernels;
    if (path == SimdPath::avx2)
        return avx2Kernels;
#endif
    static_cast<void> (path);
    return sse2Kernels;
}

const char* simdPathName (SimdPath path)
{
    switch (path)
    {
        case SimdPath::sse2: return "sse2";
        case SimdPath::avx2: return "avx2";
        case SimdPath::avx512: return "avx512";
    }
    return "";
}

} // namespace TVL
