#pragma once

// Set when the tests are built with AddressSanitizer, which replaces the
// allocator and reports leaks of its own.
#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define VELARN_TEST_UNDER_ASAN 1
 #endif
 #if __has_feature(thread_sanitizer)
  #define VELARN_TEST_UNDER_TSAN 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__)
 #define VELARN_TEST_UNDER_ASAN 1
#endif
// Set under ThreadSanitizer, which replaces the allocator too.
#if defined(__SANITIZE_THREAD__)
 #define VELARN_TEST_UNDER_TSAN 1
#endif

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelBuffers.h"
#include "PluginInstance.h"

namespace TVL::HostTest
{

inline const std::string velarnPath = VELARN_PLUGIN_PATH;
inline const std::string zamPath = VELARN_ZAM_PLUGIN_PATH;
inline const std::string vsthostPath = VELARN_VSTHOST_PATH;

inline std::unique_ptr<PluginInstance> loadOrFail (const std::string& path)
{
    std::string error;
    auto instance = PluginInstance::load (path, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// A drum-like hit: a decaying 180 Hz sine with a sharp click at its start,
// repeated every period samples.
inline std::vector<double> drumHits (int numFrames, double sampleRate, int period, double decayPerSecond = 30.0)
{
    std::vector<double> samples ((size_t) numFrames);
    for (int i = 0; i < numFrames; ++i)
    {
        const double t = (i % period) / sampleRate;
        samples[(size_t) i] = 0.8 * std::exp (-t * decayPerSecond) * std::sin (2.0 * M_PI * 180.0 * t)
                            + (t < 0.002 ? 0.5 * (1.0 - t / 0.002) : 0.0);
    }
    return samples;
}

// A fresh directory for one test, removed with it.
class TempDirectory
{
public:
    TempDirectory()
    {
        std::random_device random;
        for (;;)
        {
            path = std::filesystem::temp_directory_path() / ("vsthost-test-" + std::to_string (random()));
            if (std::filesystem::create_directory (path))
                return;
        }
    }

    ~TempDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

    std::string file (const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

inline std::string quoted (const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace TVL::HostTest
