#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "VelarnEditor.h"
#include "VelarnProcessor.h"

#include <functional>
#include <memory>
#include <string>

namespace juce
{
// JUCE's Linux message pump; with modal loops off this is how a test runs
// the message loop for a while.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace MenuTest
{

// This process's private home folder, set up before JUCE starts.
juce::File home();

// Folder of the stand-in programs (xdg-open, zenity), first on PATH.
juce::File standInFolder();

// Runs the message loop until the condition holds or the time is up.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000);
void pump (int milliseconds);

// While it lives, no file of this process may grow beyond the given size, so
// every larger write fails midway.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (long maxBytes);
    ~FileSizeLimit();

    bool isActive() const { return active; }

private:
    long previousLimit = 0;
    bool active = false;
};

std::string readBytes (const juce::File& file);
void writeBytes (const juce::File& file, const std::string& bytes);

// What the stand-in xdg-open was called with, one line per argument and call.
juce::File xdgOpenLog();

// The stand-in zenity records its arguments and working folder here and
// prints the content of zenityReply() (no reply file: exits as cancelled).
juce::File zenityLog();
juce::File zenityReply();

juce::File settingsFile();

// A fresh processor with its product editor, as a host would open it.
struct Instance
{
    Instance();
    ~Instance();

    std::unique_ptr<TVL::VelarnProcessor> processor;
    std::unique_ptr<TVL::VelarnEditor> editor;
};

} // namespace MenuTest
