// Feeds arbitrary bytes, as a host's text, to effString2Parameter of a real
// effect made through VSTPluginMain, for every parameter index and two that
// name no parameter. The effect must answer as the interface says, set only
// the parameter addressed, keep every value a number inside its range, show
// a short UTF-8 display text, and read that text back to the same value.
#include "FuzzerEntryPoints.h"
#include "pluginterfaces/vst2.x/aeffectx.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" AEffect* VSTPluginMain (audioMasterCallback audioMaster);

namespace
{

constexpr int numParameters = 10;
// Number of items of each choice parameter; 0 for a continuous one.
constexpr int itemCounts[numParameters] = { 2, 0, 4, 2, 0, 2, 0, 2, 0, 2 };
// JUCE cuts display texts to this many bytes; ours are far shorter.
constexpr size_t displayCapacity = 24;

AEffect* effect = nullptr;

VstIntPtr VSTCALLBACK hostCallback (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

[[noreturn]] void fail (const char* what, int index)
{
    std::fprintf (stderr, "paramtext fuzzer: %s (parameter %d)\n", what, index);
    std::abort();
}

VstIntPtr setFromText (int index, const char* text)
{
    return effect->dispatcher (effect, effString2Parameter, index, 0, const_cast<char*> (text), 0.0f);
}

std::string display (int index)
{
    char text[256] = {};
    effect->dispatcher (effect, effGetParamDisplay, index, 0, text, 0.0f);
    return text;
}

// Strict UTF-8, independent of the guard's own check.
bool isUtf8 (const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char) text[i];
        const size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead < 0xe0 ? 2 : lead >= 0xe0 && lead < 0xf0 ? 3
                            : lead >= 0xf0 && lead < 0xf5 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if (((unsigned char) text[i + k] & 0xc0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

void checkValue (int index, float value)
{
    if (! (value >= 0.0f && value <= 1.0f))
        fail ("a value outside 0 to 1, or not a number", index);

    if (const int items = itemCounts[index]; items > 0)
    {
        const float position = value * (float) (items - 1);
        if (position != std::round (position))
            fail ("a choice between its items", index);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // JUCE's GUI runtime would connect to :0, where a test's X server may
    // come and go; the fuzzer needs no display.
    setenv ("DISPLAY", ":9999", 1);
    effect = VSTPluginMain (&hostCallback);
    if (effect == nullptr || effect->numParams != numParameters)
        fail ("no effect with the expected parameters", -1);
    effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The host's text ends at its first zero byte.
    const std::string text (reinterpret_cast<const char*> (data), size);

    for (int index = -1; index <= numParameters; ++index)
    {
        // Every parameter starts away from 0 and from its default.
        for (int i = 0; i < numParameters; ++i)
            effect->setParameter (effect, i, 1.0f - 0.3f * (float) (i % 2));

        std::vector<float> before;
        for (int i = 0; i < numParameters; ++i)
            before.push_back (effect->getParameter (effect, i));

        const bool names = index >= 0 && index < numParameters;
        if (setFromText (index, text.c_str()) != (names ? 1 : 0))
            fail ("a wrong answer", index);

        for (int i = 0; i < numParameters; ++i)
        {
            const float value = effect->getParameter (effect, i);
            checkValue (i, value);
            if (i != index && value != before[(size_t) i])
                fail ("another parameter changed", i);
        }

        if (! names)
            continue;

        const auto shown = display (index);
        if (shown.empty() || shown.size() > displayCapacity || ! isUtf8 (shown))
            fail ("a display text that is empty, long or not UTF-8", index);

        // The text shown reads back to what is shown.
        if (setFromText (index, shown.c_str()) != 1 || display (index) != shown)
            fail ("a display text that does not read back", index);
    }

    return 0;
}
