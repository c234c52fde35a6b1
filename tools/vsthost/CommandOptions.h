#pragma once

#include <string>
#include <vector>

#include "PluginInstance.h"

namespace TVL
{

// The command line's positional arguments and options, and the set-up that
// the options ask of a plug-in instance.
struct CommandOptions
{
    struct ParameterSetting
    {
        std::string name;
        float value;
    };

    static constexpr int defaultBlockSize = 512;
    static constexpr float defaultSampleRate = 44100.0f;

    std::vector<std::string> positional;
    int program = -1;
    std::vector<ParameterSetting> settings;
    std::string chunkPath;
    std::string loopPath;
    int blockSize = defaultBlockSize;
    float sampleRate = defaultSampleRate;
    double seconds = 0.0;
    bool useDouble = false;

    // Reads the arguments after the command name; false with a reason.
    bool parse (int argc, char** argv, std::string& error);

    // Sets the sample rate, block size and precision, resumes and starts the
    // instance, processes one block of silence (some plug-ins ignore a
    // program change before their first block), then applies the state
    // chunk, the program and the parameter settings, in this order.
    bool startAndConfigure (PluginInstance& instance, float streamSampleRate, std::string& error) const;
};

} // namespace TVL
