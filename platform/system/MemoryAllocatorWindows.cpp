#include "platform/system/MemoryAllocator.h"

void tuneMemoryAllocator()
{
    // The process heap hands large blocks back to the system by itself and is shared by all threads.
}
