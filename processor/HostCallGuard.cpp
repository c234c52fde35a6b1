#include "HostCallGuard.h"

#include "StrictUtf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace TVL
{

namespace
{
// The calls of the effect behind the guard; the effect's user pointer holds
// them from install until effClose.
struct InnerCalls
{
    AEffectDispatcherProc dispatcher;
    AEffectSetParameterProc setParameter;
};

const InnerCalls& innerCalls (const AEffect* effect)
{
    return *static_cast<const InnerCalls*> (effect->user);
}

// effVendorSpecific calls that JUCE answers: the editor's scale (index and
// value the characters "PreS" and "AeCs"), and a parameter's text for a
// given value.
constexpr VstInt32 contentScaleIndex = 0x50726553;
constexpr VstIntPtr contentScaleValue = 0x41654373;
constexpr VstInt32 parameterTextIndex = effGetParamDisplay;

// An arrangement that describes more channels than the effect has: JUCE
// would build a channel set of that size, one channel at a time (seconds and
// hundreds of megabytes for a count near 2^31), only to refuse it.
bool describesTooManyChannels (const AEffect* effect, const void* arrangement)
{
    return arrangement != nullptr
        && static_cast<const VstSpeakerArrangement*> (arrangement)->numChannels > std::max (effect->numInputs, effect->numOutputs);
}

bool isRefusedVendorCall (VstInt32 index, VstIntPtr value, float opt)
{
    // JUCE takes the scale as it comes: a scale that is not a number, or one
    // that makes the window too large to exist, crashes the editor.
    if (index == contentScaleIndex && value == contentScaleValue)
        return ! (opt > 0.0f && opt <= HostCallGuard::largestContentScale);

    // JUCE converts a value that is not a number to a choice's item number.
    if (index == parameterTextIndex)
        return ! std::isfinite (opt);

    return false;
}

// effString2Parameter. JUCE copies the text with String::fromUTF8, which
// sizes its copy by characters but copies bytes: a text that is not valid
// UTF-8 overruns the copy. Such a text is read as Latin-1 instead, what an
// old host in a Western code page sends, so that the number it starts with
// still counts; refusing it would lose a readable value.
VstIntPtr setParameterFromText (AEffect* effect, VstInt32 index, VstIntPtr value, void* text, float opt)
{
    // The interface asks with a null text whether the parameter takes text
    // at all; JUCE would read an empty text and set the parameter from it.
    if (text == nullptr)
        return index >= 0 && index < effect->numParams ? 1 : 0;

    auto utf8 = HostCallGuard::textAsUtf8 (static_cast<const char*> (text));
    return innerCalls (effect).dispatcher (effect, effString2Parameter, index, value, utf8.data(), opt);
}

VstIntPtr VSTCALLBACK guardedDispatcher (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case effClose:
        {
            // JUCE deletes the effect record itself.
            const std::unique_ptr<const InnerCalls> calls (&innerCalls (effect));
            return calls->dispatcher (effect, opcode, index, value, ptr, opt);
        }

        case effString2Parameter:
            return setParameterFromText (effect, index, value, ptr, opt);

        // JUCE reads or writes through the pointer without looking at it.
        case effCanDo:
        case effGetChunk:
        case effEditGetRect:
        case effGetInputProperties:
        case effGetOutputProperties:
            if (ptr == nullptr)
                return 0;
            break;

        case effGetSpeakerArrangement:
            if (value == 0 || ptr == nullptr)
                return 0;
            break;

        case effSetSpeakerArrangement:
            if (describesTooManyChannels (effect, reinterpret_cast<const void*> (value)) || describesTooManyChannels (effect, ptr))
                return 0;
            break;

        // A rate that is not a number would reach the processor and JUCE's
        // tail-size answer as it is; the last rate stays.
        case effSetSampleRate:
            if (! std::isfinite (opt))
                return 0;
            break;

        case effVendorSpecific:
            if (isRefusedVendorCall (index, value, opt))
                return 0;
            break;

        default:
            break;
    }

    return innerCalls (effect).dispatcher (effect, opcode, index, value, ptr, opt);
}

// A value that is not a number would reach the parameter, and through it the
// DSP, as it is (JUCE limits only infinities, to the range's ends); the
// parameter keeps its value instead. Runs on any thread, the audio thread too.
void VSTCALLBACK guardedSetParameter (AEffect* effect, VstInt32 index, float value)
{
    if (std::isfinite (value))
        innerCalls (effect).setParameter (effect, index, value);
}
} // namespace

AEffect* HostCallGuard::install (AEffect* effect)
{
    if (effect == nullptr)
        return nullptr;

    effect->user = new InnerCalls { effect->dispatcher, effect->setParameter };
    effect->dispatcher = &guardedDispatcher;
    effect->setParameter = &guardedSetParameter;
    return effect;
}

std::string HostCallGuard::textAsUtf8 (const char* text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    if (isStrictUtf8 (bytes, bytes + std::strlen (text)))
        return text;

    std::string utf8;

    for (; *bytes != 0; ++bytes)
    {
        if (*bytes < 0x80)
        {
            utf8 += (char) *bytes;
        }
        else
        {
            utf8 += (char) (0xc0 | (*bytes >> 6));
            utf8 += (char) (0x80 | (*bytes & 0x3f));
        }
    }

    return utf8;
}

} // namespace TVL
