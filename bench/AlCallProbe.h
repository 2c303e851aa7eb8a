#pragma once

#include "BenchClock.h"

// When the game last handed samples to OpenAL Soft: the bench defines and
// exports the two calls that queue buffers on a source and start it, so the
// game, which looks in the process before the library, calls these; they are
// passed on to the library and leave the time they returned.
namespace alCallProbe {

// The return of the latest alSourceQueueBuffers or alSourcePlay, on any
// thread; the clock's epoch before the first.
BenchClock::time_point lastQueueOrPlay();

}  // namespace alCallProbe
