/*
 * Hosts one VST 2 effect: calls go out through the effect's dispatcher and function pointers, and
 * the plug-in's own requests come back through hostCallback. That callback finds its instance in
 * the effect's resvd1 field or, while the entry point still runs, in a thread-local pointer. Edits
 * and size requests are kept until the driver takes them, with the event list under a lock.
 * Processing calls move the sample position on, and time requests are answered from it.
 */
#include "PluginInstance.h"

#include <chrono>
#include <cstring>

namespace TVL
{

namespace
{
constexpr VstIntPtr hostVstVersion = 2400;
constexpr const char* hostVendor = "Velarn project";
constexpr const char* hostProduct = "vsthost";
constexpr VstIntPtr hostVendorVersion = 1;

// Numbers of the 2.4 interface that our interface headers leave out.
constexpr VstIntPtr processLevelUser = 1;
constexpr VstIntPtr processLevelRealtime = 2;
constexpr VstIntPtr processLevelOffline = 4;
constexpr VstIntPtr automationOff = 1;
constexpr VstIntPtr languageEnglish = 1;

constexpr double hostTempo = 120.0;
constexpr VstInt32 hostTimeSignature[] = { 4, 4 };

// Plug-ins often write past the published string limits; every string
// request gets this much room.
constexpr size_t stringBufferSize = 256;
// This is room reserved up front, not a limit: record may run inside a processing call, and up to
// this many waiting events it needs no allocation. Beyond that the vector grows.
constexpr size_t eventCapacity = 4096;

// What this host answers to the plug-in's capability queries.
struct HostCapability
{
    const char* name;
    VstIntPtr answer;
};

// By VST convention 1 means yes and -1 means no; a name that is not listed gets 0, for unknown.
// Names are compared exactly, including case.
constexpr HostCapability hostCapabilities[] = {
    { "sendVstTimeInfo", 1 },
    { "sizeWindow", 1 },
    { "startStopProcess", 1 },
    { "acceptIOChanges", 1 },
    { "supplyIdle", 1 },
    { "sendVstEvents", -1 },
    { "sendVstMidiEvent", -1 },
    { "receiveVstEvents", -1 },
    { "receiveVstMidiEvent", -1 },
    { "offline", -1 },
    { "openFileSelector", -1 },
    { "closeFileSelector", -1 },
    { "shellCategory", -1 },
};

// The instance whose entry point is running on this thread: calls made
// while the plug-in builds its effect carry no effect record we know yet.
thread_local PluginInstance* instanceBeingCreated = nullptr;

// Set on the thread that is inside a processing call.
thread_local bool insideProcessCall = false;

// Each thread that asks for the time gets its own record, valid until it
// asks again.
thread_local VstTimeInfo threadTimeInfo;

// Ties the thread's flag to a scope, so it is cleared however the scope is left. Scopes do not
// nest: the end of an inner one would clear the flag for the outer one too.
struct ProcessCallScope
{
    ProcessCallScope() { insideProcessCall = true; }
    ~ProcessCallScope() { insideProcessCall = false; }
};

// Cuts the text to fit and always terminates it when there is room to write; strncpy alone leaves
// out the zero when the text fills the space. With capacity 8, "Velarn project" becomes "Velarn ",
// seven characters and the zero. A shorter text is padded with zeros up to the capacity, so the
// destination must really be that large.
void copyString (const char* text, void* destination, size_t capacity)
{
    if (destination == nullptr || capacity == 0)
        return;
    std::strncpy (static_cast<char*> (destination), text, capacity - 1);
    static_cast<char*> (destination)[capacity - 1] = '\0';
}
} // namespace

std::unique_ptr<PluginInstance> PluginInstance::create (std::shared_ptr<PluginLibrary> library, std::string& error)
{
    std::unique_ptr<PluginInstance> instance (new PluginInstance (std::move (library)));

    instanceBeingCreated = instance.get();
    AEffect* effect = instance->library->getEntryPoint() (&PluginInstance::hostCallback);
    instanceBeingCreated = nullptr;

    // On both failure paths instance->effect is still null, so the destructor makes no call into
    // the plug-in and just releases the library.
    if (effect == nullptr)
    {
        error = "the plug-in returned no effect";
        return nullptr;
    }

    if (effect->magic != kEffectMagic)
    {
        error = "the plug-in returned an effect without the VST magic";
        return nullptr;
    }

    // This must come before effOpen: the plug-in may call the host while it opens, and with
    // instanceBeingCreated reset, resvd1 is the only way back to this instance.
    effect->resvd1 = reinterpret_cast<VstIntPtr> (instance.get());
    instance->effect = effect;
    instance->dispatch (effOpen);
    return instance;
}

std::unique_ptr<PluginInstance> PluginInstance::load (const std::string& path, std::string& error)
{
    auto library = PluginLibrary::open (path, error);
    if (library == nullptr)
        return nullptr;
    return create (std::move (library), error);
}

PluginInstance::PluginInstance (std::shared_ptr<PluginLibrary> sharedLibrary)
    : library (std::move (sharedLibrary))
{
    events.reserve (eventCapacity);
}

PluginInstance::~PluginInstance()
{
    // The effect is null only when create gave up early. Otherwise each state still in force is
    // undone before effClose. The library member is released after this body, so the plug-in's
    // code is still loaded for these calls.
    if (effect == nullptr)
        return;

    if (editorOpen)
        closeEditor();
    if (processing)
        stopProcess();
    if (resumed)
        suspend();

    dispatch (effClose);
}

VstIntPtr PluginInstance::dispatch (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

std::string PluginInstance::getString (VstInt32 opcode, VstInt32 index)
{
    // The zeroed buffer gives an empty string when the plug-in ignores the opcode, and the forced
    // last byte ends a text that fills the whole buffer.
    char buffer[stringBufferSize] = {};
    dispatch (opcode, index, 0, buffer);
    buffer[stringBufferSize - 1] = '\0';
    return buffer;
}

std::string PluginInstance::getEffectName()    { return getString (effGetEffectName, 0); }
std::string PluginInstance::getVendorString()  { return getString (effGetVendorString, 0); }
std::string PluginInstance::getProductString() { return getString (effGetProductString, 0); }
VstIntPtr PluginInstance::getVendorVersion()   { return dispatch (effGetVendorVersion); }
VstIntPtr PluginInstance::getVstVersion()      { return dispatch (effGetVstVersion); }
VstIntPtr PluginInstance::getPlugCategory()    { return dispatch (effGetPlugCategory); }
VstIntPtr PluginInstance::getKeysRequired()    { return dispatch (effKeysRequired); }

VstIntPtr PluginInstance::canDo (const std::string& capability)
{
    return dispatch (effCanDo, 0, 0, const_cast<char*> (capability.c_str()));
}

void PluginInstance::setSampleRate (float newSampleRate)
{
    // The new rate is stored before the call, so a plug-in that asks the host for it while
    // handling the opcode gets the new value. setBlockSize keeps the same order.
    sampleRate = newSampleRate;
    dispatch (effSetSampleRate, 0, 0, nullptr, newSampleRate);
}

void PluginInstance::setBlockSize (int32_t newBlockSize)
{
    blockSize = newBlockSize;
    dispatch (effSetBlockSize, 0, newBlockSize);
}

bool PluginInstance::setProcessPrecision (bool useDouble)
{
    return dispatch (effSetProcessPrecision, 0, useDouble ? kVstProcessPrecision64 : kVstProcessPrecision32) != 0;
}

void PluginInstance::resume()
{
    dispatch (effMainsChanged, 0, 1);
    resumed = true;
}

void PluginInstance::suspend()
{
    dispatch (effMainsChanged, 0, 0);
    resumed = false;
}

void PluginInstance::startProcess()
{
    // The transport flag changes after the call. A time request made inside effStartProcess still
    // sees a stopped transport, and one made inside effStopProcess still sees it playing.
    dispatch (effStartProcess);
    processing = true;
    transportPlaying = true;
}

void PluginInstance::stopProcess()
{
    dispatch (effStopProcess);
    processing = false;
    transportPlaying = false;
}

void PluginInstance::processReplacing (float** inputs, float** outputs, int32_t numSamples)
{
    {
        // The scope covers just the plug-in's call, so process-level questions from this thread
        // are answered as processing. The position advances afterwards, so during the call the
        // time info refers to the first sample of the block.
        ProcessCallScope scope;
        effect->processReplacing (effect, inputs, outputs, numSamples);
    }
    advance (numSamples);
}

void PluginInstance::processDoubleReplacing (double** inputs, double** outputs, int32_t numSamples)
{
    {
        ProcessCallScope scope;
        effect->processDoubleReplacing (effect, inputs, outputs, numSamples);
    }
    advance (numSamples);
}

void PluginInstance::advance (int32_t numSamples)
{
    // Load and store are two separate steps, so only one thread at a time may process. Three
    // blocks of 512 samples add 1536; empty blocks add nothing. The position is not reset by
    // stopProcess or startProcess and simply runs on.
    if (numSamples > 0)
        samplePosition.store (samplePosition.load (std::memory_order_relaxed) + numSamples, std::memory_order_relaxed);
}

float PluginInstance::getParameter (int32_t index)
{
    return effect->getParameter (effect, index);
}

void PluginInstance::setParameter (int32_t index, float value)
{
    effect->setParameter (effect, index, value);
}

std::string PluginInstance::getParameterName (int32_t index)    { return getString (effGetParamName, index); }
std::string PluginInstance::getParameterLabel (int32_t index)   { return getString (effGetParamLabel, index); }
std::string PluginInstance::getParameterDisplay (int32_t index) { return getString (effGetParamDisplay, index); }

bool PluginInstance::canBeAutomated (int32_t index)
{
    return dispatch (effCanBeAutomated, index) != 0;
}

bool PluginInstance::setParameterFromText (int32_t index, const std::string& text)
{
    return dispatch (effString2Parameter, index, 0, const_cast<char*> (text.c_str())) != 0;
}

int32_t PluginInstance::findParameter (const std::string& name)
{
    // Queries the plug-in for one name after another and compares exactly; if names repeat, the
    // lowest index wins.
    for (int32_t i = 0; i < getNumParameters(); ++i)
        if (getParameterName (i) == name)
            return i;
    return -1;
}

int32_t PluginInstance::getProgram()
{
    return (int32_t) dispatch (effGetProgram);
}

void PluginInstance::setProgram (int32_t index)
{
    dispatch (effBeginSetProgram);
    dispatch (effSetProgram, 0, index);
    dispatch (effEndSetProgram);
}

std::string PluginInstance::getProgramName()
{
    return getString (effGetProgramName, 0);
}

std::string PluginInstance::getProgramNameIndexed (int32_t index)
{
    char buffer[stringBufferSize] = {};
    // Unlike getString, this looks at the dispatcher's answer: 0 means refusal, and whatever is in
    // the buffer is then ignored.
    if (dispatch (effGetProgramNameIndexed, index, -1, buffer) == 0)
        return {};
    buffer[stringBufferSize - 1] = '\0';
    return buffer;
}

std::vector<uint8_t> PluginInstance::getChunk (bool currentProgramOnly)
{
    // The plug-in points data at memory of its own, which it may reuse or free later, so the bytes
    // are copied out straight away. No pointer or a size of zero or less gives an empty vector.
    void* data = nullptr;
    const VstIntPtr size = dispatch (effGetChunk, currentProgramOnly ? 1 : 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const uint8_t*> (data);
    return std::vector<uint8_t> (bytes, bytes + size);
}

void PluginInstance::setChunk (const std::vector<uint8_t>& chunk, bool currentProgramOnly)
{
    // The opcode takes a writable pointer, so the plug-in gets a copy and cannot change the
    // caller's bytes. An empty chunk goes out as a null pointer with size 0.
    std::vector<uint8_t> copy (chunk);
    dispatch (effSetChunk, currentProgramOnly ? 1 : 0, (VstIntPtr) copy.size(), copy.empty() ? nullptr : copy.data());
}

bool PluginInstance::getEditorRect (int& width, int& height)
{
    // The rectangle belongs to the plug-in and need not start at zero: left 10 and right 410 give
    // a width of 400. Both outputs are already written when an empty or inverted rectangle makes
    // the result false.
    ERect* rect = nullptr;
    if (dispatch (effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return width > 0 && height > 0;
}

bool PluginInstance::openEditor (void* parentWindow)
{
    // The flag follows the plug-in's answer, so after a refusal the destructor sends no
    // effEditClose.
    editorOpen = dispatch (effEditOpen, 0, 0, parentWindow) != 0;
    return editorOpen;
}

void PluginInstance::closeEditor()
{
    dispatch (effEditClose);
    editorOpen = false;
}

void PluginInstance::editorIdle()
{
    dispatch (effEditIdle);
}

std::vector<HostEvent> PluginInstance::takeEvents()
{
    {
        // This first look spares an idle poll the allocation below. Events recorded between the
        // two locked parts are not lost, since the swap takes them as well, in order.
        std::lock_guard<std::mutex> lock (eventLock);
        if (events.empty())
            return {};
    }

    // The recording side keeps a buffer with room, allocated out of the lock.
    std::vector<HostEvent> taken;
    taken.reserve (eventCapacity);
    {
        std::lock_guard<std::mutex> lock (eventLock);
        taken.swap (events);
    }
    return taken;
}

bool PluginInstance::takeSizeRequest (int& width, int& height)
{
    // Testing and clearing are one step, so a request is reported once, and several before a poll
    // merge: 600 by 400 followed by 800 by 500 yields only the latter. The flag is cleared before
    // the sizes are read, so a request arriving meanwhile raises it again for the next call.
    if (! sizeRequested.exchange (false))
        return false;
    width = requestedWidth;
    height = requestedHeight;
    return true;
}

void PluginInstance::record (const HostEvent& event)
{
    std::lock_guard<std::mutex> lock (eventLock);
    events.push_back (event);
}

VstTimeInfo* PluginInstance::fillTimeInfo()
{
    VstTimeInfo& info = threadTimeInfo;
    info = VstTimeInfo {};
    info.sampleRate = sampleRate.load();
    info.samplePos = samplePosition.load (std::memory_order_relaxed);
    info.nanoSeconds = (double) std::chrono::duration_cast<std::chrono::nanoseconds> (
                           std::chrono::steady_clock::now().time_since_epoch()).count();
    info.tempo = hostTempo;
    // Seconds times beats per second gives quarter notes: at 44100 Hz, sample 88200 is 2 seconds
    // in, and at 120 beats per minute that is 4.0. A rate of zero gives 0 instead of a division by
    // zero.
    info.ppqPos = info.sampleRate > 0.0 ? info.samplePos / info.sampleRate * hostTempo / 60.0 : 0.0;
    info.timeSigNumerator = hostTimeSignature[0];
    info.timeSigDenominator = hostTimeSignature[1];
    // The flags announce only fields filled in above; the rest stay zero and are not marked valid.
    info.flags = kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid
               | (transportPlaying ? kVstTransportPlaying : 0);
    return &info;
}

VstIntPtr VSTCALLBACK PluginInstance::hostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // While the entry point runs, the plug-in may pass null or a record whose resvd1 is still
    // zero; both lead to the instance being created on this thread.
    PluginInstance* instance = effect != nullptr && effect->resvd1 != 0
                                   ? reinterpret_cast<PluginInstance*> (effect->resvd1)
                                   : instanceBeingCreated;

    if (instance != nullptr)
        return instance->handleCallback (opcode, index, value, ptr, opt);

    // With no instance to ask, the version is still answered, since plug-ins commonly check it
    // before anything else.
    return opcode == audioMasterVersion ? hostVstVersion : 0;
}

VstIntPtr PluginInstance::handleCallback (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Calls can arrive on an audio thread as well as the user-interface thread, so the stream
    // values read here are atomic and record takes a lock.
    switch (opcode)
    {
        case audioMasterAutomate:
            record ({ HostEvent::Kind::automate, index, opt, 0 });
            return 0;
        case audioMasterBeginEdit:
            record ({ HostEvent::Kind::beginEdit, index, 0.0f, 0 });
            return 1;
        case audioMasterEndEdit:
            record ({ HostEvent::Kind::endEdit, index, 0.0f, 0 });
            return 1;
        case audioMasterSizeWindow:
            // Both sizes are stored before the flag goes up, because takeSizeRequest tests the
            // flag first. The answer 1 accepts the request, but nothing is resized here; that is
            // left to whoever takes it.
            requestedWidth = index;
            requestedHeight = (int32_t) value;
            sizeRequested = true;
            record ({ HostEvent::Kind::sizeWindow, index, 0.0f, (int32_t) value });
            return 1;
        case audioMasterVersion:                return hostVstVersion;
        // The effect member is still null while the entry point runs, so the id is 0 until create
        // has stored it.
        case audioMasterCurrentId:              return effect != nullptr ? effect->uniqueID : 0;
        case audioMasterGetTime:                return reinterpret_cast<VstIntPtr> (fillTimeInfo());
        case audioMasterGetSampleRate:          return (VstIntPtr) sampleRate.load();
        case audioMasterGetBlockSize:           return blockSize.load();
        // The flag is per thread: a question from the user-interface thread gets the user level
        // even while another thread is processing.
        case audioMasterGetCurrentProcessLevel: return insideProcessCall ? (offline ? processLevelOffline : processLevelRealtime)
                                                                         : processLevelUser;
        case audioMasterGetAutomationState:     return automationOff;
        case audioMasterGetLanguage:            return languageEnglish;
        case audioMasterGetVendorVersion:       return hostVendorVersion;
        case audioMasterGetVendorString:        copyString (hostVendor, ptr, kVstMaxVendorStrLen); return 1;
        case audioMasterGetProductString:       copyString (hostProduct, ptr, kVstMaxProductStrLen); return 1;
        case audioMasterUpdateDisplay:          return 1;
        case audioMasterIOChanged:              return 1;
        case audioMasterCanDo:
            if (ptr != nullptr)
                for (const auto& capability : hostCapabilities)
                    if (std::strcmp (capability.name, static_cast<const char*> (ptr)) == 0)
                        return capability.answer;
            return 0;
        default:
            return 0;
    }
}

} // namespace TVL
