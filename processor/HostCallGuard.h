#pragma once

#include "pluginterfaces/vst2.x/aeffectx.h"

#include <string>

namespace TVL
{

// Our layer in front of JUCE's VST 2 wrapper, for just the host calls whose
// input the wrapper (JUCE 7.0.5) takes unchecked: it writes through null
// pointers, copies a text that is not valid UTF-8 past the end of its buffer,
// hands non-finite values to parameters and to the editor's scale, and builds
// a channel set bit by bit for any channel count it is given. Such calls are
// refused here, with nothing changed, or their input is made safe; every
// other call reaches JUCE exactly as the host made it.
class HostCallGuard
{
public:
    // Puts the guard in front of a new effect's dispatcher and parameter
    // setter, before the host sees the effect. Returns the effect.
    static AEffect* install (AEffect* effect);

    // A host's text as UTF-8: the text itself when it is valid UTF-8 (no
    // overlong forms, no surrogates, nothing beyond U+10FFFF), else every
    // byte read as the Latin-1 character of that number.
    static std::string textAsUtf8 (const char* text);

    // The largest editor scale a host may ask for: more than any display
    // setting (Windows goes up to 5), far less than makes the editor's window
    // too large to exist.
    static constexpr float largestContentScale = 8.0f;
};

} // namespace TVL
