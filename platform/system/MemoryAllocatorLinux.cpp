#include "platform/system/MemoryAllocator.h"

#include <malloc.h>

namespace {

// The C library starts here and raises it to the largest block freed so far: after a picture
// was freed, a sound read for a moment would stay in a thread's pool for good.
constexpr int kOwnMappingFrom = 128 * 1024;
// The main thread's pool and one for all the others: each thread otherwise keeps its own, with
// what it once freed.
constexpr int kPools = 2;

}  // namespace

void tuneMemoryAllocator()
{
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_ARENA_MAX, kPools);
}
