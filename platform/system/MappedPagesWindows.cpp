#include "platform/system/MappedPages.h"

#include <windows.h>

#include <cstdint>

namespace mappedPages {

void readWhenTouched(const void*, std::size_t)
{
    // An image's pages are read in as they are touched already.
}

void release(const void* data, std::size_t size)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const auto page = std::uintptr_t(system.dwPageSize);
    const auto begin = std::uintptr_t(data);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + size) / page * page;
    // Unlocking pages that were never locked takes them out of the working set; the call then
    // reports that they were not locked, which is expected.
    if (page > 0 && last > first)
        VirtualUnlock(reinterpret_cast<void*>(first), last - first);
}

}  // namespace mappedPages
