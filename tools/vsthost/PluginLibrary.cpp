/*
 * Loads a plug-in library through LoadLibraryW on Windows or dlopen elsewhere and looks up its
 * entry point. The new handle goes straight into a PluginLibrary, whose destructor unloads it, so
 * a library without an entry point is released when open returns null. The entry point and effects
 * made by it are usable only while a shared_ptr to the library is held.
 */
#include "PluginLibrary.h"

#ifdef _WIN32
 #include "WideText.h"
#else
 #include <dlfcn.h>
#endif

namespace TVL
{

namespace
{
// The 2.4 entry point first; "main" is what plug-ins of older hosts export.
constexpr const char* entryPointNames[] = { "VSTPluginMain", "main" };

#ifdef _WIN32
void* loadLibrary (const std::string& path, std::string& error)
{
    HMODULE module = LoadLibraryW (toWide (path).c_str());
    if (module == nullptr)
        error = "LoadLibraryW failed with error " + std::to_string (GetLastError());
    return (void*) module;
}

void* lookUp (void* handle, const char* name)
{
    return (void*) GetProcAddress ((HMODULE) handle, name);
}

void unload (void* handle)
{
    FreeLibrary ((HMODULE) handle);
}
#else
void* loadLibrary (const std::string& path, std::string& error)
{
    // RTLD_NOW makes unresolved symbols fail here and not in a later call. RTLD_LOCAL keeps the
    // symbols out of later lookups by other libraries, which matters as plug-ins export the same
    // names.
    void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* message = dlerror();
        error = message != nullptr ? message : "dlopen failed";
    }
    return handle;
}

void* lookUp (void* handle, const char* name)
{
    return dlsym (handle, name);
}

void unload (void* handle)
{
    dlclose (handle);
}
#endif
} // namespace

std::shared_ptr<PluginLibrary> PluginLibrary::open (const std::string& path, std::string& error)
{
    void* handle = loadLibrary (path, error);
    if (handle == nullptr)
        return nullptr;

    std::shared_ptr<PluginLibrary> library (new PluginLibrary (handle));

    for (const char* name : entryPointNames)
        if (void* symbol = library->findSymbol (name))
        {
            library->entryPoint = reinterpret_cast<VstEntryPoint> (symbol);
            return library;
        }

    error = "no VST 2 entry point in " + path;
    return nullptr;
}

PluginLibrary::PluginLibrary (void* libraryHandle) : handle (libraryHandle) {}

PluginLibrary::~PluginLibrary()
{
    unload (handle);
}

void* PluginLibrary::findSymbol (const char* name) const
{
    return lookUp (handle, name);
}

} // namespace TVL
