#pragma once

// The playback worker's name in top, gdb and /proc, where the benchmark tells
// a playback sequence from the toolkit's and the sound library's threads.
inline constexpr char kPlaybackThreadName[] = "vindrel-play";

// Names the calling thread (at most 15 characters); nothing where threads have no names.
void nameThisThread(const char* name);
