/*
 * Turns the command line into option values and then applies them to a loaded plug-in. Parsing
 * only fills the fields; configuring reads them and drives the instance through set-up, a first
 * silent block and the requested state. Both report failure by returning false with a message in
 * the caller's string.
 */
#include "CommandOptions.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ChannelBuffers.h"

namespace TVL
{

namespace
{
template <typename Sample>
void processSilentBlock (PluginInstance& instance, int blockSize)
{
    const AEffect& effect = instance.getEffect();
    ChannelBuffers<Sample> in (effect.numInputs, blockSize), out (effect.numOutputs, blockSize);
    if constexpr (std::is_same_v<Sample, double>)
        instance.processDoubleReplacing (in.get(), out.get(), blockSize);
    else
        instance.processReplacing (in.get(), out.get(), blockSize);
}
} // namespace

bool CommandOptions::parse (int argc, char** argv, std::string& error)
{
    // Index 0 is the program and 1 the command name, so options start at 2.
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option that lacks its value matches none of the value branches and ends in the "--"
        // branch as incomplete.
        const bool hasValue = i + 1 < argc;

        if (arg == "--double")
            useDouble = true;
        else if (arg == "--program" && hasValue)
            program = std::atoi (argv[++i]);
        else if (arg == "--block" && hasValue)
            blockSize = std::atoi (argv[++i]);
        else if (arg == "--rate" && hasValue)
            sampleRate = std::strtof (argv[++i], nullptr);
        else if (arg == "--seconds" && hasValue)
            seconds = std::strtod (argv[++i], nullptr);
        else if (arg == "--chunk" && hasValue)
            chunkPath = argv[++i];
        else if (arg == "--loop" && hasValue)
            loopPath = argv[++i];
        else if (arg == "--set" && hasValue)
        {
            const std::string setting = argv[++i];
            // The last equals sign splits the setting, so a name may contain one itself: "A=B=0.5"
            // gives the name "A=B" and the value 0.5. An empty name is rejected.
            const size_t equals = setting.rfind ('=');
            if (equals == std::string::npos || equals == 0)
            {
                error = "--set needs NAME=VALUE, got " + setting;
                return false;
            }
            settings.push_back ({ setting.substr (0, equals), std::strtof (setting.c_str() + equals + 1, nullptr) });
        }
        else if (arg.rfind ("--", 0) == 0)
        {
            error = "unknown or incomplete option " + arg;
            return false;
        }
        else
            positional.push_back (arg);
    }

    // atoi returns 0 for text that is not a number, so this check also catches a malformed block
    // size.
    if (blockSize <= 0)
    {
        error = "--block needs a positive size";
        return false;
    }
    return true;
}

// The stream's rate comes from the caller and is used instead of the sampleRate field. A failure
// after the precision check returns with the instance already started and any earlier steps
// applied.
bool CommandOptions::startAndConfigure (PluginInstance& instance, float streamSampleRate, std::string& error) const
{
    // Checked before the instance is touched, since processSilentBlock would otherwise call a
    // double-precision entry that the plug-in does not offer.
    if (useDouble && ! instance.hasFlag (effFlagsCanDoubleReplacing))
    {
        error = "the plug-in does not process double precision";
        return false;
    }

    instance.setSampleRate (streamSampleRate);
    instance.setBlockSize (blockSize);
    instance.setProcessPrecision (useDouble);
    instance.resume();
    instance.startProcess();
    if (useDouble)
        processSilentBlock<double> (instance, blockSize);
    else
        processSilentBlock<float> (instance, blockSize);

    if (! chunkPath.empty())
    {
        std::ifstream file (chunkPath, std::ios::binary);
        if (! file)
        {
            error = "cannot read " + chunkPath;
            return false;
        }
        // Stream buffer iterators copy the file byte for byte; formatted extraction would drop
        // bytes that look like white space.
        instance.setChunk (std::vector<uint8_t> (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>()));
    }

    // The default of -1 means no program was asked for, while 0 selects the first one.
    if (program >= 0)
        instance.setProgram (program);

    for (const auto& setting : settings)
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

} // namespace TVL
