// Processing through the real plug-in allocates nothing once warmed up. This
// executable routes the C allocator through counters that count only while
// the calling thread is inside a processing call; the plug-in library,
// loaded into this process, allocates through the same functions.
#include <atomic>
#include <cstddef>
#include <cstdlib>

#include "HostTestSupport.h"

#if defined(__GLIBC__) && ! defined(VELARN_TEST_UNDER_ASAN) && ! defined(VELARN_TEST_UNDER_TSAN)
 #define VELARN_COUNT_ALLOCATIONS 1
#endif

namespace
{
thread_local bool countAllocations = false;
std::atomic<long> allocationCount { 0 };

#ifdef VELARN_COUNT_ALLOCATIONS
void noteAllocation()
{
    if (countAllocations)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}
#endif

// Counts the allocations made on this thread while it lives.
struct CountingScope
{
    CountingScope() { countAllocations = true; }
    ~CountingScope() { countAllocations = false; }
};
} // namespace

#ifdef VELARN_COUNT_ALLOCATIONS
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);

void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* block, size_t size)
{
    noteAllocation();
    return __libc_realloc (block, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12;   // ENOMEM
}
}
#endif

namespace TVL::HostTest
{

TEST (ProcessAllocation, NoneInFloatOrDoubleProcessingAfterWarmUp)
{
   #ifndef VELARN_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the allocator cannot be replaced in this build";
   #else
    auto instance = loadOrFail (velarnPath);
    ASSERT_NE (instance, nullptr);
    const AEffect& effect = instance->getEffect();
    constexpr int blockSize = 512;

    // The counters see the plug-in's own allocations: making a name string
    // inside the plug-in allocates.
    {
        char name[256] = {};
        const long before = allocationCount;
        {
            CountingScope scope;
            instance->dispatch (effGetEffectName, 0, 0, name);
        }
        ASSERT_GT (allocationCount - before, 0) << "allocations inside the plug-in are not counted";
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
    auto processBoth = [&] (bool counted) {
        const long before = allocationCount;
        {
            CountingScope scope;
            if (! counted)
                countAllocations = false;
            instance->processReplacing (in.get(), out.get(), blockSize);
            if (hasDouble)
                instance->processDoubleReplacing (inD.get(), outD.get(), blockSize);
        }
        return allocationCount - before;
    };

    for (int block = 0; block < 8; ++block)
        processBoth (false);

    // Every block follows a change of every parameter, and a program change
    // now and then, so that processing hands new values to the DSP.
    long allocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        for (int p = 0; p < instance->getNumParameters(); ++p)
            instance->setParameter (p, (float) ((block * 7 + p * 3) % 11) / 10.0f);
        if (block % 50 == 0 && instance->getNumPrograms() > 1)
            instance->setProgram ((block / 50) % instance->getNumPrograms());
        allocations += processBoth (true);
    }
    EXPECT_EQ (allocations, 0);
   #endif
}

} // namespace TVL::HostTest
