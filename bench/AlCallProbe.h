#pragma once

#include "BenchClock.h"

// When the game last handed samples to OpenAL Soft: the bench defines the two
// calls that queue buffers on a source and start it, so the game's calls come
// here first, are passed on to the library, and leave the time they returned.
namespace alCallProbe {

// The return of the latest alSourceQueueBuffers or alSourcePlay, on any
// thread; the clock's epoch before the first.
BenchClock::time_point lastQueueOrPlay();

}  // namespace alCallProbe
