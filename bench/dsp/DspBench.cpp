#include "ChannelBuffers.h"
#include "PluginInstance.h"
#include "TanhBatch.h"
#include "TestSignals.h"
#include "VelarnDsp.h"
#include "VelarnParameterId.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerSignal = 94;   // about one second of drum hits, cycled

// The "Snare" program's raw values, by parameter index.
constexpr float snareValues[] = { 1.0f, 0.604f, 3.0f, 0.0f, 0.512f, 0.0f, 0.308f, 0.0f, 0.307f, 0.0f };

template <typename Sample>
TVL::ChannelBuffers<Sample> drumSignal (int numChannels)
{
    TVL::ChannelBuffers<Sample> buffers (numChannels, blockSize * blocksPerSignal);
    for (int c = 0; c < std::min (numChannels, 2); ++c)
    {
        const auto hits = TVL::test::drumHits (static_cast<size_t> (buffers.getNumSamples()), sampleRate, static_cast<uint32_t> (c + 1));
        std::copy (hits.begin(), hits.end(), buffers.getChannel (c));
    }
    return buffers;
}

// "ns_per_frame" is the time per stereo frame in ns (the console shows it
// with an "s" unit, as it shows every inverted rate).
void reportPerFrame (benchmark::State& state, int64_t framesPerIteration)
{
    state.SetItemsProcessed (state.iterations() * framesPerIteration);
    state.counters["ns_per_frame"] = benchmark::Counter (static_cast<double> (state.iterations() * framesPerIteration) * 1e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Sample>
void dspAlone (benchmark::State& state)
{
    TVL::VelarnDsp dsp (nullptr);
    dsp.prepare (sampleRate, blockSize, 2, 2);
    for (int i = 0; i < 10; ++i)
        dsp.setParameter (i, snareValues[i]);

    // The source signal is copied into the working block, as a host's input
    // buffer would be filled, so every block sees fresh drum hits.
    auto source = drumSignal<Sample> (2);
    TVL::ChannelBuffers<Sample> work (2, blockSize);
    int block = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            std::copy_n (source.getChannel (c) + block * blockSize, blockSize, work.getChannel (c));
        dsp.process (blockSize, work.get(), work.get());
        benchmark::DoNotOptimize (work.getChannel (0)[blockSize - 1]);
        block = (block + 1) % blocksPerSignal;
    }
    reportPerFrame (state, blockSize);
}

// Long silence after a hit: the followers and the filter state decay into
// subnormal numbers (and stay there, at their rounding fixed points), which
// neither the DSP nor the host flushes.
void dspAfterSilence (benchmark::State& state)
{
    TVL::VelarnDsp dsp (nullptr);
    dsp.prepare (sampleRate, blockSize, 2, 2);
    for (int i = 0; i < 10; ++i)
        dsp.setParameter (i, snareValues[i]);
    TVL::ChannelBuffers<double> work (2, blockSize);
    work.getChannel (0)[0] = work.getChannel (1)[0] = 0.9;
    const int silentBlocks = static_cast<int> (20.0 * sampleRate) / blockSize;
    for (int b = 0; b < silentBlocks; ++b)
    {
        dsp.process (blockSize, work.get(), work.get());
        work.clear();
    }
    for (auto _ : state)
    {
        work.clear();
        dsp.process (blockSize, work.get(), work.get());
        benchmark::DoNotOptimize (work.getChannel (0)[blockSize - 1]);
    }
    reportPerFrame (state, blockSize);
}

template <typename Sample>
void throughHost (benchmark::State& state, const char* path, bool snare)
{
    std::string error;
    auto plugin = TVL::PluginInstance::load (path, error);
    if (plugin == nullptr)
    {
        state.SkipWithError (("cannot load " + std::string (path) + ": " + error).c_str());
        return;
    }
    constexpr bool isDouble = std::is_same_v<Sample, double>;
    if (isDouble && ! plugin->hasFlag (effFlagsCanDoubleReplacing))
    {
        state.SkipWithError ("no double-precision processing");
        return;
    }
    plugin->setSampleRate (static_cast<float> (sampleRate));
    plugin->setBlockSize (blockSize);
    plugin->setProcessPrecision (isDouble);
    plugin->resume();
    plugin->startProcess();
    if (snare)
        for (int i = 0; i < 10; ++i)
            plugin->setParameter (i, i == static_cast<int> (TVL::VelarnParameterId::Filter) ? 1.0f : snareValues[i]);

    const int inputs = plugin->getEffect().numInputs;
    const int outputs = plugin->getEffect().numOutputs;
    auto source = drumSignal<Sample> (inputs);
    TVL::ChannelBuffers<Sample> in (inputs, blockSize), out (outputs, blockSize);
    int block = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < inputs; ++c)
            std::copy_n (source.getChannel (c) + block * blockSize, blockSize, in.getChannel (c));
        if constexpr (isDouble)
            plugin->processDoubleReplacing (in.get(), out.get(), blockSize);
        else
            plugin->processReplacing (in.get(), out.get(), blockSize);
        benchmark::DoNotOptimize (out.getChannel (0)[blockSize - 1]);
        block = (block + 1) % blocksPerSignal;
    }
    plugin->stopProcess();
    plugin->suspend();
    reportPerFrame (state, blockSize);
}

// One chunk's worth of tanh arguments (three per sample and channel).
void tanhForm (benchmark::State& state, void (*form) (double*, int))
{
    constexpr int count = 3 * 128 * 2;
    std::vector<double> source (count), values (count);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = 4.0 * std::sin (0.01 * static_cast<double> (i));
    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), values.begin());
        form (values.data(), count);
        benchmark::DoNotOptimize (values.data());
    }
    state.SetItemsProcessed (state.iterations() * count);
}

void tanhSse2 (benchmark::State& s) { tanhForm (s, TVL::tanhInPlaceSse2); }

void tanhAvx2 (benchmark::State& s)
{
    if (__builtin_cpu_supports ("avx2"))
        tanhForm (s, TVL::tanhInPlaceAvx2);
    else
        s.SkipWithError ("no AVX2");
}

void tanhAvx512 (benchmark::State& s)
{
    if (__builtin_cpu_supports ("avx512f"))
        tanhForm (s, TVL::tanhInPlaceAvx512);
    else
        s.SkipWithError ("no AVX-512F");
}

void tanhLibrary (benchmark::State& s)
{
    tanhForm (s, [] (double* v, int n) {
        for (int i = 0; i < n; ++i)
            v[i] = std::tanh (v[i]);
    });
}

void velarnFloat (benchmark::State& s) { throughHost<float> (s, VELARN_PLUGIN_PATH, true); }
void velarnDouble (benchmark::State& s) { throughHost<double> (s, VELARN_PLUGIN_PATH, true); }
void zamFloat (benchmark::State& s) { throughHost<float> (s, VELARN_ZAM_PLUGIN_PATH, false); }

BENCHMARK (dspAlone<float>)->Name ("DspAlone/float");
BENCHMARK (dspAlone<double>)->Name ("DspAlone/double");
BENCHMARK (dspAfterSilence)->Name ("DspAlone/double/after20sSilence");
BENCHMARK (velarnFloat)->Name ("VelarnHost/float");
BENCHMARK (velarnDouble)->Name ("VelarnHost/double");
BENCHMARK (zamFloat)->Name ("ZamCompX2Host/float");
BENCHMARK (tanhSse2)->Name ("Tanh/sse2");
BENCHMARK (tanhAvx2)->Name ("Tanh/avx2");
BENCHMARK (tanhAvx512)->Name ("Tanh/avx512");
BENCHMARK (tanhLibrary)->Name ("Tanh/std");

// Prints the console table and, at the end, each plug-in measurement as a
// ratio to ZamCompX2's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            const auto found = run.counters.find ("ns_per_frame");
            if (! run.error_occurred && found != run.counters.end())
                perFrame[run.benchmark_name()] = found->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\nns per stereo frame at 48 kHz, \"Snare\" values:\n");
        for (const auto& [name, nanoseconds] : perFrame)
            std::printf ("  %-32s %7.2f ns\n", name.c_str(), nanoseconds);
        const auto zam = perFrame.find ("ZamCompX2Host/float");
        if (zam == perFrame.end())
            return;
        for (const char* name : { "VelarnHost/float", "VelarnHost/double" })
            if (const auto v = perFrame.find (name); v != perFrame.end())
                std::printf ("  %s / ZamCompX2Host/float = %.3f\n", name, v->second / zam->second);
    }

private:
    std::map<std::string, double> perFrame;
};

} // namespace

int main (int argc, char** argv)
{
#ifndef _WIN32
    // The plug-ins need no display; one that does not exist keeps JUCE off
    // any X server that comes and goes while the benchmark runs.
    setenv ("DISPLAY", ":9999", 1);
#endif
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
