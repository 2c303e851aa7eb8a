#include "platform/system/MappedPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

const auto kPage = std::uintptr_t(::sysconf(_SC_PAGESIZE));

void advise(std::uintptr_t first, std::uintptr_t last, int advice)
{
    if (kPage > 0 && last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, advice);
}

}  // namespace

namespace mappedPages {

void readWhenTouched(const void* data, std::size_t size)
{
    // Advice only: the pages around the bytes may take it too.
    const auto begin = std::uintptr_t(data);
    advise(begin / kPage * kPage, (begin + size + kPage - 1) / kPage * kPage, MADV_RANDOM);
}

void release(const void* data, std::size_t size)
{
    const auto begin = std::uintptr_t(data);
    // Unmapped rather than paged out: the kernel maps a file's pages in large blocks and pages
    // out only whole ones. A page of the file's that was never written comes back as it was.
    advise((begin + kPage - 1) / kPage * kPage, (begin + size) / kPage * kPage, MADV_DONTNEED);
}

}  // namespace mappedPages
