// Processing cost per stereo frame at 48 kHz with the "Snare" values, on every
// instruction-set path that this processor supports: the DSP alone, the
// whole plug-in through our host (steady drum hits, and silence after 20 s
// of it), and ZamCompX2 through the same host as the peer that every figure
// is divided by. Each path is forced through VELARN_SIMD_PATH, which the DSP
// reads when it is constructed.
#include "ChannelBuffers.h"
#include "PluginInstance.h"
#include "SimdKernels.h"
#include "TestSignals.h"
#include "VelarnDsp.h"
#include "VelarnParameterId.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerSignal = 94;   // about one second of drum hits, cycled
constexpr double silenceSeconds = 20.0;
const std::string peerName = "ZamCompX2Host/float";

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

void forcePath (TVL::SimdPath path)
{
    setenv ("VELARN_SIMD_PATH", TVL::simdPathName (path), 1);
}

template <typename Sample>
void dspAlone (benchmark::State& state, TVL::SimdPath path)
{
    forcePath (path);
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

enum class Signal
{
    drums,
    silenceAfterHit
};

template <typename Sample>
void throughHost (benchmark::State& state, const char* path, bool snare, Signal signal)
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
    const auto process = [&] (TVL::ChannelBuffers<Sample>& in, TVL::ChannelBuffers<Sample>& out) {
        if constexpr (isDouble)
            plugin->processDoubleReplacing (in.get(), out.get(), blockSize);
        else
            plugin->processReplacing (in.get(), out.get(), blockSize);
    };

    auto source = drumSignal<Sample> (inputs);
    TVL::ChannelBuffers<Sample> in (inputs, blockSize), out (outputs, blockSize);
    if (signal == Signal::silenceAfterHit)
    {
        // One hit, then silence until the followers and the filter state
        // have decayed as far as they go.
        for (int c = 0; c < std::min (inputs, 2); ++c)
            in.getChannel (c)[0] = static_cast<Sample> (0.9);
        for (int b = 0; b < static_cast<int> (silenceSeconds * sampleRate) / blockSize; ++b)
        {
            process (in, out);
            in.clear();
        }
    }

    int block = 0;
    for (auto _ : state)
    {
        if (signal == Signal::drums)
            for (int c = 0; c < inputs; ++c)
                std::copy_n (source.getChannel (c) + block * blockSize, blockSize, in.getChannel (c));
        process (in, out);
        benchmark::DoNotOptimize (out.getChannel (0)[blockSize - 1]);
        block = (block + 1) % blocksPerSignal;
    }
    plugin->stopProcess();
    plugin->suspend();
    reportPerFrame (state, blockSize);
}

template <typename Sample>
void velarnHost (benchmark::State& state, TVL::SimdPath path, Signal signal)
{
    forcePath (path);
    throughHost<Sample> (state, VELARN_PLUGIN_PATH, true, signal);
}

void zamHost (benchmark::State& state)
{
    throughHost<float> (state, ZAM_COMPRESSOR_PATH, false, Signal::drums);
}

// One chunk's worth of tanh arguments (three per sample and channel), about
// as drums drive them: decaying bursts, so that most are below tanh's split
// and the rest come in runs.
std::vector<double> tanhArguments()
{
    constexpr int count = 3 * 128 * 2;
    std::vector<double> values (count);
    for (int i = 0; i < count; ++i)
        values[i] = 3.0 * std::exp (-4.0 * (i % 256) / 256.0) * std::sin (0.05 * i);
    return values;
}

void tanhBatch (benchmark::State& state, void (*form) (double*, int))
{
    const auto source = tanhArguments();
    auto values = source;
    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), values.begin());
        form (values.data(), static_cast<int> (values.size()));
        benchmark::DoNotOptimize (values.data());
    }
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (source.size()));
    state.counters["ns_per_value"] = benchmark::Counter (static_cast<double> (state.iterations() * source.size()) * 1e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void libraryTanh (double* v, int n)
{
    for (int i = 0; i < n; ++i)
        v[i] = std::tanh (v[i]);
}

std::string named (const char* what, TVL::SimdPath path, const char* suffix = "")
{
    return std::string (what) + "/" + TVL::simdPathName (path) + suffix;
}

void registerBenchmarks()
{
    benchmark::RegisterBenchmark (peerName.c_str(), zamHost);
    for (const TVL::SimdPath path : TVL::allSimdPaths)
    {
        if (! TVL::isSupported (path))
            continue;
        benchmark::RegisterBenchmark (named ("VelarnHost/float", path).c_str(), velarnHost<float>, path, Signal::drums);
        benchmark::RegisterBenchmark (named ("VelarnHost/float", path, "/after20sSilence").c_str(), velarnHost<float>, path,
                                      Signal::silenceAfterHit);
        benchmark::RegisterBenchmark (named ("VelarnHost/double", path).c_str(), velarnHost<double>, path, Signal::drums);
        benchmark::RegisterBenchmark (named ("VelarnHost/double", path, "/after20sSilence").c_str(), velarnHost<double>, path,
                                      Signal::silenceAfterHit);
        benchmark::RegisterBenchmark (named ("DspAlone/float", path).c_str(), dspAlone<float>, path);
        benchmark::RegisterBenchmark (named ("DspAlone/double", path).c_str(), dspAlone<double>, path);
        benchmark::RegisterBenchmark (named ("Tanh", path).c_str(), tanhBatch, TVL::simdKernels (path).tanhInPlace);
    }
    benchmark::RegisterBenchmark ("Tanh/std", tanhBatch, libraryTanh);
}

std::string processorModel()
{
    std::ifstream cpuInfo ("/proc/cpuinfo");
    for (std::string line; std::getline (cpuInfo, line);)
        if (line.rfind ("model name", 0) == 0)
            return line.substr (line.find (':') + 2);
    return "unknown processor";
}

// Prints the console table and, at the end, the median of every
// measurement over its repetitions with their spread, each plug-in figure
// as a ratio to the peer's median, and each silence figure as a ratio to
// the steady one.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            for (const char* counter : { "ns_per_frame", "ns_per_value" })
                if (const auto found = run.counters.find (counter); found != run.counters.end())
                    figures[run.run_name.function_name].push_back (found->second.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\n%s; ns per stereo frame at 48 kHz, \"Snare\" values (Tanh: ns per value); "
                     "median [lowest, highest] of %s:\n",
                     processorModel().c_str(), repetitions().c_str());
        const double peer = median (peerName);
        for (const auto& [name, values] : figures)
        {
            std::printf ("  %-42s %7.2f [%6.2f, %6.2f]", name.c_str(), median (name), *std::min_element (values.begin(), values.end()),
                         *std::max_element (values.begin(), values.end()));
            if (name.rfind ("VelarnHost", 0) == 0 && peer > 0.0)
                std::printf ("   %.3f of %s", median (name) / peer, peerName.c_str());
            const auto silence = name.find ("/after20sSilence");
            if (silence != std::string::npos)
                std::printf (", %.3f of the steady figure", median (name) / median (name.substr (0, silence)));
            std::printf ("\n");
        }
    }

private:
    double median (const std::string& name) const
    {
        const auto found = figures.find (name);
        if (found == figures.end() || found->second.empty())
            return 0.0;
        auto values = found->second;
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    std::string repetitions() const
    {
        size_t n = 0;
        for (const auto& entry : figures)
            n = std::max (n, entry.second.size());
        return std::to_string (n) + (n == 1 ? " run" : " runs");
    }

    std::map<std::string, std::vector<double>> figures;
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
    registerBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
