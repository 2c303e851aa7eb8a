#pragma once

#include <cstddef>

// The memory pages of bytes that lie in a read-only mapping of a file, such as the program's
// compiled-in resources. Where the system cannot do what is asked, nothing happens.
namespace mappedPages {

// The pages are read in as they are touched, not in the large blocks a system may read a file in
// (some disks read 8 MB ahead), which would bring the neighbouring bytes into memory with them.
void readWhenTouched(const void* data, std::size_t size);

// Lets the system take the pages back once the bytes have been read: they stay readable and are
// read from the file again when next touched. Only the pages wholly inside the bytes go. Never for
// bytes in writable memory: on Linux their pages would read back as zeros.
void release(const void* data, std::size_t size);

}  // namespace mappedPages
