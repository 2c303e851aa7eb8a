#pragma once

#include <chrono>
#include <cstdint>

// Where one sound of the stream stands.
enum class SoundPhase { Waiting, Playing, Finished };

struct SoundProgress {
    SoundPhase phase = SoundPhase::Waiting;
    // When the phase may change next, or the voice wants to look at its device again.
    std::chrono::steady_clock::time_point lookAgainAt;
};

// The clock of a stream of samples: sample n plays n / 44100 s after the stream was started, on the
// steady clock. The mixer's own offset is no good clock for the lamps: it moves a period (512 samples,
// 11.6 ms) at a time, and some drivers report a period only after its time has passed, so lamp changes
// taken from it would land up to a period off and turn the 20 ms gap into 12 or 23 ms.
class PlaybackTimeline {
public:
    using Clock = std::chrono::steady_clock;

    void restart(Clock::time_point startedAt) { startedAt_ = startedAt; }

    // Samples played by `now`.
    int64_t position(Clock::time_point now) const;
    // When sample `position` starts; position(timeOf(p)) == p.
    Clock::time_point timeOf(int64_t position) const;
    // The sound that takes the samples [start, end) of the stream.
    SoundProgress progressOf(int64_t start, int64_t end, Clock::time_point now) const;

private:
    Clock::time_point startedAt_;
};
