// Time to decode each embedded picture from its PNG bytes, without JUCE's
// image cache: what the first editor of a process pays per picture.

#include <benchmark/benchmark.h>
#include <juce_graphics/juce_graphics.h>

#include "CommonBinaryData.h"
#include "PluginBinaryData.h"

namespace
{
// Each pass decodes from the raw bytes again, and that decode is the work being timed. The callers
// look the resource up before they come in here, so the lookup stays out of the figure.
void decode (benchmark::State& state, const char* data, int size)
{
    for (auto _ : state)
    {
        auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        // The image is otherwise used only for its size, so this keeps the whole decoded result
        // observable.
        benchmark::DoNotOptimize (image);
        // Overwritten on each pass, so it ends as the size of one picture and not a sum: 1000 x
        // 500 pixels give 0.5.
        state.counters["megapixels"] = image.getWidth() * image.getHeight() / 1.0e6;
    }
}

void decodePlugin (benchmark::State& state, const char* name)
{
    int size = 0;
    // The lookup writes the byte count into size, which decode needs together with the pointer.
    const auto* data = PluginBinaryData::getNamedResource (name, size);
    decode (state, data, size);
}

void decodeCommon (benchmark::State& state, const char* name)
{
    int size = 0;
    const auto* data = CommonBinaryData::getNamedResource (name, size);
    decode (state, data, size);
}
} // namespace

// The second argument names the case in the report, as in decodePlugin/KnobTune, and the string is
// passed on as the resource name.
BENCHMARK_CAPTURE (decodePlugin, KnobTune, "KnobTune_png")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodePlugin, KnobAttack, "KnobAttack_png")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodePlugin, KnobSustain, "KnobSustain_png")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodePlugin, KnobMix, "KnobMix_png")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodePlugin, KnobFilter, "KnobFilter_png")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodePlugin, Led, "Led_png")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodePlugin, Power, "Power_png")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodePlugin, Background, "Background_png")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodePlugin, About, "About_png")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodeCommon, banner, "banner_png")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodeCommon, settings, "settings_png")->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
