// Host calls with input the plug-in cannot trust, made through our host on
// the built library: each is refused or made safe with nothing changed.
#include "VelarnHost.h"

#include <array>
#include <functional>
#include <limits>

namespace TVL::HostTest
{
namespace
{

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// The vendor-specific call that sets the editor's scale: "PreS", "AeCs".
constexpr VstInt32 contentScaleIndex = 0x50726553;
constexpr VstIntPtr contentScaleValue = 0x41654373;

// Settings away from the defaults, so that a call that resets anything shows.
void shape (PluginInstance& instance)
{
    instance.setProgram (1);
    instance.setProgram (1);
    instance.setParameter (instance.findParameter ("Mix"), 0.8f);
    instance.setParameter (instance.findParameter ("Filter"), 1.0f / 3.0f);
}

// A hostile call, its answer, and then the effect exactly as an untouched
// twin: the same values, state and display texts, and the same sound.
TEST (VelarnHostileCalls, AreRefusedOrMadeSafeWithNothingChanged)
{
    const struct
    {
        const char* what;
        std::function<VstIntPtr (PluginInstance&)> call;
        VstIntPtr answer;
    } cases[] = {
        { "Mix set to NaN", [] (PluginInstance& p) { p.setParameter (8, notANumber); return 0; }, 0 },
        { "Attack set to NaN", [] (PluginInstance& p) { p.setParameter (4, notANumber); return 0; }, 0 },
        { "Sustain set to NaN", [] (PluginInstance& p) { p.setParameter (6, notANumber); return 0; }, 0 },
        { "Power set to NaN", [] (PluginInstance& p) { p.setParameter (0, notANumber); return 0; }, 0 },
        { "Tune set to infinity", [] (PluginInstance& p) { p.setParameter (1, infinity); return 0; }, 0 },
        { "Filter set to minus infinity", [] (PluginInstance& p) { p.setParameter (2, -infinity); return 0; }, 0 },
        // A null text asks whether the parameter takes text at all.
        { "null text for Power", [] (PluginInstance& p) { return p.dispatch (effString2Parameter, 0, 0, nullptr); }, 1 },
        { "null text for Mix", [] (PluginInstance& p) { return p.dispatch (effString2Parameter, 8, 0, nullptr); }, 1 },
        { "null text for no parameter", [] (PluginInstance& p) { return p.dispatch (effString2Parameter, 10, 0, nullptr); }, 0 },
        { "capability query without text", [] (PluginInstance& p) { return p.dispatch (effCanDo); }, 0 },
        { "chunk without a place for it", [] (PluginInstance& p) { return p.dispatch (effGetChunk); }, 0 },
        { "program chunk without a place for it", [] (PluginInstance& p) { return p.dispatch (effGetChunk, 1); }, 0 },
        { "editor size without a place for it", [] (PluginInstance& p) { return p.dispatch (effEditGetRect); }, 0 },
        { "input pin without a record", [] (PluginInstance& p) { return p.dispatch (effGetInputProperties); }, 0 },
        { "output pin without a record", [] (PluginInstance& p) { return p.dispatch (effGetOutputProperties); }, 0 },
        { "arrangements without places for them", [] (PluginInstance& p) { return p.dispatch (effGetSpeakerArrangement); }, 0 },
        { "input arrangement without a place for it",
          [] (PluginInstance& p)
          {
              VstSpeakerArrangement* output = nullptr;
              return p.dispatch (effGetSpeakerArrangement, 0, 0, &output);
          },
          0 },
        { "arrangement of 2^31 - 1 channels",
          [] (PluginInstance& p)
          {
              auto huge = arrangement (12345, std::numeric_limits<VstInt32>::max());
              return p.dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &huge, &huge);
          },
          0 },
        { "user-defined output arrangement of 2^31 - 1 channels",
          [] (PluginInstance& p)
          {
              auto stereo = arrangement (kSpeakerArrStereo, 2);
              auto huge = arrangement (kSpeakerArrUserDefined, std::numeric_limits<VstInt32>::max());
              return p.dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &stereo, &huge);
          },
          0 },
        { "sample rate NaN", [] (PluginInstance& p) { return p.dispatch (effSetSampleRate, 0, 0, nullptr, notANumber); }, 0 },
        { "sample rate infinity", [] (PluginInstance& p) { return p.dispatch (effSetSampleRate, 0, 0, nullptr, infinity); }, 0 },
        { "parameter text for the value NaN",
          [] (PluginInstance& p)
          {
              char text[256] = {};
              return p.dispatch (effVendorSpecific, effGetParamDisplay, 2, text, notANumber);
          },
          0 },
        { "editor scale NaN",
          [] (PluginInstance& p) { return p.dispatch (effVendorSpecific, contentScaleIndex, contentScaleValue, nullptr, notANumber); },
          0 },
        // JUCE copies a block's count of samples, a negative count as a huge size.
        { "a block of -1 frames",
          [] (PluginInstance& p)
          {
              ChannelBuffers<float> in (2, 64), out (2, 64);
              p.processReplacing (in.get(), out.get(), -1);
              return 0;
          },
          0 },
        { "a double block of -2^31 frames",
          [] (PluginInstance& p)
          {
              ChannelBuffers<double> in (2, 64), out (2, 64);
              p.processDoubleReplacing (in.get(), out.get(), std::numeric_limits<VstInt32>::min());
              return 0;
          },
          0 },
        // JUCE reads the output channels from the array without looking.
        { "a block with no output array",
          [] (PluginInstance& p)
          {
              ChannelBuffers<float> in (2, 64);
              p.processReplacing (in.get(), nullptr, 64);
              return 0;
          },
          0 },
        { "a double block with neither array",
          [] (PluginInstance& p)
          {
              p.processDoubleReplacing (nullptr, nullptr, 64);
              return 0;
          },
          0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto hostile = loadOrFail (velarnPath);
        auto twin = loadOrFail (velarnPath);
        ASSERT_NE (hostile, nullptr);
        ASSERT_NE (twin, nullptr);
        shape (*hostile);
        shape (*twin);

        EXPECT_EQ (c.call (*hostile), c.answer);

        EXPECT_EQ (allParameters (*hostile), allParameters (*twin));
        EXPECT_EQ (allDisplays (*hostile), allDisplays (*twin));
        EXPECT_EQ (hostile->getChunk(), twin->getChunk());
        EXPECT_EQ (hostile->dispatch (effGetTailSize), 0);

        startStream (*hostile);
        startStream (*twin);
        const auto sound = render<float> (*hostile, 8);
        EXPECT_EQ (sound, render<float> (*twin, 8));
        for (auto sample : sound)
            ASSERT_TRUE (std::isfinite (sample));
    }
}

// Output channels a host passes when some are disabled: one buffer for both,
// or none for the second. JUCE then processes through temporary channels of
// its own, made for the block size it was told; a longer block, or a size
// that was no size at all, must still come out sample for sample as through
// plain buffers.
template <typename Sample>
void checkLongBlocksThroughSharedOrMissingOutputs()
{
    const bool useDouble = std::is_same_v<Sample, double>;
    const int callLengths[] = { 1024, 4096 };
    constexpr int numFrames = 1024 + 4096;

    const auto hits = drumHits (numFrames, renderSampleRate, 3000);
    std::vector<Sample> left (hits.begin(), hits.end()), right;
    for (auto sample : hits)
        right.push_back ((Sample) (sample * 0.7));

    const auto start = [useDouble] (PluginInstance& instance, const std::vector<VstIntPtr>& blockSizes)
    {
        instance.setSampleRate (renderSampleRate);
        for (auto size : blockSizes)
            instance.dispatch (effSetBlockSize, 0, size);
        instance.setProcessPrecision (useDouble);
        instance.setParameter (instance.findParameter ("Mix"), 0.7f);
        instance.setParameter (instance.findParameter ("Sustain"), 0.6f);
        instance.resume();
        instance.startProcess();
    };

    // Calls of the lengths above through the output pointers that outputs()
    // gives for each call's first frame.
    const auto process = [&] (PluginInstance& instance, const std::function<std::array<Sample*, 2> (int)>& outputs)
    {
        int frame = 0;
        for (int length : callLengths)
        {
            Sample* in[] = { left.data() + frame, right.data() + frame };
            auto out = outputs (frame);
            if constexpr (std::is_same_v<Sample, float>)
                instance.processReplacing (in, out.data(), length);
            else
                instance.processDoubleReplacing (in, out.data(), length);
            frame += length;
        }
    };

    std::vector<Sample> plainLeft (numFrames), plainRight (numFrames);
    auto plain = loadOrFail (velarnPath);
    ASSERT_NE (plain, nullptr);
    start (*plain, { 4096 });
    process (*plain, [&] (int frame) { return std::array { plainLeft.data() + frame, plainRight.data() + frame }; });

    const VstIntPtr largest = std::numeric_limits<VstInt32>::max();
    const struct
    {
        const char* what;
        std::vector<VstIntPtr> blockSizes;
    } announcements[] = {
        { "block size 64", { 64 } },
        { "block size 0", { 0 } },
        { "block size -64", { -64 } },
        { "block size 2^31 - 1", { largest } },
        { "block size 64, then 0", { 64, 0 } },
    };

    for (const auto& announced : announcements)
    {
        for (const bool shared : { true, false })
        {
            SCOPED_TRACE (testing::Message() << announced.what << (shared ? ", one buffer for both outputs" : ", no second output"));
            auto instance = loadOrFail (velarnPath);
            ASSERT_NE (instance, nullptr);
            start (*instance, announced.blockSizes);

            std::vector<Sample> output (numFrames);
            process (*instance, [&] (int frame) { return std::array { output.data() + frame, shared ? output.data() + frame : nullptr }; });

            // JUCE copies its channels back in order, so a shared buffer ends
            // with the second channel.
            EXPECT_EQ (output, shared ? plainRight : plainLeft);
        }
    }
}

TEST (VelarnLongBlocks, ThroughSharedOrMissingOutputsSoundAsThroughPlainOnes)
{
    {
        SCOPED_TRACE ("float");
        checkLongBlocksThroughSharedOrMissingOutputs<float>();
    }
    {
        SCOPED_TRACE ("double");
        checkLongBlocksThroughSharedOrMissingOutputs<double>();
    }
}

// What an input channel of a processing call gets: the drum hits, a buffer
// of zeros, or a null pointer.
enum class Feed
{
    hits,
    zeros,
    none
};

// One step of a stream: a processing call of some frames, or a suspend or a
// resume between calls.
struct Step
{
    enum Kind
    {
        frames,
        suspend,
        resume
    } kind;
    int length;
    Feed left, right;
    bool inputArray;
};

Step frames (int length, Feed left = Feed::hits, Feed right = Feed::hits) { return { Step::frames, length, left, right, true }; }
Step framesWithoutInputArray (int length) { return { Step::frames, length, Feed::none, Feed::none, false }; }
const Step suspendStep { Step::suspend, 0, Feed::hits, Feed::hits, true };
const Step resumeStep { Step::resume, 0, Feed::hits, Feed::hits, true };

// Plays the steps through a new instance of one or two channels resumed
// with the block size, and returns the output, left channel then right. The
// host's channel arrays hold just the layout's channels.
template <typename Sample>
std::vector<Sample> play (int numChannels, int blockSize, const std::vector<Step>& steps)
{
    int numFrames = 0;
    for (const auto& step : steps)
        numFrames += step.length;

    const auto hits = drumHits (numFrames, renderSampleRate, 1500);
    std::vector<Sample> left (hits.begin(), hits.end()), right, zeros ((size_t) numFrames);
    for (auto sample : hits)
        right.push_back ((Sample) (sample * 0.7));
    std::vector<Sample> outLeft ((size_t) numFrames), outRight ((size_t) numFrames);

    auto instance = loadOrFail (velarnPath);
    if (instance == nullptr)
        return {};
    auto layout = arrangement (numChannels == 1 ? kSpeakerArrMono : kSpeakerArrStereo, numChannels);
    if (instance->dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &layout, &layout) != 1)
        return {};
    instance->setSampleRate (renderSampleRate);
    instance->setBlockSize (blockSize);
    instance->setProcessPrecision (std::is_same_v<Sample, double>);
    instance->setParameter (instance->findParameter ("Mix"), 0.7f);
    instance->setParameter (instance->findParameter ("Sustain"), 0.6f);
    instance->resume();
    instance->startProcess();

    int frame = 0;
    for (const auto& step : steps)
    {
        if (step.kind == Step::suspend)
        {
            instance->suspend();
            continue;
        }
        if (step.kind == Step::resume)
        {
            instance->resume();
            continue;
        }

        const auto feed = [frame, &zeros] (Feed kind, std::vector<Sample>& signal) -> Sample*
        {
            switch (kind)
            {
                case Feed::hits: return signal.data() + frame;
                case Feed::zeros: return zeros.data() + frame;
                case Feed::none: break;
            }
            return nullptr;
        };
        // Exactly as long as the layout, so that ASan sees any read past it.
        std::vector<Sample*> inputs ((size_t) numChannels), outputs ((size_t) numChannels);
        const Feed feeds[] = { step.left, step.right };
        for (size_t ch = 0; ch < inputs.size(); ++ch)
        {
            inputs[ch] = feed (feeds[ch], ch == 0 ? left : right);
            outputs[ch] = (ch == 0 ? outLeft : outRight).data() + frame;
        }
        Sample** inputArray = step.inputArray ? inputs.data() : nullptr;

        if constexpr (std::is_same_v<Sample, double>)
            instance->processDoubleReplacing (inputArray, outputs.data(), step.length);
        else
            instance->processReplacing (inputArray, outputs.data(), step.length);
        frame += step.length;
    }

    outLeft.insert (outLeft.end(), outRight.begin(), outRight.end());
    return outLeft;
}

// Processing calls that JUCE would take through null pointers or a freed
// array: a missing input channel, or a missing array of them, sounds as
// silence on those channels, and processing while suspended as processing
// after a resume, sample for sample. In mono the guard reads no more of the
// host's arrays than the one channel, also when it cuts a call into pieces.
template <typename Sample>
void checkHostileProcessingSoundsAsPlain()
{
    const struct
    {
        const char* what;
        int numChannels, blockSize;
        std::vector<Step> hostile, plain;
    } cases[] = {
        { "the second input missing", 2, 256,
          { frames (256), frames (256, Feed::hits, Feed::none), frames (256) },
          { frames (256), frames (256, Feed::hits, Feed::zeros), frames (256) } },
        { "the first input missing", 2, 256,
          { frames (256), frames (256, Feed::none, Feed::hits), frames (256) },
          { frames (256), frames (256, Feed::zeros, Feed::hits), frames (256) } },
        { "no input array", 2, 256,
          { frames (256), framesWithoutInputArray (256), frames (256) },
          { frames (256), frames (256, Feed::zeros, Feed::zeros), frames (256) } },
        { "the second input missing in a call longer than the silence", 2, 4096,
          { frames (300), frames (3000, Feed::hits, Feed::none), frames (300) },
          { frames (300), frames (3000, Feed::hits, Feed::zeros), frames (300) } },
        { "processing after a suspend", 2, 256,
          { frames (256), frames (256), suspendStep, frames (256), frames (256) },
          { frames (256), frames (256), suspendStep, resumeStep, frames (256), frames (256) } },
        { "processing after two suspends", 2, 256,
          { frames (256), suspendStep, frames (256), suspendStep, frames (256) },
          { frames (256), suspendStep, resumeStep, frames (256), suspendStep, resumeStep, frames (256) } },
        { "a missing input after a suspend", 2, 256,
          { frames (256), suspendStep, frames (256, Feed::hits, Feed::none) },
          { frames (256), suspendStep, resumeStep, frames (256, Feed::hits, Feed::zeros) } },
        { "mono, a call longer than the temporary channels", 1, 256,
          { frames (600) },
          { frames (256), frames (256), frames (88) } },
        { "mono, its input missing", 1, 256,
          { frames (256), frames (256, Feed::none), frames (256) },
          { frames (256), frames (256, Feed::zeros), frames (256) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto plain = play<Sample> (c.numChannels, c.blockSize, c.plain);
        ASSERT_FALSE (plain.empty());
        EXPECT_EQ (play<Sample> (c.numChannels, c.blockSize, c.hostile), plain);
    }
}

TEST (VelarnHostileProcessing, SoundsAsItsPlainCounterpart)
{
    {
        SCOPED_TRACE ("float");
        checkHostileProcessingSoundsAsPlain<float>();
    }
    {
        SCOPED_TRACE ("double");
        checkHostileProcessingSoundsAsPlain<double>();
    }
}

// The guard sits in front of every effect, whichever exported entry point
// the host calls: VSTPluginMain, or the "main" of hosts older than 2.4.
TEST (VelarnEntryPoints, EachPutsTheGuardInFront)
{
    std::string error;
    const auto library = PluginLibrary::open (velarnPath, error);
    ASSERT_NE (library, nullptr) << error;

    for (const char* name : { "VSTPluginMain", "main" })
    {
        SCOPED_TRACE (name);
        const auto entryPoint = reinterpret_cast<VstEntryPoint> (library->findSymbol (name));
        ASSERT_NE (entryPoint, nullptr);
        AEffect* effect = entryPoint (&PluginInstance::hostCallback);
        ASSERT_NE (effect, nullptr);
        effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);

        effect->setParameter (effect, 8, 0.25f);
        effect->setParameter (effect, 8, notANumber);
        EXPECT_EQ (effect->getParameter (effect, 8), 0.25f);
        EXPECT_EQ (effect->dispatcher (effect, effCanDo, 0, 0, nullptr, 0.0f), 0);

        effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
    }
}

} // namespace
} // namespace TVL::HostTest
