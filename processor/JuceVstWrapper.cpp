// JUCE's VST 2 wrapper, compiled here in place of JUCE's own unit for it,
// which the top-level CMakeLists.txt leaves out of the plug-in. Its entry
// point is weak so that ours (VstEntry.cpp) takes its place, and its Linux
// alias "main", which calls VSTPluginMain by name, reaches ours as well. The
// alias is weak too, so that a program with a main of its own (the
// parameter-text fuzzer) can link the wrapper; a host finds a weak symbol as
// it finds any other.
#pragma weak VSTPluginMain
#pragma weak main_plugin

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>

// What JUCE's entry point does, for ours: the wrapper keeps it to this unit.
extern "C" Vst2::AEffect* velarnCreateJuceEffect (Vst2::audioMasterCallback audioMaster)
{
    return pluginEntryPoint (audioMaster);
}
