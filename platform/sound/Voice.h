#pragma once

#include "platform/sound/PlaybackTimeline.h"

#include <chrono>
#include <cstdint>
#include <span>

// What plays the sounds: the audio device, or a silent stand-in that keeps the same time.
// A voice plays one stream: each sound handed to it goes behind the previous one, followed by
// kGapBetweenSounds of silence. Calls come from one thread at a time.
class Voice {
public:
    virtual ~Voice() = default;

    virtual bool hasDevice() const = 0;
    // The device has gone (a sound server that ended, a card unplugged): it will play nothing more.
    virtual bool lost() const = 0;
    // Stores the samples of sound `index` (a small number), replacing what was stored under it.
    virtual void load(int index, std::span<const int16_t> samples) = 0;
    // Puts sound `index` and the gap behind it into the stream; starts the stream if it has run dry.
    virtual void enqueue(int index) = 0;
    // Progress of the sound last enqueued.
    virtual SoundProgress progress(std::chrono::steady_clock::time_point now) = 0;
    // Ends the stream at once.
    virtual void stop() = 0;
    // Nothing will be enqueued for a while: the voice may let its device rest.
    virtual void rest() = 0;
};
