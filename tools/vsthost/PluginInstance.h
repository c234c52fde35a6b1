#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HostEvent.h"
#include "PluginLibrary.h"

namespace TVL
{

// One effect made from a plug-in library and driven through the VST 2
// dispatcher as a DAW drives it. Dispatcher calls belong to one thread (the
// host's user-interface thread); processReplacing, processDoubleReplacing and
// the parameter get/set calls may come from an audio thread at the same time.
class PluginInstance
{
public:
    // Calls the library's entry point with this host's callback. Returns
    // null and fills error when the plug-in returns no effect or a bad one.
    static std::unique_ptr<PluginInstance> create (std::shared_ptr<PluginLibrary> library, std::string& error);

    // Opens the library at path and creates one instance.
    static std::unique_ptr<PluginInstance> load (const std::string& path, std::string& error);

    // Closes the editor, stops processing, sends effClose, then drops the
    // library (unloaded with its last instance).
    ~PluginInstance();
    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    AEffect& getEffect() const { return *effect; }
    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    // Identity
    std::string getEffectName();
    std::string getVendorString();
    std::string getProductString();
    VstIntPtr getVendorVersion();
    VstIntPtr getVstVersion();
    VstIntPtr getPlugCategory();
    VstIntPtr getKeysRequired();
    VstIntPtr canDo (const std::string& capability);
    bool hasFlag (int32_t flag) const { return (effect->flags & flag) != 0; }

    // Stream set-up; resume and suspend are effMainsChanged 1 and 0.
    void setSampleRate (float sampleRate);
    float getSampleRate() const { return sampleRate; }
    void setBlockSize (int32_t blockSize);
    bool setProcessPrecision (bool useDouble);
    void resume();
    void suspend();
    void startProcess();
    void stopProcess();

    // Audio thread. The arrays hold getEffect().numInputs and numOutputs
    // channel pointers. Nothing here allocates.
    void processReplacing (float** inputs, float** outputs, int32_t numSamples);
    void processDoubleReplacing (double** inputs, double** outputs, int32_t numSamples);

    // Parameters; values are normalised (0 to 1).
    int32_t getNumParameters() const { return effect->numParams; }
    float getParameter (int32_t index);
    void setParameter (int32_t index, float value);
    std::string getParameterName (int32_t index);
    std::string getParameterLabel (int32_t index);
    std::string getParameterDisplay (int32_t index);
    bool canBeAutomated (int32_t index);
    bool setParameterFromText (int32_t index, const std::string& text);
    // Index of the parameter with this name, or -1.
    int32_t findParameter (const std::string& name);

    // Programs
    int32_t getNumPrograms() const { return effect->numPrograms; }
    int32_t getProgram();
    void setProgram (int32_t index);
    std::string getProgramName();
    // Empty when the plug-in refuses the index.
    std::string getProgramNameIndexed (int32_t index);

    // State: the bank chunk, or the current program's chunk.
    std::vector<uint8_t> getChunk (bool currentProgramOnly = false);
    void setChunk (const std::vector<uint8_t>& chunk, bool currentProgramOnly = false);

    // Editor calls; the window that hosts the editor is EditorHost's.
    bool getEditorRect (int& width, int& height);
    bool openEditor (void* parentWindow);
    void closeEditor();
    void editorIdle();
    bool isEditorOpen() const { return editorOpen; }

    // Calls recorded from the plug-in, oldest first; takes them out.
    std::vector<HostEvent> takeEvents();
    // The last window size the plug-in asked for; false when none is pending.
    bool takeSizeRequest (int& width, int& height);

    // Ask the plug-in's process-level question with "offline" while set.
    void setOffline (bool isOffline) { offline = isOffline; }

    static VstIntPtr VSTCALLBACK hostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

private:
    PluginInstance (std::shared_ptr<PluginLibrary> library);

    std::string getString (VstInt32 opcode, VstInt32 index);
    VstIntPtr handleCallback (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    void record (const HostEvent& event);
    VstTimeInfo* fillTimeInfo();
    void advance (int32_t numSamples);

    std::shared_ptr<PluginLibrary> library;
    AEffect* effect = nullptr;

    bool resumed = false;
    bool processing = false;
    bool editorOpen = false;

    std::atomic<float> sampleRate { 44100.0f };
    std::atomic<int32_t> blockSize { 512 };
    std::atomic<double> samplePosition { 0.0 };
    std::atomic<bool> transportPlaying { false };
    std::atomic<bool> offline { false };

    std::mutex eventLock;
    std::vector<HostEvent> events;

    std::atomic<bool> sizeRequested { false };
    std::atomic<int32_t> requestedWidth { 0 };
    std::atomic<int32_t> requestedHeight { 0 };
};

} // namespace TVL
