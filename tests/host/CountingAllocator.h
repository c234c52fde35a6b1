#pragma once

#include <cstddef>

namespace TVL::HostTest
{

// Whether this executable routes the C allocator through the counters: it
// can under glibc, not with a sanitizer's allocator in place. An executable
// that links CountingAllocator.cpp replaces malloc and its kin for the whole
// process; the plug-in library, loaded into it, allocates through them too.
bool allocationsAreCounted();

// Counts the allocations the calling thread makes while it lives, and the
// bytes they ask for. Counters do not nest.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    long calls() const { return numCalls; }
    size_t bytes() const { return numBytes; }

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    friend void noteAllocation (size_t);

    long numCalls = 0;
    size_t numBytes = 0;
};

} // namespace TVL::HostTest
