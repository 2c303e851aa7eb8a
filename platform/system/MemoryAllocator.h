#pragma once

// Sets the C library's allocator up for a small program with a few threads: a block as large as a
// sound's or a picture's goes back to the system as soon as it is freed, and the threads besides the
// user interface's share one pool of memory instead of keeping one each. Call it first thing in
// main, before any thread starts. Nothing where the allocator has no such settings.
void tuneMemoryAllocator();
