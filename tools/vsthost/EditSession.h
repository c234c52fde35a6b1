#pragma once

#include <string>
#include <vector>

#include "AudioLoop.h"
#include "CommandOptions.h"
#include "EditorHost.h"
#include "LineReader.h"

namespace TVL
{

// The edit command: keeps the plug-in's editor open while an audio thread
// renders a loop, reports what the plug-in tells the host and which
// parameter values the host sees change, and takes commands from standard
// input, all as tab-separated lines (README.md).
class EditSession
{
public:
    EditSession (PluginInstance& instance, const CommandOptions& options, const WavFile& loop);

    // Runs until "quit", the time limit, a stop request or the user closing
    // the window; returns the process exit status.
    int run();

    // Safe from a signal handler.
    static void requestStop();

private:
    void emit (const std::string& line);
    void emitWindow();
    void emitParameter (const char* kind, int index);
    void emitProgram();
    void reportCallbacks();
    bool openEditor();
    void closeEditor();
    int findParameter (const std::string& token);
    // False when the command asks to quit.
    bool handleCommand (const std::string& line);

    PluginInstance& instance;
    const CommandOptions& options;
    EditorHost editor;
    AudioLoop audio;
    LineReader commands;
    std::vector<float> lastValues;
};

} // namespace TVL
