#pragma once

#include "pluginterfaces/vst2.x/aeffectx.h"

#include <string>

namespace TVL
{

// Our layer in front of JUCE's VST 2 wrapper, for just the host calls whose
// input the wrapper (JUCE 7.0.5) takes unchecked: it writes through null
// pointers, copies a text that is not valid UTF-8 past the end of its buffer,
// hands non-finite values to parameters and to the editor's scale, builds
// a channel set bit by bit for any channel count it is given, takes any block
// size, copies a whole block into temporary channels made for the block size
// it was told, reads channel arrays and copies input channels that may be
// missing, and processes while suspended through an array it has freed. Such
// calls are refused here, with nothing changed, or their input is made safe;
// every other call reaches JUCE exactly as the host made it.
class HostCallGuard
{
public:
    // Puts the guard in front of a new effect's dispatcher, parameter setter
    // and processing calls, before the host sees the effect. Returns the
    // effect.
    static AEffect* install (AEffect* effect);

    // A host's text as UTF-8: the text itself when it is valid UTF-8 (no
    // overlong forms, no surrogates, nothing beyond U+10FFFF), else every
    // byte read as the Latin-1 character of that number.
    static std::string textAsUtf8 (const char* text);

    // The largest editor scale a host may ask for: more than any display
    // setting (Windows goes up to 5), far less than makes the editor's window
    // too large to exist.
    static constexpr float largestContentScale = 8.0f;

    // The block size JUCE's wrapper starts with, before a host sets one.
    static constexpr VstInt32 juceInitialBlockSize = 1024;

    // The largest block size a host may set: 2^20 frames, about 22 seconds
    // at 48 kHz, far above any host's block. JUCE allocates its temporary
    // channels for twice the block size on the audio thread; near 2^31 that
    // allocation fails and terminates the host.
    static constexpr VstInt32 largestBlockSize = 1 << 20;

    // The most channels each way whose processing calls the guard can cut
    // into pieces (ours has two); an effect with more keeps its processing
    // calls as JUCE made them.
    static constexpr VstInt32 mostPieceChannels = 8;

    // Frames of the silence that stands in for an input channel a host left
    // out; a processing call that lacks one is cut into pieces this long.
    static constexpr VstInt32 silenceLength = 1024;
};

} // namespace TVL
