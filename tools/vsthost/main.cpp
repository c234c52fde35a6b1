// vsthost: loads a VST 2 plug-in as a DAW does and reports on it, renders a
// WAV file through it, saves its state or hosts its editor. See README.md.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChannelBuffers.h"
#include "CommandOptions.h"
#include "EditSession.h"
#include "PluginInstance.h"
#include "WavFile.h"

namespace
{
using TVL::CommandOptions;
using TVL::PluginInstance;

constexpr const char* usage =
    "usage: vsthost info PLUGIN\n"
    "       vsthost render PLUGIN IN.wav OUT.wav [options] [--double]\n"
    "       vsthost chunk PLUGIN OUT.bin [options]\n"
    "       vsthost edit PLUGIN [options] [--double] [--loop IN.wav] [--rate HZ] [--seconds S]\n"
    "options: --program N  --set NAME=VALUE (normalised, repeatable)  --chunk IN.bin  --block N\n";

// The capability names a host usually asks a plug-in about.
constexpr const char* pluginCapabilities[] = {
    "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents", "receiveVstEvents", "receiveVstMidiEvent",
    "receiveVstMidiEvents", "receiveVstTimeInfo", "offline", "midiProgramNames", "bypass",
    "conformsToWindowRules", "supportsViewDpiScaling", "openCloseAnyThread", "MPE",
};

// A stream that did not open stays failed through the write, so the single test at the end reports
// that as well.
bool writeFile (const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file (path, std::ios::binary);
    file.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
    return (bool) file;
}

// Returns the exit code, so a command can report an error and leave in one statement.
int fail (const std::string& message)
{
    std::fprintf (stderr, "vsthost: %s\n", message.c_str());
    return 1;
}

// The returned pointer owns the instance. Each command checks it for null before use and reports
// error in that case.
std::unique_ptr<PluginInstance> loadPlugin (const std::string& path, std::string& error)
{
    return PluginInstance::load (path, error);
}

// Takes the highest byte first, so 0x41424364 gives "ABCd". Bytes outside printable ASCII become
// '?', which keeps the text at four characters.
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

// Queries the plug-in without calling startAndConfigure, so the report shows it as it is after
// loading and options such as --set play no part.
int runInfo (const CommandOptions& options)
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
    // The reply is printed as a number because VST 2 plug-ins can answer 1 for yes, -1 for no and
    // 0 for don't know.
    for (const char* capability : pluginCapabilities)
        std::printf ("canDo %s: %lld\n", capability, (long long) instance->canDo (capability));

    // Nine significant digits are enough to tell any two 32-bit floats apart, the type VST 2 uses
    // for parameter values.
    for (int i = 0; i < instance->getNumParameters(); ++i)
        std::printf ("param %d: name=\"%s\" label=\"%s\" display=\"%s\" value=%.9g automatable=%d\n", i,
                     instance->getParameterName (i).c_str(), instance->getParameterLabel (i).c_str(),
                     instance->getParameterDisplay (i).c_str(), instance->getParameter (i),
                     instance->canBeAutomated (i) ? 1 : 0);

    for (int i = 0; i < instance->getNumPrograms(); ++i)
        std::printf ("program %d: %s\n", i, instance->getProgramNameIndexed (i).c_str());
    std::printf ("currentProgram: %d (%s)\n", instance->getProgram(), instance->getProgramName().c_str());

    // The flag marks plug-ins that hand over their state as an opaque block; others are not asked
    // for one.
    if (instance->hasFlag (effFlagsProgramChunks))
        std::printf ("chunk: %zu bytes\n", instance->getChunk().size());
    return 0;
}

// The output gets one channel per plug-in output and exactly as many frames as the input. Latency
// therefore stays in the result, and a tail that would ring on after the last input frame is cut.
// blockSize must be positive, or the loop would not advance.
template <typename Sample>
void renderBlocks (PluginInstance& instance, const TVL::WavFile& input, TVL::WavFile& output, int blockSize)
{
    const AEffect& effect = instance.getEffect();
    TVL::ChannelBuffers<Sample> in (effect.numInputs, blockSize), out (effect.numOutputs, blockSize);
    const int numFrames = input.getNumFrames();

    output.sampleRate = input.sampleRate;
    output.channels.assign ((size_t) effect.numOutputs, std::vector<double> ((size_t) numFrames));

    for (int start = 0; start < numFrames; start += blockSize)
    {
        // The last block may be short: 1000 frames in blocks of 512 give counts of 512 and 488.
        const int count = std::min (blockSize, numFrames - start);

        // start + count stays within the file, so the wrap-around in readInto never happens here.
        input.readInto (in, start, count);

        // Chosen at compile time, since pointers to double samples would not fit the
        // single-precision call.
        if constexpr (std::is_same_v<Sample, double>)
            instance.processDoubleReplacing (in.get(), out.get(), count);
        else
            instance.processReplacing (in.get(), out.get(), count);

        // Copied out before the next block, which reuses the same buffers.
        for (int c = 0; c < effect.numOutputs; ++c)
            for (int i = 0; i < count; ++i)
                output.channels[(size_t) c][(size_t) (start + i)] = out.getChannel (c)[i];
    }
}

// The input is read before the plug-in is loaded, so a bad WAV file is reported without running
// any plug-in code. Its sample rate, not the one in options, configures the plug-in.
int runRender (const CommandOptions& options)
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

    // Comes before startAndConfigure, so the plug-in is already set to offline when it starts.
    instance->setOffline (true);
    if (! options.startAndConfigure (*instance, (float) input.sampleRate, error))
        return fail (error);

    TVL::WavFile output;
    if (options.useDouble)
        renderBlocks<double> (*instance, input, output, options.blockSize);
    else
        renderBlocks<float> (*instance, input, output, options.blockSize);

    // The width follows the processing precision, so samples lose nothing when they are written.
    if (! output.write (options.positional[2], options.useDouble ? 64 : 32, error))
        return fail (error);
    return 0;
}

// Configures the plug-in first, so that the saved state reflects the command-line options. The
// file holds the bytes of getChunk with nothing added around them.
int runChunk (const CommandOptions& options)
{
    if (options.positional.size() != 2)
        return fail (usage);

    std::string error;
    auto instance = loadPlugin (options.positional[0], error);
    if (instance == nullptr)
        return fail (error);
    if (! options.startAndConfigure (*instance, options.sampleRate, error))
        return fail (error);
    if (! writeFile (options.positional[1], instance->getChunk()))
        return fail ("cannot write " + options.positional[1]);
    return 0;
}
// Runs as a signal handler with no access to the session object, so it only passes the request on
// through a static call.
void stopOnSignal (int)
{
    TVL::EditSession::requestStop();
}

int runEdit (const CommandOptions& options)
{
    if (options.positional.size() != 1)
        return fail (usage);

    std::string error;
    TVL::WavFile loop;
    if (! options.loopPath.empty() && ! loop.read (options.loopPath, error))
        return fail (error);
    // A loop file sets the rate for the plug-in, because readInto copies frames without
    // resampling.
    const float sampleRate = options.loopPath.empty() ? options.sampleRate : (float) loop.sampleRate;

    // Precedes loading, so the window system is prepared before any plug-in code runs.
    TVL::EditorWindow::prepareWindowSystem();
    auto instance = loadPlugin (options.positional[0], error);
    if (instance == nullptr)
        return fail (error);
    if (! options.startAndConfigure (*instance, sampleRate, error))
        return fail (error);

    // Installed only once start-up has succeeded; until then both signals keep the handling they
    // had.
    std::signal (SIGTERM, stopOnSignal);
    std::signal (SIGINT, stopOnSignal);
    // Declared last, so the session is destroyed before the instance and the loop it was given.
    // Without a loop path, loop has no channels, which readInto turns into silence.
    TVL::EditSession session (*instance, options, loop);
    return session.run();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return fail (usage);

    CommandOptions options;
    std::string error;
    // Parsed ahead of the command name, so a bad option is reported first even if the command is
    // unknown too.
    if (! options.parse (argc, argv, error))
        return fail (error + "\n" + usage);

    // The command is not part of options.positional, whose first entry is the plug-in path for
    // every command.
    const std::string command = argv[1];
    if (command == "info")
        return runInfo (options);
    if (command == "render")
        return runRender (options);
    if (command == "chunk")
        return runChunk (options);
    if (command == "edit")
        return runEdit (options);
    return fail (usage);
}
