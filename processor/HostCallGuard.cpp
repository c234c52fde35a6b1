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
    // Written by dispatcher calls, read by a resume on the audio thread too.
    std::atomic<VstInt32> blockSize { HostCallGuard::juceInitialBlockSize };

    // The longest piece of audio that JUCE's temporary channels are known to
    // hold. JUCE frees them at every resume and makes each again at its first
    // need, for the block size then in force, so this is the smallest block
    // size in force since the last resume. Read by the audio thread.
    std::atomic<VstInt32> longestPiece { HostCallGuard::juceInitialBlockSize };

    // The channels JUCE's layout has each way, as many as it reads channel
    // pointers from the host's arrays, and as many as a host may pass after
    // a change of layout. Written by dispatcher calls, read by the audio
    // thread.
    std::atomic<VstInt32> numInputs { 0 }, numOutputs { 0 };

    // Set by a suspend, cleared by a resume. JUCE frees its channel array at
    // a suspend and resumes on its own only at the first processing call
    // after a resume (or ever), so a later call while suspended would write
    // through the freed array.
    std::atomic<bool> suspended { false };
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
    inner.blockSize.store ((VstInt32) value, std::memory_order_relaxed);

    // Lowered before JUCE takes the size: from now on it may make channels
    // that short.
    if (value < inner.longestPiece.load (std::memory_order_relaxed))
        inner.longestPiece.store ((VstInt32) value, std::memory_order_relaxed);

    return inner.dispatcher (effect, effSetBlockSize, index, value, ptr, opt);
}

// The channels of the layout JUCE makes of an arrangement it accepts: an
// empty one has none, any other as many as it says (JUCE refuses a known
// type whose count differs).
VstInt32 channelsOf (const VstSpeakerArrangement& arrangement)
{
    return arrangement.type == kSpeakerArrEmpty ? 0 : arrangement.numChannels;
}

// JUCE changes the layout of each side whose arrangement is given with a
// count of 0 or more, when it accepts the pair.
VstIntPtr setSpeakerArrangement (AEffect* effect, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    auto& inner = innerCalls (effect);
    const auto result = inner.dispatcher (effect, effSetSpeakerArrangement, index, value, ptr, opt);

    if (result != 0)
    {
        const auto* input = reinterpret_cast<const VstSpeakerArrangement*> (value);
        const auto* output = static_cast<const VstSpeakerArrangement*> (ptr);

        if (input != nullptr && input->numChannels >= 0)
            inner.numInputs.store (channelsOf (*input), std::memory_order_relaxed);
        if (output != nullptr && output->numChannels >= 0)
            inner.numOutputs.store (channelsOf (*output), std::memory_order_relaxed);
    }

    return result;
}

VstIntPtr resumeOrSuspend (AEffect* effect, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    auto& inner = innerCalls (effect);

    // Set before JUCE frees its array, cleared once it has made a new one.
    if (value == 0)
        inner.suspended.store (true, std::memory_order_relaxed);

    const auto result = inner.dispatcher (effect, effMainsChanged, index, value, ptr, opt);

    if (value != 0)
    {
        // Raised only once JUCE's resume has freed the channels it had made.
        inner.longestPiece.store (inner.blockSize.load (std::memory_order_relaxed), std::memory_order_relaxed);
        inner.suspended.store (false, std::memory_order_relaxed);
    }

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
            return setSpeakerArrangement (effect, index, value, ptr, opt);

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

// Zero frames that stand in for an input channel the host left out. JUCE
// only copies from an input into the channel it processes, while the effect
// has no more inputs than outputs (ours has as many), so this is only read.
template <typename Sample>
const Sample silence[HostCallGuard::silenceLength] {};

// Whether the host left out an input channel, or the whole array of them.
template <typename Sample>
bool lacksAnInput (Sample* const* inputs, VstInt32 numInputs)
{
    return inputs == nullptr || std::find (inputs, inputs + numInputs, nullptr) != inputs + numInputs;
}

// JUCE copies each input channel without looking at it, reads the arrays of
// channels without looking at them, and processes while suspended through
// the channel array that the suspend freed. Here a call with no output array
// does nothing, a call while suspended resumes the effect first as JUCE's own
// first processing call does for a host that never resumed, and a missing
// input channel (or array) reads as silence.
//
// Where a host passes the same output buffer for several channels, or none,
// JUCE processes through temporary channels of its own and copies the whole
// block into them: a block longer than they hold overruns the heap, and a
// negative count reaches the copy as a huge size. A longer call is processed
// here as consecutive pieces that they hold (and the silence holds, where it
// stands in), each channel pointer moved on by the piece's start (null
// outputs stay null, a shared buffer stays shared). A call with every pointer
// present and within the length reaches JUCE as the host made it. Audio
// thread: nothing here allocates, locks or calls the system, but the resume,
// which is JUCE's own.
template <typename Sample, typename Process>
void processGuarded (AEffect* effect, Sample** inputs, Sample** outputs, VstInt32 numSamples, Process process)
{
    if (numSamples < 1 || outputs == nullptr)
        return;

    auto& inner = innerCalls (effect);

    if (inner.suspended.load (std::memory_order_relaxed))
        resumeOrSuspend (effect, 0, 1, nullptr, 0.0f);

    const VstInt32 numInputs = inner.numInputs.load (std::memory_order_relaxed);
    const VstInt32 numOutputs = inner.numOutputs.load (std::memory_order_relaxed);
    const bool inputMissing = lacksAnInput (inputs, numInputs);
    const VstInt32 longest = std::min (inner.longestPiece.load (std::memory_order_relaxed),
                                       inputMissing ? HostCallGuard::silenceLength : HostCallGuard::largestBlockSize);

    if (! inputMissing && numSamples <= longest)
    {
        process (effect, inputs, outputs, numSamples);
        return;
    }

    Sample* pieceInputs[HostCallGuard::mostPieceChannels];
    Sample* pieceOutputs[HostCallGuard::mostPieceChannels];

    for (VstInt32 start = 0, length = 0; start < numSamples; start += length)
    {
        length = std::min (longest, numSamples - start);

        for (VstInt32 i = 0; i < numInputs; ++i)
            pieceInputs[i] = inputs != nullptr && inputs[i] != nullptr ? inputs[i] + start : const_cast<Sample*> (silence<Sample>);

        for (VstInt32 i = 0; i < numOutputs; ++i)
            pieceOutputs[i] = outputs[i] != nullptr ? outputs[i] + start : nullptr;

        process (effect, pieceInputs, pieceOutputs, length);
    }
}

void VSTCALLBACK guardedProcessReplacing (AEffect* effect, float** inputs, float** outputs, VstInt32 numSamples)
{
    processGuarded (effect, inputs, outputs, numSamples, innerCalls (effect).processReplacing);
}

void VSTCALLBACK guardedProcessDoubleReplacing (AEffect* effect, double** inputs, double** outputs, VstInt32 numSamples)
{
    processGuarded (effect, inputs, outputs, numSamples, innerCalls (effect).processDoubleReplacing);
}
} // namespace

AEffect* HostCallGuard::install (AEffect* effect)
{
    if (effect == nullptr)
        return nullptr;

    auto* inner = new InnerCalls { effect->dispatcher, effect->setParameter, effect->processReplacing, effect->processDoubleReplacing };
    inner->numInputs = effect->numInputs;
    inner->numOutputs = effect->numOutputs;
    effect->user = inner;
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
