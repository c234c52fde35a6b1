// Time to decode the embedded pictures, as an editor does when it opens with an
// empty image cache, and how many bytes they add to the library.

#include <CommonBinaryData.h>
#include <PluginBinaryData.h>

#include <juce_graphics/juce_graphics.h>
#include <benchmark/benchmark.h>

namespace
{
// The pictures lie in two separate resource sets, and the flag tells lookUp which one to ask for
// the name.
struct Picture
{
    bool inPluginSet;
    const char* name;
};

const Picture pictures[] {
    { false, "banner_png" }, { false, "settings_png" },
    { true, "About_png" }, { true, "Background_png" }, { true, "KnobAttack_png" }, { true, "KnobFilter_png" },
    { true, "KnobMix_png" }, { true, "KnobSustain_png" }, { true, "KnobTune_png" }, { true, "Led_png" },
    { true, "Power_png" },
};

// Either branch also sets size, so callers must use the pointer and the size from the same call.
const char* lookUp (const Picture& p, int& size)
{
    return p.inPluginSet ? PluginBinaryData::getNamedResource (p.name, size)
                         : CommonBinaryData::getNamedResource (p.name, size);
}

// The lookup is done once before the timing. "bytes" is the encoded size in the library, not that
// of the decoded pixels.
void decodeOne (benchmark::State& state, const Picture& p)
{
    int size = 0;
    const auto* data = lookUp (p, size);
    for (auto _ : state)
        benchmark::DoNotOptimize (juce::ImageFileFormat::loadFrom (data, (size_t) size));
    state.counters["bytes"] = size;
}

void decodeAll (benchmark::State& state)
{
    int total = 0;
    for (auto _ : state)
    {
        // Starts again on every pass, so the counter reports the bytes of one pass over the table.
        // The lookups are timed here, unlike in decodeOne.
        total = 0;
        for (auto& p : pictures)
        {
            int size = 0;
            const auto* data = lookUp (p, size);
            total += size;
            benchmark::DoNotOptimize (juce::ImageFileFormat::loadFrom (data, (size_t) size));
        }
    }
    state.counters["bytes"] = total;
}

// The initialiser runs before main and registers one benchmark per table entry. Capturing p by
// reference works because the table has static storage and outlives every run.
const bool registered = []
{
    for (auto& p : pictures)
        benchmark::RegisterBenchmark ((juce::String ("DecodePicture/") + p.name).toRawUTF8(),
                                      [&p] (benchmark::State& s) { decodeOne (s, p); })->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("DecodeAllPictures", decodeAll)->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace

BENCHMARK_MAIN();
