// The host-call guard in front of a recording stand-in for JUCE's wrapper.
#include "HostCallGuard.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace TVL::test
{
namespace
{

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr VstInt32 contentScaleIndex = 0x50726553;   // "PreS"
constexpr VstIntPtr contentScaleValue = 0x41654373;  // "AeCs"
// No answer of the guard's own in these tests is 77 (it gives 0 or 1), so this value shows that a
// call reached the effect.
constexpr VstIntPtr innerAnswer = 77;

// Set-up calls before processing: block sizes, and these two, which stand
// for effMainsChanged.
constexpr VstIntPtr resume = -1000, suspend = -1001;

struct Call
{
    VstInt32 opcode, index;
    VstIntPtr value;
    void* ptr;
    float opt;
    // Copied during the call, since the text behind ptr may be gone once the call has returned.
    std::string text;   // what ptr pointed at, for effString2Parameter
};

// One processing call that reached the effect.
struct Piece
{
    bool isDouble;
    const void* inputs;   // the arrays themselves
    const void* outputs;
    // Copied as well, because the same arrays may be filled anew for the next piece.
    std::vector<const void*> inputChannels, outputChannels;   // empty for a null array
    VstInt32 numSamples;
    size_t callsBefore;   // dispatcher calls that reached the effect before it
};

// An effect whose calls record what reaches them; the guard goes in front.
class GuardedEffect
{
public:
    // The effect's own functions must be in place before install(), which puts the guard's in
    // front of them; from then on, calls through the AEffect meet the guard first. object points
    // back to this instance, so it must not be copied or moved.
    explicit GuardedEffect (VstInt32 numInputs = 2, VstInt32 numOutputs = 2)
    {
        effect.magic = kEffectMagic;
        effect.numParams = 2;
        effect.numInputs = layoutInputs = numInputs;
        effect.numOutputs = layoutOutputs = numOutputs;
        effect.object = this;
        effect.dispatcher = &dispatch;
        effect.setParameter = &setParameter;
        effect.processReplacing = &process<float>;
        effect.processDoubleReplacing = &process<double>;
        EXPECT_EQ (HostCallGuard::install (&effect), &effect);
    }

    // Closes the effect unless the test has done so, so that a close is not sent twice. The body
    // still runs with the records alive, which dispatch() writes to.
    ~GuardedEffect()
    {
        if (! closed)
            call (effClose);
    }

    // Calls through the function pointer in the AEffect, as a host does, and so through the guard.
    // A close is noted before it is sent, for the destructor.
    VstIntPtr call (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        closed = closed || opcode == effClose;
        return effect.dispatcher (&effect, opcode, index, value, ptr, opt);
    }

    // Turns a compact list into dispatcher calls: { 64, resume, 4096 } sets block size 64,
    // switches the mains on, then sets 4096. The two markers lie far below the sizes the tests
    // use, 0 and -1 among them, so they cannot be mistaken for one.
    void setUp (const std::vector<VstIntPtr>& steps)
    {
        for (auto c : steps)
        {
            if (c == resume || c == suspend)
                call (effMainsChanged, 0, c == resume ? 1 : 0);
            else
                call (effSetBlockSize, 0, c);
        }
    }

    AEffect effect {};
    std::vector<Call> calls;
    std::vector<float> values;
    std::vector<Piece> pieces;
    bool closed = false;
    // The channel counts in force, and so how many pointers process() reads from each array. They
    // start as the effect's counts and change through setLayout().
    VstInt32 layoutInputs, layoutOutputs;

private:
    static GuardedEffect& of (AEffect* e) { return *static_cast<GuardedEffect*> (e->object); }

    static VstIntPtr VSTCALLBACK dispatch (AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        // Other opcodes may pass a pointer to something that is not text, so ptr is read as a
        // string for this one alone.
        const bool isText = opcode == effString2Parameter && ptr != nullptr;
        of (e).calls.push_back ({ opcode, index, value, ptr, opt, isText ? static_cast<const char*> (ptr) : "" });
        return opcode == effSetSpeakerArrangement ? of (e).setLayout (value, ptr) : innerAnswer;
    }

    // As JUCE with our processor: equal counts each way are accepted, and
    // then as many channel pointers are read.
    VstIntPtr setLayout (VstIntPtr value, void* ptr)
    {
        // The input arrangement comes as a pointer inside the integer value, the output
        // arrangement in ptr; either may be null and then leaves its count as it was.
        const auto* input = reinterpret_cast<const VstSpeakerArrangement*> (value);
        const auto* output = static_cast<const VstSpeakerArrangement*> (ptr);
        // Refuses before changing anything, so after a call for 1 input and 2 outputs both old
        // counts stand.
        if (input != nullptr && output != nullptr && input->numChannels != output->numChannels)
            return 0;
        if (input != nullptr && input->numChannels >= 0)
            layoutInputs = input->numChannels;
        if (output != nullptr && output->numChannels >= 0)
            layoutOutputs = output->numChannels;
        return innerAnswer;
    }

    static void VSTCALLBACK setParameter (AEffect* e, VstInt32, float value) { of (e).values.push_back (value); }

    template <typename Sample>
    static void VSTCALLBACK process (AEffect* e, Sample** inputs, Sample** outputs, VstInt32 numSamples)
    {
        // Reads count pointers without looking at them, so a caller has to pass at least as many
        // as the layout has channels. Null entries are kept as they are, and a null array gives an
        // empty list.
        const auto channels = [] (Sample** array, VstInt32 count)
        { return array != nullptr ? std::vector<const void*> (array, array + count) : std::vector<const void*>(); };
        of (e).pieces.push_back ({ std::is_same_v<Sample, double>, inputs, outputs, channels (inputs, of (e).layoutInputs),
                                   channels (outputs, of (e).layoutOutputs), numSamples, of (e).calls.size() });
    }
};

VstSpeakerArrangement arrangement (VstInt32 numChannels)
{
    VstSpeakerArrangement result {};
    result.type = kSpeakerArrUserDefined;
    result.numChannels = numChannels;
    return result;
}

TEST (HostCallGuard, ValidUtf8StaysAsItIsAndAnythingElseIsReadAsLatin1)
{
    // Where a text is not valid UTF-8, bytes below 0x80 stay and a byte from 0x80 on becomes two.
    // In the row a, 0xe9, z the middle byte turns into 0xc3 0xa9: 0xc0 plus its top two bits, then
    // 0x80 plus its low six.
    const struct
    {
        const char* text;
        const char* utf8;
    } cases[] = {
        { "", "" },
        { "50", "50" },
        { "7.5 \xc2\xb5s", "7.5 \xc2\xb5s" },
        { "\xe2\x82\xac \xed\x9f\xbf \xee\x80\x80", "\xe2\x82\xac \xed\x9f\xbf \xee\x80\x80" },
        { "\xf0\x9d\x84\x9e \xf4\x8f\xbf\xbf", "\xf0\x9d\x84\x9e \xf4\x8f\xbf\xbf" },
        { "7.5 \xb5s", "7.5 \xc2\xb5s" },                   // a lone Latin-1 byte
        { "a\xe9z", "a\xc3\xa9z" },
        { "\xc0\xbc", "\xc3\x80\xc2\xbc" },                 // overlong '<'
        { "\xc1\xad", "\xc3\x81\xc2\xad" },
        { "\xe0\x80\xaf", "\xc3\xa0\xc2\x80\xc2\xaf" },     // overlong in three bytes
        { "\xf0\x80\x80\xaf", "\xc3\xb0\xc2\x80\xc2\x80\xc2\xaf" },
        { "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80" },     // a surrogate
        { "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80" },   // beyond U+10FFFF
        { "\xf8\x88\x80\x80\x80", "\xc3\xb8\xc2\x88\xc2\x80\xc2\x80\xc2\x80" },
        { "5\xe2\x82", "5\xc3\xa2\xc2\x82" },               // cut at the end
        { "\xe2\x82x", "\xc3\xa2\xc2\x82x" },               // cut before another character
        { "\xff\xfe", "\xc3\xbf\xc3\xbe" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto utf8 = HostCallGuard::textAsUtf8 (c.text);
        EXPECT_EQ (utf8, c.utf8);
        // JUCE copies what the guard lets through byte for byte.
        EXPECT_EQ (juce::String::fromUTF8 (utf8.c_str()).toStdString(), utf8);
    }
}

TEST (HostCallGuard, ParameterTextReachesJuceAsUtf8)
{
    GuardedEffect guarded;
    char latin1[] = "12\xb0";
    // Of the arguments, ptr alone may change on the way, as it leads to the converted text; index,
    // value and opt arrive as sent. 0xb0 becomes 0xc2 0xb0.
    EXPECT_EQ (guarded.call (effString2Parameter, 1, 5, latin1, 0.5f), innerAnswer);
    ASSERT_EQ (guarded.calls.size(), 1u);
    EXPECT_EQ (guarded.calls[0].text, "12\xc2\xb0");
    EXPECT_EQ (guarded.calls[0].index, 1);
    EXPECT_EQ (guarded.calls[0].value, 5);
    EXPECT_EQ (guarded.calls[0].opt, 0.5f);
}

TEST (HostCallGuard, RefusesWhatJuceMishandlesWithoutPassingItOn)
{
    auto threeChannels = arrangement (3);
    auto twoChannels = arrangement (2);
    // Its address is a valid place to write a pointer to. Rows use &place for the argument that is
    // not under test, so that the null or the NaN beside it is what gets the call refused.
    VstSpeakerArrangement* place = nullptr;

    const struct
    {
        const char* what;
        VstInt32 opcode, index;
        VstIntPtr value;
        void* ptr;
        float opt;
        // 0 is a refusal. The 1 answers the question whether a parameter takes text: the effect
        // has two parameters, so index 1 gets a yes, while 2 and -1 get a no.
        VstIntPtr answer;
    } cases[] = {
        { "capability query without text", effCanDo, 0, 0, nullptr, 0.0f, 0 },
        { "chunk without a place", effGetChunk, 0, 0, nullptr, 0.0f, 0 },
        { "editor size without a place", effEditGetRect, 0, 0, nullptr, 0.0f, 0 },
        { "input pin without a record", effGetInputProperties, 0, 0, nullptr, 0.0f, 0 },
        { "output pin without a record", effGetOutputProperties, 0, 0, nullptr, 0.0f, 0 },
        { "no place for the input arrangement", effGetSpeakerArrangement, 0, 0, &place, 0.0f, 0 },
        { "no place for the output arrangement", effGetSpeakerArrangement, 0, (VstIntPtr) &place, nullptr, 0.0f, 0 },
        { "more input channels than the effect has", effSetSpeakerArrangement, 0, (VstIntPtr) &threeChannels, &twoChannels, 0.0f, 0 },
        { "more output channels than the effect has", effSetSpeakerArrangement, 0, 0, &threeChannels, 0.0f, 0 },
        { "block size 0", effSetBlockSize, 0, 0, nullptr, 0.0f, 0 },
        { "block size -1", effSetBlockSize, 0, -1, nullptr, 0.0f, 0 },
        { "block size above the largest", effSetBlockSize, 0, HostCallGuard::largestBlockSize + 1, nullptr, 0.0f, 0 },
        { "block size 2^31 - 1", effSetBlockSize, 0, std::numeric_limits<VstInt32>::max(), nullptr, 0.0f, 0 },
        { "sample rate NaN", effSetSampleRate, 0, 0, nullptr, notANumber, 0 },
        { "sample rate minus infinity", effSetSampleRate, 0, 0, nullptr, -infinity, 0 },
        { "editor scale NaN", effVendorSpecific, contentScaleIndex, contentScaleValue, nullptr, notANumber, 0 },
        { "editor scale 0", effVendorSpecific, contentScaleIndex, contentScaleValue, nullptr, 0.0f, 0 },
        { "editor scale -1", effVendorSpecific, contentScaleIndex, contentScaleValue, nullptr, -1.0f, 0 },
        { "editor scale above the largest", effVendorSpecific, contentScaleIndex, contentScaleValue, nullptr, 8.5f, 0 },
        { "parameter text for NaN", effVendorSpecific, effGetParamDisplay, 1, &place, notANumber, 0 },
        { "parameter text for infinity", effVendorSpecific, effGetParamDisplay, 1, &place, infinity, 0 },
        // The interface's question whether a parameter takes text.
        { "null text for a parameter", effString2Parameter, 1, 0, nullptr, 0.0f, 1 },
        { "null text for no parameter", effString2Parameter, 2, 0, nullptr, 0.0f, 0 },
        { "null text for a negative index", effString2Parameter, -1, 0, nullptr, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh effect for each row, so nothing one call leaves in the guard can affect the
        // next.
        GuardedEffect guarded;
        EXPECT_EQ (guarded.call (c.opcode, c.index, c.value, c.ptr, c.opt), c.answer);
        EXPECT_TRUE (guarded.calls.empty());
    }
}

TEST (HostCallGuard, PassesEverythingElseOnAsTheHostMadeIt)
{
    auto twoChannels = arrangement (2);
    auto negative = arrangement (-5);
    char buffer[64] = "receiveVstTimeInfo";

    // Neighbours of the refused calls that must get through: sample rate 0, a negative channel
    // count, the largest block size and editor scale themselves, and a NaN in a vendor call with
    // an unrelated index and value. The text member stays unused in this table.
    const Call cases[] = {
        { effSetProgram, 0, 3, nullptr, 0.0f, {} },
        { effCanDo, 0, 0, buffer, 0.0f, {} },
        { effGetChunk, 1, 0, buffer, 0.0f, {} },
        { effGetParamDisplay, 7, 0, nullptr, 0.0f, {} },
        { effSetSpeakerArrangement, 0, (VstIntPtr) &twoChannels, &twoChannels, 0.0f, {} },
        { effSetSpeakerArrangement, 0, (VstIntPtr) &negative, nullptr, 0.0f, {} },
        { effSetSampleRate, 0, 0, nullptr, 0.0f, {} },
        { effSetSampleRate, 0, 0, nullptr, 96000.0f, {} },
        { effVendorSpecific, contentScaleIndex, contentScaleValue, nullptr, 1.5f, {} },
        { effVendorSpecific, contentScaleIndex, contentScaleValue, nullptr, HostCallGuard::largestContentScale, {} },
        { effVendorSpecific, effGetParamDisplay, 1, buffer, 0.25f, {} },
        { effVendorSpecific, 1234, 5678, buffer, notANumber, {} },
        { effMainsChanged, 0, 1, nullptr, 0.0f, {} },
        { effMainsChanged, 0, 0, nullptr, 0.0f, {} },
        { effSetBlockSize, 0, 1, nullptr, 0.0f, {} },
        { effSetBlockSize, 0, HostCallGuard::largestBlockSize, nullptr, 0.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "opcode " << c.opcode << ", index " << c.index);
        GuardedEffect guarded;
        EXPECT_EQ (guarded.call (c.opcode, c.index, c.value, c.ptr, c.opt), innerAnswer);
        ASSERT_EQ (guarded.calls.size(), 1u);
        const auto& passed = guarded.calls[0];
        EXPECT_EQ (passed.opcode, c.opcode);
        EXPECT_EQ (passed.index, c.index);
        EXPECT_EQ (passed.value, c.value);
        EXPECT_EQ (passed.ptr, c.ptr);
        // NaN does not equal itself, so the row that passes one needs the second test.
        EXPECT_TRUE (passed.opt == c.opt || (std::isnan (passed.opt) && std::isnan (c.opt)));
    }
}

TEST (HostCallGuard, ParameterValuesPassOnlyWhenFinite)
{
    GuardedEffect guarded;
    // Being finite is what counts, not the range: 5.0 and -1.0 arrive although VST 2 parameters
    // run from 0 to 1, and the three non-finite values vanish with nothing sent in their place.
    for (float value : { 0.25f, notANumber, 5.0f, infinity, -1.0f, -infinity, 0.0f })
        guarded.effect.setParameter (&guarded.effect, 0, value);

    EXPECT_EQ (guarded.values, (std::vector<float> { 0.25f, 5.0f, -1.0f, 0.0f }));
}

// A processing call reaches the effect whole while JUCE's temporary channels
// are known to hold it: they are made for a block size in force since the
// last resume, so the smallest of those (JUCE starts at 1024). A longer call
// arrives as pieces of at most that length; a call of no frames not at all.
TEST (HostCallGuard, ProcessingLongerThanTheTemporaryChannelsHoldArrivesInPieces)
{
    constexpr VstInt32 largest = HostCallGuard::largestBlockSize;

    // calls is the list for setUp(), pieces the lengths expected. The limit is the smallest size
    // in force since the last resume: { 64, resume, 4096 } keeps 64, so 200 frames arrive as 64 +
    // 64 + 64 + 8. With { 64, resume, suspend, 4096 } the guard resumes before processing, 4096 is
    // then the one size in force, and 130 frames arrive whole. A refused size changes nothing, so
    // the 64 before it still holds.
    const struct
    {
        const char* what;
        std::vector<VstIntPtr> calls;
        VstInt32 numSamples;
        std::vector<VstInt32> pieces;
    } cases[] = {
        { "JUCE's first size", {}, 1024, { 1024 } },
        { "longer than JUCE's first size", {}, 2500, { 1024, 1024, 452 } },
        { "a size set without a resume", { 4096 }, 4096, { 1024, 1024, 1024, 1024 } },
        { "the size at the resume", { 4096, resume }, 4096, { 4096 } },
        { "shorter than the size at the resume", { 4096, resume }, 1000, { 1000 } },
        { "longer than the size at the resume", { 64, resume }, 100, { 64, 36 } },
        { "a size raised after the resume", { 64, resume, 4096 }, 200, { 64, 64, 64, 8 } },
        // Processing while suspended resumes first.
        { "a size raised after a suspend", { 64, resume, suspend, 4096 }, 130, { 130 } },
        { "a size raised and resumed again", { 64, resume, 4096, resume }, 4096, { 4096 } },
        { "a size lowered after the resume", { 4096, resume, 64 }, 100, { 64, 36 } },
        { "the largest size", { largest, resume }, largest, { largest } },
        { "one frame at a time", { 1, resume }, 3, { 1, 1, 1 } },
        { "size 0 refused, the last stays", { 64, 0, resume }, 100, { 64, 36 } },
        { "size -1 refused, the last stays", { 64, -1, resume }, 100, { 64, 36 } },
        { "size above the largest refused", { 64, largest + 1, resume }, 100, { 64, 36 } },
        { "size 2^31 - 1 refused", { 64, std::numeric_limits<VstInt32>::max(), resume }, 100, { 64, 36 } },
        { "2^31 - 1 frames", { largest, resume }, std::numeric_limits<VstInt32>::max(),
          [] {
              // 2047 full pieces and one that is a frame shorter: 2048 times the largest size is
              // 2^31 here, one more than the frames asked for. These counts go with
              // largestBlockSize at 2^20 and have to change with it.
              std::vector<VstInt32> pieces (2047, HostCallGuard::largestBlockSize);
              pieces.push_back (HostCallGuard::largestBlockSize - 1);
              return pieces;
          }() },
        { "no frames", {}, 0, {} },
        { "-1 frames", {}, -1, {} },
        { "-2^31 frames", { 64, resume }, std::numeric_limits<VstInt32>::min(), {} },
    };

    for (const auto& c : cases)
    {
        for (const bool isDouble : { false, true })
        {
            SCOPED_TRACE (testing::Message() << c.what << (isDouble ? ", double" : ", float"));
            // No inputs, which would be cut to the silence's length.
            GuardedEffect guarded (0, 2);
            guarded.setUp (c.calls);

            // Null outputs stay null, never followed by the stand-in.
            float* floats[2] = {};
            // The recording effect touches no samples, so null channels do even for 2^31 - 1
            // frames and no buffers of that size are needed.
            double* doubles[2] = {};
            if (isDouble)
                guarded.effect.processDoubleReplacing (&guarded.effect, doubles, doubles, c.numSamples);
            else
                guarded.effect.processReplacing (&guarded.effect, floats, floats, c.numSamples);

            std::vector<VstInt32> lengths;
            for (const auto& piece : guarded.pieces)
            {
                EXPECT_EQ (piece.isDouble, isDouble);
                lengths.push_back (piece.numSamples);
            }
            EXPECT_EQ (lengths, c.pieces);
        }
    }
}

// Each piece's channels start where the piece does; a null output stays
// null and a buffer shared by both outputs stays shared. A call that fits
// passes the host's own arrays.
TEST (HostCallGuard, PiecesMoveEveryChannelOnAndKeepMissingAndSharedOutputs)
{
    constexpr int numSamples = 150;
    std::vector<float> left (numSamples), right (numSamples), shared (numSamples);
    float* inputs[] = { left.data(), right.data() };

    for (const bool isShared : { true, false })
    {
        SCOPED_TRACE (isShared ? "shared output" : "missing output");
        float* outputs[] = { shared.data(), isShared ? shared.data() : nullptr };
        GuardedEffect guarded;
        guarded.call (effSetBlockSize, 0, 64);
        guarded.call (effMainsChanged, 0, 1);

        // Exactly 64 frames still fit and go through as one call with the host's arrays, which
        // gives pieces[0]; the longer call gives pieces[1] to pieces[3].
        guarded.effect.processReplacing (&guarded.effect, inputs, outputs, 64);
        guarded.effect.processReplacing (&guarded.effect, inputs, outputs, numSamples);

        ASSERT_EQ (guarded.pieces.size(), 4u);
        EXPECT_EQ (guarded.pieces[0].inputs, inputs);
        EXPECT_EQ (guarded.pieces[0].outputs, outputs);

        for (size_t i = 1; i < guarded.pieces.size(); ++i)
        {
            const auto& piece = guarded.pieces[i];
            // Counted from the second call's first piece: i = 1, 2, 3 gives starts 0, 64 and 128,
            // and the last piece has min (64, 150 - 128) = 22 frames.
            const int start = 64 * (int) (i - 1);
            EXPECT_EQ (piece.numSamples, std::min (64, numSamples - start));
            EXPECT_NE (piece.inputs, inputs);
            EXPECT_EQ (piece.inputChannels, (std::vector<const void*> { left.data() + start, right.data() + start }));
            // Moving null on by start would make a wild pointer that looks like an output, so the
            // missing one has to stay null in later pieces too.
            EXPECT_EQ (piece.outputChannels, (std::vector<const void*> { shared.data() + start, isShared ? shared.data() + start : nullptr }));
        }
    }
}

// JUCE resumes on its own only at the first processing call after a resume
// (or ever); any later call while suspended is preceded by a resume of the
// guard's, which also lets JUCE make its temporary channels for the block
// size then in force. A call that processes nothing resumes nothing.
TEST (HostCallGuard, ProcessingWhileSuspendedResumesTheEffectFirst)
{

    const struct
    {
        const char* what;
        std::vector<VstIntPtr> calls;
        VstInt32 numSamples;
        bool withOutputs, resumes;
        std::vector<VstInt32> pieces;
    } cases[] = {
        { "never resumed", {}, 100, true, false, { 100 } },
        { "resumed", { resume }, 100, true, false, { 100 } },
        { "suspended after a resume", { resume, suspend }, 100, true, true, { 100 } },
        { "suspended before any resume", { suspend }, 100, true, true, { 100 } },
        { "resumed again", { resume, suspend, resume }, 100, true, false, { 100 } },
        { "longer than the size at the suspend", { 64, resume, suspend }, 100, true, true, { 64, 36 } },
        { "no frames while suspended", { resume, suspend }, 0, true, false, {} },
        { "no output array while suspended", { resume, suspend }, 100, false, false, {} },
    };

    for (const auto& c : cases)
    {
        for (const bool isDouble : { false, true })
        {
            SCOPED_TRACE (testing::Message() << c.what << (isDouble ? ", double" : ", float"));
            GuardedEffect guarded (0, 2);
            guarded.setUp (c.calls);
            const size_t setUpCalls = guarded.calls.size();

            float* floats[2] = {};
            double* doubles[2] = {};
            for (int round = 0; round < 2; ++round)
            {
                if (isDouble)
                    guarded.effect.processDoubleReplacing (&guarded.effect, doubles, c.withOutputs ? doubles : nullptr, c.numSamples);
                else
                    guarded.effect.processReplacing (&guarded.effect, floats, c.withOutputs ? floats : nullptr, c.numSamples);
            }

            // One resume, before the first piece; the second call finds the
            // effect resumed.
            ASSERT_EQ (guarded.calls.size(), setUpCalls + (c.resumes ? 1 : 0));
            if (c.resumes)
            {
                EXPECT_EQ (guarded.calls.back().opcode, effMainsChanged);
                EXPECT_EQ (guarded.calls.back().value, 1);
            }

            std::vector<VstInt32> lengths;
            for (const auto& piece : guarded.pieces)
            {
                // Each piece saw the same number of dispatcher calls as there are now, so nothing
                // was sent between pieces or after them and the resume came before the first.
                EXPECT_EQ (piece.callsBefore, guarded.calls.size());
                lengths.push_back (piece.numSamples);
            }
            // Both rounds give the same pieces: for { 64, 36 } the full list is 64, 36, 64, 36.
            auto twice = c.pieces;
            twice.insert (twice.end(), c.pieces.begin(), c.pieces.end());
            EXPECT_EQ (lengths, twice);
        }
    }
}

// The lengths of the pieces, each checked: its input channels are the
// host's (null where it passed none) moved on by the piece's start, or
// silence where the host passed none; its outputs the host's moved on.
template <typename Sample>
std::vector<VstInt32> checkedPieceLengths (const std::vector<Piece>& pieces, const std::vector<Sample*>& hostInputs,
                                           const std::vector<Sample*>& hostOutputs)
{
    std::vector<VstInt32> lengths;
    // Frames before the present piece, the sum of the lengths already seen; pieces are taken to
    // follow each other without a gap.
    VstInt32 start = 0;

    for (const auto& piece : pieces)
    {
        lengths.push_back (piece.numSamples);
        std::vector<const void*> outputs;
        for (auto* channel : hostOutputs)
            outputs.push_back (channel != nullptr ? channel + start : nullptr);
        EXPECT_EQ (piece.outputChannels, outputs);

        // Protects the indexing below. ASSERT_EQ is no choice here, since GoogleTest's fatal
        // assertions need a function that returns void.
        if (piece.inputChannels.size() != hostInputs.size())
        {
            ADD_FAILURE() << "a piece of " << piece.inputChannels.size() << " input channels";
            continue;
        }

        for (size_t ch = 0; ch < hostInputs.size(); ++ch)
        {
            const auto* channel = static_cast<const Sample*> (piece.inputChannels[ch]);
            // A channel the host passed is checked by address alone. For a missing one the samples
            // are read, after the null check and after processing has returned, so the silence has
            // to outlive the call and hold at least the piece's length.
            if (hostInputs[ch] != nullptr)
                EXPECT_EQ (channel, hostInputs[ch] + start) << "channel " << ch;
            else if (channel == nullptr)
                ADD_FAILURE() << "channel " << ch << " is null";
            else if (std::any_of (channel, channel + piece.numSamples, [] (Sample s) { return s != 0; }))
                ADD_FAILURE() << "channel " << ch << " is not silent";
        }

        start += piece.numSamples;
    }

    return lengths;
}

template <typename Sample>
void process (GuardedEffect& guarded, Sample** inputs, Sample** outputs, VstInt32 numSamples)
{
    // if constexpr drops the other branch for each type; with a plain if, both would have to
    // compile, and a float** does not convert to double**.
    if constexpr (std::is_same_v<Sample, double>)
        guarded.effect.processDoubleReplacing (&guarded.effect, inputs, outputs, numSamples);
    else
        guarded.effect.processReplacing (&guarded.effect, inputs, outputs, numSamples);
}

// A missing input channel, or a missing array of them, reaches the effect as
// a channel of silence, in pieces no longer than the silence (nor than the
// temporary channels hold); the channels the host passed are moved on as in
// any piece. A call with no output array reaches nothing.
template <typename Sample>
void checkMissingInputsReadAsSilence()
{
    // The expected 452 in the table fits a silence of 1024 frames (2500 = 1024 + 1024 + 452), so
    // it has to change with silenceLength.
    constexpr VstInt32 longest = HostCallGuard::silenceLength;

    // The shorter of two limits decides: with temporary channels for 4096 frames the silence's
    // length does, with 64 the channels do, and 150 frames arrive as 64, 64 and 22. A call as long
    // as the silence is still one piece.
    const struct
    {
        const char* what;
        std::vector<VstIntPtr> calls;
        // Without an input array both channels count as missing, so those rows set leftMissing and
        // rightMissing too; the expected channels are built from these flags.
        bool inputArray, leftMissing, rightMissing, withOutputs;
        VstInt32 numSamples;
        std::vector<VstInt32> pieces;
    } cases[] = {
        { "the second input", { resume }, true, false, true, true, 100, { 100 } },
        { "the first input", { resume }, true, true, false, true, 100, { 100 } },
        { "both inputs", { resume }, true, true, true, true, 100, { 100 } },
        { "the input array", { resume }, false, true, true, true, 100, { 100 } },
        { "the second input, as long as the silence", { 4096, resume }, true, false, true, true, longest, { longest } },
        { "the second input, longer than the silence", { 4096, resume }, true, false, true, true, 2500, { longest, longest, 452 } },
        { "the input array, longer than the silence", { 4096, resume }, false, true, true, true, 4096, { longest, longest, longest, longest } },
        { "the second input, longer than the temporary channels", { 64, resume }, true, false, true, true, 150, { 64, 64, 22 } },
        { "the output array", { resume }, true, false, false, false, 100, {} },
        { "both arrays", { resume }, false, true, true, false, 100, {} },
    };

    // 4096 frames cover the longest row. Zeros will do, because the host's channels are recognised
    // by address.
    std::vector<Sample> left (4096), right (4096), outLeft (4096), outRight (4096);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        GuardedEffect guarded;
        guarded.setUp (c.calls);

        Sample* inputs[] = { c.leftMissing ? nullptr : left.data(), c.rightMissing ? nullptr : right.data() };
        Sample* outputs[] = { outLeft.data(), outRight.data() };
        process<Sample> (guarded, c.inputArray ? inputs : nullptr, c.withOutputs ? outputs : nullptr, c.numSamples);

        // Even a call that fits in one piece must arrive with another input array, as the host's
        // own still holds the null or was not passed.
        for (const auto& piece : guarded.pieces)
            EXPECT_NE (piece.inputs, inputs);
        EXPECT_EQ (checkedPieceLengths<Sample> (guarded.pieces, { inputs[0], inputs[1] }, { outputs[0], outputs[1] }), c.pieces);
    }
}

TEST (HostCallGuard, MissingInputsReadAsSilenceAndNoOutputsAsNothing)
{
    {
        SCOPED_TRACE ("float");
        checkMissingInputsReadAsSilence<float>();
    }
    {
        SCOPED_TRACE ("double");
        checkMissingInputsReadAsSilence<double>();
    }
}

// After a change of layout a host may pass arrays of just the layout's
// channels, which is all JUCE reads; so does the guard. Here each array has
// a null pointer past the layout's channels, which a guard that read it
// would take for a missing input.
TEST (HostCallGuard, ReadsAsManyChannelsAsTheLayoutHas)
{
    // The layout decides whether the null second pointer counts. In mono it is ignored, so 4096
    // frames arrive whole; were it read, the silence would cut them to 1024. In stereo it is a
    // missing input, so 2000 frames arrive as 1024 + 976.
    const struct
    {
        const char* what;
        std::vector<std::pair<VstInt32, VstInt32>> layouts;   // input and output channels to set
        bool firstMissing;
        VstInt32 numChannels, numSamples;
        std::vector<VstInt32> pieces;
    } cases[] = {
        { "mono", { { 1, 1 } }, false, 1, 4096, { 4096 } },
        { "mono, longer than the temporary channels", { { 1, 1 } }, false, 1, 5000, { 4096, 904 } },
        { "mono without its input", { { 1, 1 } }, true, 1, 2000, { 1024, 976 } },
        { "stereo again", { { 1, 1 }, { 2, 2 } }, false, 2, 2000, { 1024, 976 } },
        { "a refused layout", { { 1, 2 } }, false, 2, 2000, { 1024, 976 } },
    };

    std::vector<float> signal (5000), output (5000);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        GuardedEffect guarded;
        // Room for 4096 frames, so a split at 1024 can come from the silence alone.
        guarded.setUp ({ 4096, resume });
        // A layout counts once the effect accepts it: { 1, 2 } is answered with 0, so the guard
        // has to go on reading two channels.
        for (auto [numInputs, numOutputs] : c.layouts)
        {
            auto inputArrangement = arrangement (numInputs), outputArrangement = arrangement (numOutputs);
            guarded.call (effSetSpeakerArrangement, 0, (VstIntPtr) &inputArrangement, &outputArrangement);
        }

        float* inputs[] = { c.firstMissing ? nullptr : signal.data(), nullptr };
        float* outputs[] = { output.data(), nullptr };
        process<float> (guarded, inputs, outputs, c.numSamples);

        // Just the pointers the layout covers are expected; the null beyond it must not appear in
        // a piece.
        std::vector<float*> hostInputs (inputs, inputs + c.numChannels), hostOutputs (outputs, outputs + c.numChannels);
        EXPECT_EQ (checkedPieceLengths<float> (guarded.pieces, hostInputs, hostOutputs), c.pieces);
        if (c.pieces.size() == 1)
        {
            EXPECT_EQ (guarded.pieces[0].inputs, inputs);
        }
    }
}

TEST (HostCallGuard, AnEffectWithMoreChannelsThanPiecesHoldKeepsItsProcessingCalls)
{
    // One channel above the most the guard can hold for pieces. The call then goes through whole,
    // although 5000 frames are beyond the starting 1024 and the channel pointers are null.
    GuardedEffect guarded (HostCallGuard::mostPieceChannels + 1, HostCallGuard::mostPieceChannels + 1);
    std::vector<float*> channels ((size_t) guarded.effect.numOutputs);
    guarded.effect.processReplacing (&guarded.effect, channels.data(), channels.data(), 5000);
    ASSERT_EQ (guarded.pieces.size(), 1u);
    EXPECT_EQ (guarded.pieces[0].numSamples, 5000);
}

TEST (HostCallGuard, CloseReachesTheEffect)
{
    GuardedEffect guarded;
    // call() marks the effect as closed, so the destructor sends no second close; the answer and
    // the record show that the guard passes a close on like other calls.
    EXPECT_EQ (guarded.call (effClose), innerAnswer);
    ASSERT_EQ (guarded.calls.size(), 1u);
    EXPECT_EQ (guarded.calls[0].opcode, effClose);
    // Null in gives null out, so the result of a failed creation can be passed straight through
    // install().
    EXPECT_EQ (HostCallGuard::install (nullptr), nullptr);
}

} // namespace
} // namespace TVL::test
