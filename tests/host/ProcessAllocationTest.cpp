// Processing through the real plug-in allocates nothing once warmed up. This
// executable counts the allocations made on the calling thread while it is
// inside a processing call.
#include "CountingAllocator.h"
#include "HostTestSupport.h"

namespace TVL::HostTest
{

TEST (ProcessAllocation, NoneInFloatOrDoubleProcessingAfterWarmUp)
{
    if (! allocationsAreCounted())
        GTEST_SKIP() << "the allocator cannot be replaced in this build";

    auto instance = loadOrFail (velarnPath);
    ASSERT_NE (instance, nullptr);
    const AEffect& effect = instance->getEffect();
    constexpr int blockSize = 512;

    // The counters see the plug-in's own allocations: making a name string
    // inside the plug-in allocates.
    {
        char name[256] = {};
        AllocationCounter counter;
        instance->dispatch (effGetEffectName, 0, 0, name);
        ASSERT_GT (counter.calls(), 0) << "allocations inside the plug-in are not counted";
    }

    instance->setSampleRate (48000.0f);
    instance->setBlockSize (blockSize);
    instance->setProcessPrecision (true);
    instance->resume();
    instance->startProcess();

    ChannelBuffers<float> in (effect.numInputs, blockSize), out (effect.numOutputs, blockSize);
    ChannelBuffers<double> inD (effect.numInputs, blockSize), outD (effect.numOutputs, blockSize);
    const auto hits = drumHits (blockSize, 48000.0, blockSize);
    for (int c = 0; c < effect.numInputs; ++c)
        for (int i = 0; i < blockSize; ++i)
            inD.getChannel (c)[i] = in.getChannel (c)[i] = (float) hits[(size_t) i];

    const bool hasDouble = instance->hasFlag (effFlagsCanDoubleReplacing);
    auto processBoth = [&] {
        instance->processReplacing (in.get(), out.get(), blockSize);
        if (hasDouble)
            instance->processDoubleReplacing (inD.get(), outD.get(), blockSize);
    };

    for (int block = 0; block < 8; ++block)
        processBoth();

    // Every block follows a change of every parameter, and a program change
    // now and then, so that processing hands new values to the DSP.
    long allocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        for (int p = 0; p < instance->getNumParameters(); ++p)
            instance->setParameter (p, (float) ((block * 7 + p * 3) % 11) / 10.0f);
        if (block % 50 == 0 && instance->getNumPrograms() > 1)
            instance->setProgram ((block / 50) % instance->getNumPrograms());
        AllocationCounter counter;
        processBoth();
        allocations += counter.calls();
    }
    EXPECT_EQ (allocations, 0);
}

} // namespace TVL::HostTest
