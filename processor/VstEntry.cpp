// The library's VST 2 entry point, which puts our host-call guard in front of
// every effect that JUCE's wrapper makes. JUCE's wrapper defines the entry
// point too, and on Linux an alias exported as "main" that calls it by name;
// JuceVstWrapper.cpp compiles the wrapper with its definition weak, so this
// one is the library's and both exported names lead here.
#include "HostCallGuard.h"

// JUCE's creation of one effect (JuceVstWrapper.cpp). That unit knows the
// interface's types only inside JUCE's namespace for them, hence C linkage;
// both sides use the same definitions.
extern "C" AEffect* velarnCreateJuceEffect (audioMasterCallback audioMaster);

#ifdef _WIN32
extern "C" __declspec (dllexport) AEffect* VSTPluginMain (audioMasterCallback audioMaster);
#else
extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback audioMaster);
#endif

AEffect* VSTPluginMain (audioMasterCallback audioMaster)
{
    return TVL::HostCallGuard::install (velarnCreateJuceEffect (audioMaster));
}
