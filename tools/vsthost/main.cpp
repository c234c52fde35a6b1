// vsthost: loads a VST 2 plug-in as a DAW does and reports on it, renders a
// WAV file through it, saves its state or hosts its editor. See README.md.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChannelBuffers.h"
#include "PluginInstance.h"
#include "WavFile.h"

namespace
{
using TVL::PluginInstance;

constexpr int defaultBlockSize = 512;
constexpr float defaultSampleRate = 44100.0f;

constexpr const char* usage =
    "usage: vsthost info PLUGIN\n"
    "       vsthost render PLUGIN IN.wav OUT.wav [options] [--double]\n"
    "       vsthost chunk PLUGIN OUT.bin [options]\n"
    "options: --program N  --set NAME=VALUE (normalised, repeatable)  --chunk IN.bin  --block N\n";

// The capability names a host usually asks a plug-in about.
constexpr const char* pluginCapabilities[] = {
    "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents", "receiveVstEvents", "receiveVstMidiEvent",
    "receiveVstMidiEvents", "receiveVstTimeInfo", "offline", "midiProgramNames", "bypass",
    "conformsToWindowRules", "supportsViewDpiScaling", "openCloseAnyThread", "MPE",
};

struct ParameterSetting
{
    std::string name;
    float value;
};

struct Options
{
    std::vector<std::string> positional;
    int program = -1;
    std::vector<ParameterSetting> settings;
    std::string chunkPath;
    int blockSize = defaultBlockSize;
    bool useDouble = false;
};

bool parseOptions (int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;

        if (arg == "--double")
            options.useDouble = true;
        else if (arg == "--program" && hasValue)
            options.program = std::atoi (argv[++i]);
        else if (arg == "--block" && hasValue)
            options.blockSize = std::atoi (argv[++i]);
        else if (arg == "--chunk" && hasValue)
            options.chunkPath = argv[++i];
        else if (arg == "--set" && hasValue)
        {
            const std::string setting = argv[++i];
            const size_t equals = setting.rfind ('=');
            if (equals == std::string::npos || equals == 0)
            {
                error = "--set needs NAME=VALUE, got " + setting;
                return false;
            }
            options.settings.push_back ({ setting.substr (0, equals), std::strtof (setting.c_str() + equals + 1, nullptr) });
        }
        else if (arg.rfind ("--", 0) == 0)
        {
            error = "unknown or incomplete option " + arg;
            return false;
        }
        else
            options.positional.push_back (arg);
    }

    if (options.blockSize <= 0)
    {
        error = "--block needs a positive size";
        return false;
    }
    return true;
}

bool readFile (const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file (path, std::ios::binary);
    if (! file)
        return false;
    bytes.assign (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile (const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file (path, std::ios::binary);
    file.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
    return (bool) file;
}

int fail (const std::string& message)
{
    std::fprintf (stderr, "vsthost: %s\n", message.c_str());
    return 1;
}

// Runs one block of silence so that the plug-in has seen audio before a
// program change: some plug-ins ignore program changes that arrive earlier.
void processSilentBlock (PluginInstance& instance, int blockSize, bool useDouble)
{
    const AEffect& effect = instance.getEffect();
    if (useDouble)
    {
        TVL::ChannelBuffers<double> in (effect.numInputs, blockSize), out (effect.numOutputs, blockSize);
        instance.processDoubleReplacing (in.get(), out.get(), blockSize);
    }
    else
    {
        TVL::ChannelBuffers<float> in (effect.numInputs, blockSize), out (effect.numOutputs, blockSize);
        instance.processReplacing (in.get(), out.get(), blockSize);
    }
}

// Prepares and starts the instance, then applies the state chunk, the
// program and the parameter settings, in this order.
bool startAndConfigure (PluginInstance& instance, const Options& options, float sampleRate, std::string& error)
{
    instance.setSampleRate (sampleRate);
    instance.setBlockSize (options.blockSize);
    if (options.useDouble && ! instance.hasFlag (effFlagsCanDoubleReplacing))
    {
        error = "the plug-in does not process double precision";
        return false;
    }
    instance.setProcessPrecision (options.useDouble);
    instance.resume();
    instance.startProcess();
    processSilentBlock (instance, options.blockSize, options.useDouble);

    if (! options.chunkPath.empty())
    {
        std::vector<uint8_t> chunk;
        if (! readFile (options.chunkPath, chunk))
        {
            error = "cannot read " + options.chunkPath;
            return false;
        }
        instance.setChunk (chunk);
    }

    if (options.program >= 0)
        instance.setProgram (options.program);

    for (const auto& setting : options.settings)
    {
        const int index = instance.findParameter (setting.name);
        if (index < 0)
        {
            error = "no parameter named " + setting.name;
            return false;
        }
        instance.setParameter (index, setting.value);
    }
    return true;
}

std::unique_ptr<PluginInstance> loadPlugin (const std::string& path, std::string& error)
{
    return PluginInstance::load (path, error);
}

std::string fourCharacters (int32_t id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = (char) ((uint32_t) id >> shift);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

int runInfo (const Options& options)
{
    if (options.positional.size() != 1)
        return fail (usage);

    std::string error;
    auto instance = loadPlugin (options.positional[0], error);
    if (instance == nullptr)
        return fail (error);

    const AEffect& effect = instance->getEffect();
    std::printf ("path: %s\n", options.positional[0].c_str());
    std::printf ("magic: 0x%08x\n", (unsigned) effect.magic);
    std::printf ("uniqueID: 0x%08x '%s'\n", (unsigned) effect.uniqueID, fourCharacters (effect.uniqueID).c_str());
    std::printf ("version: 0x%x\n", (unsigned) effect.version);
    std::printf ("flags: 0x%x\n", (unsigned) effect.flags);
    std::printf ("numInputs: %d\n", effect.numInputs);
    std::printf ("numOutputs: %d\n", effect.numOutputs);
    std::printf ("initialDelay: %d\n", effect.initialDelay);
    std::printf ("numParams: %d\n", effect.numParams);
    std::printf ("numPrograms: %d\n", effect.numPrograms);
    std::printf ("effectName: %s\n", instance->getEffectName().c_str());
    std::printf ("productString: %s\n", instance->getProductString().c_str());
    std::printf ("vendorString: %s\n", instance->getVendorString().c_str());
    std::printf ("vendorVersion: 0x%llx\n", (unsigned long long) instance->getVendorVersion());
    std::printf ("vstVersion: %lld\n", (long long) instance->getVstVersion());
    std::printf ("category: %lld\n", (long long) instance->getPlugCategory());
    std::printf ("keysRequired: %lld\n", (long long) instance->getKeysRequired());
    for (const char* capability : pluginCapabilities)
        std::printf ("canDo %s: %lld\n", capability, (long long) instance->canDo (capability));

    for (int i = 0; i < instance->getNumParameters(); ++i)
        std::printf ("param %d: name=\"%s\" label=\"%s\" display=\"%s\" value=%.9g automatable=%d\n", i,
                     instance->getParameterName (i).c_str(), instance->getParameterLabel (i).c_str(),
                     instance->getParameterDisplay (i).c_str(), instance->getParameter (i),
                     instance->canBeAutomated (i) ? 1 : 0);

    for (int i = 0; i < instance->getNumPrograms(); ++i)
        std::printf ("program %d: %s\n", i, instance->getProgramNameIndexed (i).c_str());
    std::printf ("currentProgram: %d (%s)\n", instance->getProgram(), instance->getProgramName().c_str());

    if (instance->hasFlag (effFlagsProgramChunks))
        std::printf ("chunk: %zu bytes\n", instance->getChunk().size());
    return 0;
}

template <typename Sample>
void renderBlocks (PluginInstance& instance, const TVL::WavFile& input, TVL::WavFile& output, int blockSize)
{
    const AEffect& effect = instance.getEffect();
    TVL::ChannelBuffers<Sample> in (effect.numInputs, blockSize), out (effect.numOutputs, blockSize);
    const int numFrames = input.getNumFrames();
    const int fileChannels = input.getNumChannels();

    output.sampleRate = input.sampleRate;
    output.channels.assign ((size_t) effect.numOutputs, std::vector<double> ((size_t) numFrames));

    for (int start = 0; start < numFrames; start += blockSize)
    {
        const int count = std::min (blockSize, numFrames - start);

        // Inputs beyond the file's channels get silence, except that a mono
        // file feeds both channels of a stereo input.
        for (int c = 0; c < effect.numInputs; ++c)
        {
            const int source = c < fileChannels ? c : (fileChannels == 1 && c == 1 ? 0 : -1);
            Sample* channel = in.getChannel (c);
            for (int i = 0; i < count; ++i)
                channel[i] = source >= 0 ? (Sample) input.channels[(size_t) source][(size_t) (start + i)] : Sample {};
        }

        if constexpr (std::is_same_v<Sample, double>)
            instance.processDoubleReplacing (in.get(), out.get(), count);
        else
            instance.processReplacing (in.get(), out.get(), count);

        for (int c = 0; c < effect.numOutputs; ++c)
            for (int i = 0; i < count; ++i)
                output.channels[(size_t) c][(size_t) (start + i)] = out.getChannel (c)[i];
    }
}

int runRender (const Options& options)
{
    if (options.positional.size() != 3)
        return fail (usage);

    std::string error;
    TVL::WavFile input;
    if (! input.read (options.positional[1], error))
        return fail (error);

    auto instance = loadPlugin (options.positional[0], error);
    if (instance == nullptr)
        return fail (error);

    instance->setOffline (true);
    if (! startAndConfigure (*instance, options, (float) input.sampleRate, error))
        return fail (error);

    TVL::WavFile output;
    if (options.useDouble)
        renderBlocks<double> (*instance, input, output, options.blockSize);
    else
        renderBlocks<float> (*instance, input, output, options.blockSize);

    if (! output.write (options.positional[2], options.useDouble ? 64 : 32, error))
        return fail (error);
    return 0;
}

int runChunk (const Options& options)
{
    if (options.positional.size() != 2)
        return fail (usage);

    std::string error;
    auto instance = loadPlugin (options.positional[0], error);
    if (instance == nullptr)
        return fail (error);
    if (! startAndConfigure (*instance, options, defaultSampleRate, error))
        return fail (error);
    if (! writeFile (options.positional[1], instance->getChunk()))
        return fail ("cannot write " + options.positional[1]);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return fail (usage);

    Options options;
    std::string error;
    if (! parseOptions (argc, argv, options, error))
        return fail (error + "\n" + usage);

    const std::string command = argv[1];
    if (command == "info")
        return runInfo (options);
    if (command == "render")
        return runRender (options);
    if (command == "chunk")
        return runChunk (options);
    return fail (usage);
}
