#pragma once

#include "platform/sound/PlaybackTimeline.h"
#include "platform/sound/SoundClock.h"
#include "platform/sound/Voice.h"

#include <map>

// Plays nothing: each sound takes exactly its length on `clock`, and a sound that follows straight on
// the previous one waits for the same gap as on the device.
class SilentVoice final : public Voice {
public:
    explicit SilentVoice(const SoundClock& clock = SoundClock::steady()) : clock_(clock) {}

    bool hasDevice() const override { return false; }
    bool lost() const override { return false; }
    void load(int index, std::span<const int16_t> samples) override;
    void enqueue(int index) override;
    SoundProgress progress(std::chrono::steady_clock::time_point now) override;
    void stop() override;
    void rest() override {}

private:
    const SoundClock& clock_;
    std::map<int, int64_t> lengths_;
    PlaybackTimeline timeline_;
    int64_t streamEnd_ = 0;
    int64_t soundStart_ = 0;
    int64_t soundEnd_ = 0;
};
