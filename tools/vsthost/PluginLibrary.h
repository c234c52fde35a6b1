#pragma once

#include <memory>
#include <string>

#include "pluginterfaces/vst2.x/aeffectx.h"

namespace TVL
{

using VstEntryPoint = AEffect* (VSTCALLBACK*) (audioMasterCallback);

// One loaded plug-in library, shared by every instance made from it; the
// library is unloaded when the last instance and handle are gone.
class PluginLibrary
{
public:
    // Loads the library at a UTF-8 path and finds its VST 2 entry point.
    // Returns null and fills error when either step fails.
    static std::shared_ptr<PluginLibrary> open (const std::string& path, std::string& error);

    ~PluginLibrary();
    PluginLibrary (const PluginLibrary&) = delete;
    PluginLibrary& operator= (const PluginLibrary&) = delete;

    VstEntryPoint getEntryPoint() const { return entryPoint; }

    // Any exported symbol, for export checks; null when absent.
    void* findSymbol (const char* name) const;

private:
    explicit PluginLibrary (void* libraryHandle);

    void* handle = nullptr;
    VstEntryPoint entryPoint = nullptr;
};

} // namespace TVL
