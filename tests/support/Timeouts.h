#pragma once

#include <chrono>

// How long the tests and the bench wait for what they expect before they call it a failure. Each is
// generous: on a machine busy with other builds what takes a second may take ten, and a wait that
// ends early costs nothing. None of them is a figure: the bench times what it measures itself.
namespace timeouts {

using namespace std::chrono_literals;

// A private server (Xvfb, PulseAudio, PipeWire with its bus and session manager) ready for clients.
inline constexpr auto kServerReady = 30s;
// A child asked to end, before it is killed; and a killed one, until it is reaped.
inline constexpr auto kChildEnd = 5s;
// A program's main window shown on a private X server, natively or under Wine.
inline constexpr auto kWindow = 40s;
// A program's first painted window, seen in its painting log.
inline constexpr auto kFirstPaint = 15s;
// The game's start-up milestones that follow its first picture.
inline constexpr auto kAfterFirstPaint = 2s;
// A playback sequence of a few tones (the invitation, a short replay) begun and ended.
inline constexpr auto kSequence = 20s;
// A replay of a hundred tones (some 23 s).
inline constexpr auto kLongReplay = 60s;
// The time limit (3 s) with a tick to spare: later than this, the game over is not the time limit's.
inline constexpr auto kTimeLimitEnd = 6s;
// The buzzer, the pause after it and the verdict (some 5 s).
inline constexpr auto kGameOver = 20s;
// The lamp of a key lit, or dark again.
inline constexpr auto kFlash = 5s;
// From the end of one invitation to the start of the next (9 s).
inline constexpr auto kNextInvitation = 15s;
// The recording of a sink flowing.
inline constexpr auto kRecordingFlows = 15s;

// The bench's own children, each run to its end.
inline constexpr auto kWineSetUp = 180s;
inline constexpr auto kWineServer = 30s;
// The bare OpenAL Soft program: 50 plays of 300 ms; 300 tones of 220 ms (66 s); one tone.
inline constexpr auto kBarePlays = 30s;
inline constexpr auto kBareGaps = 120s;
inline constexpr auto kBareMemory = 10s;
inline constexpr auto kBareWaveOut = 90s;
// The game played through a sound server: 60 keys and 600 tones.
inline constexpr auto kPulseChild = 240s;
// Start-up, the invitation, New 1 and a hundred tones captured with the wave driver (some 27 s).
inline constexpr auto kWaveCaptureChild = 90s;

}  // namespace timeouts
