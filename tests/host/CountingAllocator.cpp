/*
 * Replaces the C allocation functions for the whole process with versions that first report the
 * requested size, then call glibc's allocator. The report goes to the counter living on the
 * calling thread, or nowhere if that thread has none. Other builds leave the allocator alone, so
 * callers must ask allocationsAreCounted() before trusting a count.
 */
#include "CountingAllocator.h"

#include "HostTestSupport.h"

#include <cstdlib>

#if defined(__GLIBC__) && ! defined(VELARN_TEST_UNDER_ASAN) && ! defined(VELARN_TEST_UNDER_TSAN)
 #define VELARN_COUNT_ALLOCATIONS 1
#endif

namespace TVL::HostTest
{

namespace
{
// Per thread, so another thread's allocations do not reach this counter.
thread_local AllocationCounter* currentCounter = nullptr;
} // namespace

void noteAllocation (size_t size)
{
    // Runs inside malloc, so nothing here may allocate: that would recurse.
    if (auto* counter = currentCounter)
    {
        ++counter->numCalls;
        counter->numBytes += size;
    }
}

// The destructor clears the pointer rather than restoring an earlier one, which is why counters
// cannot nest.
AllocationCounter::AllocationCounter() { currentCounter = this; }
AllocationCounter::~AllocationCounter() { currentCounter = nullptr; }

bool allocationsAreCounted()
{
   #ifdef VELARN_COUNT_ALLOCATIONS
    return true;
   #else
    return false;
   #endif
}

} // namespace TVL::HostTest

#ifdef VELARN_COUNT_ALLOCATIONS
using TVL::HostTest::noteAllocation;

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);

void* malloc (size_t size)
{
    noteAllocation (size);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation (count * size);
    return __libc_calloc (count, size);
}

void* realloc (void* block, size_t size)
{
    noteAllocation (size);
    return __libc_realloc (block, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation (size);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation (size);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation (size);
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12;   // ENOMEM
}
}
#endif
