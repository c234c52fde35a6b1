// Counts every allocation of this test program: processing must make none.
#include "VelarnDsp.h"
#include "VelarnParameterId.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace
{
std::atomic<long> allocations { 0 };
}

void* operator new (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The replaced operator new allocates with malloc, so free is the matching
// release; GCC cannot see that through the replacement when it inlines.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#pragma GCC diagnostic pop

namespace TVL::test
{
namespace
{

TEST (VelarnDspAllocation, ProcessingAndParameterChangesAllocateNothing)
{
    // The counter sees this program's allocations.
    const long probe = allocations.load();
    auto counted = std::make_unique<int> (1);
    ASSERT_GT (allocations.load(), probe);

    for (const int channels : { 1, 2, 3 })
    {
        VelarnDsp dsp (nullptr);
        dsp.prepare (48000.0, 512, channels, channels);
        const auto numChannels = static_cast<size_t> (channels);
        std::vector<std::vector<double>> data (numChannels, std::vector<double> (4096, 0.25));
        std::vector<std::vector<float>> floats (numChannels, std::vector<float> (4096, 0.25f));
        std::vector<double*> doublePointers;
        std::vector<float*> floatPointers;
        for (size_t c = 0; c < numChannels; ++c)
        {
            doublePointers.push_back (data[c].data());
            floatPointers.push_back (floats[c].data());
        }

        const long before = allocations.load();
        for (int block = 0; block < 8; ++block)
        {
            for (int i = 0; i < 10; ++i)
                dsp.setParameter (i, block % 2 == 0 ? 0.7f : 0.2f);
            dsp.process (4096, doublePointers.data(), doublePointers.data());
            dsp.process (4096, floatPointers.data(), floatPointers.data());
            static_cast<void> (dsp.getMeterValue (0));
        }
        EXPECT_EQ (allocations.load(), before) << channels << " channels";
    }
}

} // namespace
} // namespace TVL::test
