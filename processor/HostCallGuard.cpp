#include "HostCallGuard.h"

#include "StrictUtf8.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace TVL
{

namespace
{
// The calls of the effect behind the guard and what the guard tracks of it;
// the effect's user pointer holds them from install until effClose.
struct InnerCalls
{
    AEffectDispatcherProc dispatcher;
    AEffectSetParameterProc setParameter;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;

    // The block size JUCE holds: the last one the guard let through.
    // Dispatcher calls only.
    VstInt32 blockSize = HostCallGuard::juceInitialBlockSize;

    // The longest piece of audio that JUCE's temporary channels are known to
    // hold. JUCE frees them at every resume and makes each again at its first
    // need, for the block size then in force, so this is the smallest block
    // size in force since the last resume. Read by the audio thread.
    std::atomic<VstInt32> longestPiece { HostCallGuard::juceInitialBlockSize };
};

InnerCalls& innerCalls (const AEffect* effect)
{
    return *static_cast<InnerCalls*> (effect->user);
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

// JUCE takes any block size: one below 1 makes its temporary channels too
// short for any block, one near 2^31 makes their allocation fail. The last
// size stays instead.
VstIntPtr setBlockSize (AEffect* effect, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (value < 1 || value > HostCallGuard::largestBlockSize)
        return 0;

    auto& inner = innerCalls (effect);
    inner.blockSize = (VstInt32) value;

    // Lowered before JUCE takes the size: from now on it may make channels
    // that short.
    if (inner.blockSize < inner.longestPiece.load (std::memory_order_relaxed))
        inner.longestPiece.store (inner.blockSize, std::memory_order_relaxed);

    return inner.dispatcher (effect, effSetBlockSize, index, value, ptr, opt);
}

VstIntPtr resumeOrSuspend (AEffect* effect, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    auto& inner = innerCalls (effect);
    const auto result = inner.dispatcher (effect, effMainsChanged, index, value, ptr, opt);

    // Raised only once JUCE's resume has freed the channels it had made.
    if (value != 0)
        inner.longestPiece.store (inner.blockSize, std::memory_order_relaxed);

    return result;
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

        case effSetBlockSize:
            return setBlockSize (effect, index, value, ptr, opt);

        case effMainsChanged:
            return resumeOrSuspend (effect, index, value, ptr, opt);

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

// Where a host passes the same output buffer for several channels, or none,
// JUCE processes through temporary channels of its own and copies the whole
// block into them: a block longer than they hold overruns the heap, and a
// negative count reaches the copy as a huge size. A longer call is processed
// here as consecutive pieces that they hold, each channel pointer moved on
// by the piece's start (null stays null, a shared buffer stays shared); a
// call within the length reaches JUCE as the host made it. Audio thread:
// nothing here allocates, locks or calls the system.
template <typename Sample, typename Process>
void processInPieces (AEffect* effect, Sample** inputs, Sample** outputs, VstInt32 numSamples, Process process)
{
    if (numSamples < 1)
        return;

    const VstInt32 longest = innerCalls (effect).longestPiece.load (std::memory_order_relaxed);

    if (numSamples <= longest)
    {
        process (effect, inputs, outputs, numSamples);
        return;
    }

    Sample* pieceInputs[HostCallGuard::mostPieceChannels];
    Sample* pieceOutputs[HostCallGuard::mostPieceChannels];

    for (VstInt32 start = 0, length = 0; start < numSamples; start += length)
    {
        length = std::min (longest, numSamples - start);
        const auto movedOn = [start] (Sample* channel) { return channel != nullptr ? channel + start : nullptr; };
        std::transform (inputs, inputs + effect->numInputs, pieceInputs, movedOn);
        std::transform (outputs, outputs + effect->numOutputs, pieceOutputs, movedOn);
        process (effect, pieceInputs, pieceOutputs, length);
    }
}

void VSTCALLBACK guardedProcessReplacing (AEffect* effect, float** inputs, float** outputs, VstInt32 numSamples)
{
    processInPieces (effect, inputs, outputs, numSamples, innerCalls (effect).processReplacing);
}

void VSTCALLBACK guardedProcessDoubleReplacing (AEffect* effect, double** inputs, double** outputs, VstInt32 numSamples)
{
    processInPieces (effect, inputs, outputs, numSamples, innerCalls (effect).processDoubleReplacing);
}
} // namespace

AEffect* HostCallGuard::install (AEffect* effect)
{
    if (effect == nullptr)
        return nullptr;

    effect->user = new InnerCalls { effect->dispatcher, effect->setParameter, effect->processReplacing, effect->processDoubleReplacing };
    effect->dispatcher = &guardedDispatcher;
    effect->setParameter = &guardedSetParameter;

    if (effect->numInputs <= mostPieceChannels && effect->numOutputs <= mostPieceChannels)
    {
        effect->processReplacing = &guardedProcessReplacing;
        effect->processDoubleReplacing = &guardedProcessDoubleReplacing;
    }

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
