// A host that sends nonsense stream settings must not crash the plug-in.
#include "HostTestSupport.h"

namespace TVL::HostTest
{

// Takes a plug-in path as its parameter and runs the same list of extreme sample rates and block
// sizes against each plug-in. Every case loads a fresh instance, so state left by one setting
// cannot hide or cause trouble in the next. A crash ends the whole test executable, so getting
// through the calls is itself the main check.
class BadStreamSettings : public ::testing::TestWithParam<std::string> {};

TEST_P (BadStreamSettings, NeverCrash)
{
    struct Case
    {
        float sampleRate;
        int blockSize;
    };
    const Case cases[] = { { 44100.0f, 0 }, { 0.0f, 512 }, { 0.0f, 0 }, { 1e6f, 512 }, { 1e6f, 0 }, { 48000.0f, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.sampleRate << ", block " << c.blockSize);
        auto instance = loadOrFail (GetParam());
        ASSERT_NE (instance, nullptr);
        const AEffect& effect = instance->getEffect();

        instance->setSampleRate (c.sampleRate);
        instance->setBlockSize (c.blockSize);
        instance->resume();
        instance->startProcess();

        // Empty blocks and blocks of the announced size; after an announced
        // size of 0, blocks of 256.
        ChannelBuffers<float> in (effect.numInputs, 1024), out (effect.numOutputs, 1024);
        for (int i = 0; i < 1024; ++i)
            in.getChannel (0)[i] = (float) ((i % 64) / 64.0 - 0.5);
        // Announced size 0 gives calls of 0, 256 and 0 samples, and size 1 gives 0, 1 and 0. The
        // largest, 512, fits the 1024-sample buffers.
        for (int numSamples : { 0, c.blockSize > 0 ? c.blockSize : 256, 0 })
            instance->processReplacing (in.get(), out.get(), numSamples);

        if (instance->hasFlag (effFlagsCanDoubleReplacing))
        {
            ChannelBuffers<double> inD (effect.numInputs, 1024), outD (effect.numOutputs, 1024);
            for (int numSamples : { 0, c.blockSize > 0 ? c.blockSize : 256 })
                instance->processDoubleReplacing (inD.get(), outD.get(), numSamples);
        }

        // At a rate of 0 surviving is enough; only a positive rate also requires finite output.
        if (c.sampleRate > 0.0f)
        {
            for (int ch = 0; ch < effect.numOutputs; ++ch)
                for (int i = 0; i < (c.blockSize > 0 ? c.blockSize : 256); ++i)
                    ASSERT_TRUE (std::isfinite (out.getChannel (ch)[i])) << "channel " << ch << " sample " << i;
        }

        instance->stopProcess();
        instance->suspend();
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the paths cannot serve
// as names themselves.
INSTANTIATE_TEST_SUITE_P (Plugins, BadStreamSettings, ::testing::Values (velarnPath, zamPath),
                          [] (const auto& instance) { return instance.param == velarnPath ? std::string ("Velarn") : std::string ("ZamCompX2"); });

} // namespace TVL::HostTest
