#pragma once

#include "SimdKernels.h"

#include <cstdlib>
#include <vector>

namespace TVL::test
{

inline std::vector<SimdPath> supportedSimdPaths()
{
    std::vector<SimdPath> paths;
    for (const SimdPath path : allSimdPaths)
        if (isSupported (path))
            paths.push_back (path);
    return paths;
}

// Every VelarnDsp constructed in the scope, in this program or in a plug-in
// that it loads, uses the given path.
class ForcedSimdPath
{
public:
    explicit ForcedSimdPath (SimdPath path) { setenv ("VELARN_SIMD_PATH", simdPathName (path), 1); }
    ~ForcedSimdPath() { unsetenv ("VELARN_SIMD_PATH"); }
    ForcedSimdPath (const ForcedSimdPath&) = delete;
    ForcedSimdPath& operator= (const ForcedSimdPath&) = delete;
};

} // namespace TVL::test
