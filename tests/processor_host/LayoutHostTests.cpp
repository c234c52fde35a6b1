#include "VelarnHost.h"

#include <cstring>

namespace TVL::HostTest
{
namespace
{

VstSpeakerArrangement arrangement (VstInt32 type, VstInt32 numChannels)
{
    VstSpeakerArrangement result;
    std::memset (&result, 0, sizeof (result));
    result.type = type;
    result.numChannels = numChannels;
    return result;
}

// The host proposes layouts; only equal mono or stereo sets are taken, and
// the effect keeps working whatever was refused.
TEST (VelarnLayouts, AcceptsEqualMonoOrStereoAndRefusesTheRest)
{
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
        EXPECT_EQ (velarn->dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &input, &output), c.answer);

        startStream (*velarn);
        const auto rendered = render<float> (*velarn, 2);
        ASSERT_EQ (rendered.size(), (size_t) (2 * 2 * renderBlockSize));
        for (auto sample : rendered)
            ASSERT_TRUE (std::isfinite (sample));

        if (c.answer == 0)
        {
            EXPECT_EQ (rendered, renderInput<float> (2)) << "a refused layout leaves stereo pass-through";
        }
    }
}

} // namespace
} // namespace TVL::HostTest
