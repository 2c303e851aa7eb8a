#pragma once

#include "platform/system/ThreadName.h"

// The playback worker's name in top, gdb and /proc, where the benchmark tells
// a playback sequence from the toolkit's and the sound library's threads.
inline constexpr char kPlaybackThreadName[] = "vindrel-play";
