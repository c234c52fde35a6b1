/*
 * Offers speaker layouts to the built effect through a host and checks its answer and the sound
 * that follows. One test walks a table of proposals made before the stream starts; the other
 * changes between mono and stereo while the stream runs and compares the result with a new
 * instance. Both send effSetSpeakerArrangement, where 1 means taken and 0 refused.
 */
#include "VelarnHost.h"

namespace TVL::HostTest
{
namespace
{

// The host proposes layouts; only equal mono or stereo sets are taken, and
// the effect keeps working whatever was refused.
TEST (VelarnLayouts, AcceptsEqualMonoOrStereoAndRefusesTheRest)
{
    // Equal sets are not enough: 5.1 to 5.1 is refused. Nor is a matching type, since a stereo
    // input that claims 5 channels gets 0 as well.
    const struct
    {
        const char* what;
        VstInt32 inputType, numInputs, outputType, numOutputs;
        VstIntPtr answer;
    } cases[] = {
        { "mono to mono", kSpeakerArrMono, 1, kSpeakerArrMono, 1, 1 },
        { "stereo to stereo", kSpeakerArrStereo, 2, kSpeakerArrStereo, 2, 1 },
        { "mono to stereo", kSpeakerArrMono, 1, kSpeakerArrStereo, 2, 0 },
        { "stereo to mono", kSpeakerArrStereo, 2, kSpeakerArrMono, 1, 0 },
        { "5.1 to 5.1", kSpeakerArr51, 6, kSpeakerArr51, 6, 0 },
        { "no input channels", kSpeakerArrEmpty, 0, kSpeakerArrStereo, 2, 0 },
        { "inconsistent count", kSpeakerArrStereo, 5, kSpeakerArrStereo, 2, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto velarn = loadOrFail (velarnPath);
        ASSERT_NE (velarn, nullptr);
        auto input = arrangement (c.inputType, c.numInputs);
        auto output = arrangement (c.outputType, c.numOutputs);
        // The input arrangement travels as an integer in the value argument and the output one as
        // the pointer, so both must be named objects that outlive the call.
        EXPECT_EQ (velarn->dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &input, &output), c.answer);

        startStream (*velarn);
        const auto rendered = render<float> (*velarn, 2);
        ASSERT_EQ (rendered.size(), (size_t) (2 * 2 * renderBlockSize));
        for (auto sample : rendered)
            ASSERT_TRUE (std::isfinite (sample));

        // At default parameters the effect passes its input through, so after a refusal the output
        // must equal the stereo input sample for sample.
        if (c.answer == 0)
        {
            EXPECT_EQ (rendered, renderInput<float> (2)) << "a refused layout leaves stereo pass-through";
        }
    }
}

// Blocks of drum hits on numChannels channels, through a started instance
// whose layout has that many channels; channel arrays of exactly that size.
template <typename Sample>
std::vector<Sample> renderChannels (PluginInstance& instance, int numChannels, int numBlocks)
{
    // The input holds two channels per block, one after the other, whatever numChannels is. Block
    // 3, channel 0 therefore starts at (2 * 3 + 0) * renderBlockSize, and a mono run skips each
    // second channel.
    const auto input = renderInput<Sample> (numBlocks);
    std::vector<Sample> result;

    for (int block = 0; block < numBlocks; ++block)
    {
        ChannelBuffers<Sample> in (numChannels, renderBlockSize), out (numChannels, renderBlockSize);
        for (int ch = 0; ch < numChannels; ++ch)
            std::copy_n (input.begin() + (2 * block + ch) * renderBlockSize, renderBlockSize, in.getChannel (ch));

        // The branch is chosen at compile time because the buffers hold either float or double
        // pointers, and each call takes just one of these.
        if constexpr (std::is_same_v<Sample, float>)
            instance.processReplacing (in.get(), out.get(), renderBlockSize);
        else
            instance.processDoubleReplacing (in.get(), out.get(), renderBlockSize);

        for (int ch = 0; ch < numChannels; ++ch)
            result.insert (result.end(), out.getChannel (ch), out.getChannel (ch) + renderBlockSize);
    }

    return result;
}

// One arrangement serves as input and output, which keeps the two equal. Every count but 1 is
// labelled stereo, so callers pass 1 or 2.
bool setLayout (PluginInstance& instance, int numChannels)
{
    auto layout = arrangement (numChannels == 1 ? kSpeakerArrMono : kSpeakerArrStereo, numChannels);
    return instance.dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &layout, &layout) == 1;
}

// A host switches the layout between two blocks without suspending the
// effect: from the next block on it sounds as a fresh instance started with
// that layout, and processes no channel the host did not give it.
template <typename Sample>
void checkLayoutSwitchWhileRunning()
{
    const bool useDouble = std::is_same_v<Sample, double>;
    // These settings move the effect away from pass-through, where state left over from the old
    // layout could go unheard.
    const auto setUp = [useDouble] (PluginInstance& instance)
    {
        instance.setParameter (instance.findParameter ("Mix"), 0.7f);
        instance.setParameter (instance.findParameter ("Attack"), 0.8f);
        instance.setParameter (instance.findParameter ("Sustain"), 0.6f);
        instance.setProcessPrecision (useDouble);
    };

    for (const auto& [from, to] : { std::pair { 2, 1 }, std::pair { 1, 2 } })
    {
        SCOPED_TRACE (testing::Message() << from << " to " << to << " channels");
        auto switched = loadOrFail (velarnPath);
        auto fresh = loadOrFail (velarnPath);
        ASSERT_NE (switched, nullptr);
        ASSERT_NE (fresh, nullptr);

        setUp (*switched);
        ASSERT_TRUE (setLayout (*switched, from));
        startStream (*switched);
        // The output is dropped; these four blocks only put the running effect into a used state
        // before the switch.
        renderChannels<Sample> (*switched, from, 4);
        ASSERT_TRUE (setLayout (*switched, to));

        setUp (*fresh);
        ASSERT_TRUE (setLayout (*fresh, to));
        startStream (*fresh);

        EXPECT_EQ (renderChannels<Sample> (*switched, to, 8), renderChannels<Sample> (*fresh, to, 8));
    }
}

TEST (VelarnLayouts, SwitchBetweenBlocksWithoutSuspendSoundsAsAFreshStart)
{
    {
        SCOPED_TRACE ("float");
        checkLayoutSwitchWhileRunning<float>();
    }
    {
        SCOPED_TRACE ("double");
        checkLayoutSwitchWhileRunning<double>();
    }
}

} // namespace
} // namespace TVL::HostTest
