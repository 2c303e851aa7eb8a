#pragma once

// What its recordings are read with.
#include "SoundSpans.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records what a PulseAudio sink plays, from its monitor source, mono 16-bit at 44.1 kHz, on a
// thread of its own, until it is destroyed. Each read is stamped, so that a sound can be timed by
// when it arrived.
class SinkRecorder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 44100;
    // 10 ms: small reads keep the recording close to what the sink plays.
    static constexpr int kReadSamples = 441;

    // Reads `readSamples` at a time: smaller reads time each sound more closely, at more wake-ups.
    // Nothing when the server cannot be reached; `why` then says why.
    static std::unique_ptr<SinkRecorder> start(const std::string& server, const std::string& monitor, std::string* why,
                                               int readSamples = kReadSamples);
    ~SinkRecorder();

    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    std::vector<int16_t> samples() const;
    // How many samples are recorded so far, without copying them.
    size_t sampleCount() const;
    // Whether a sample recorded from index `from` on is louder than `level`, either way.
    bool loudSince(size_t from, int level) const;
    // The index of the first sample of the first read at or after `at`: the recording from then on.
    // The number of samples so far when there is no such read yet.
    size_t firstSampleReadFrom(Clock::time_point at) const;
    // When the sample at `index`, one already recorded, arrived: its read's time, less the samples
    // that followed it in that read.
    Clock::time_point arrivalOf(size_t index) const;

private:
    struct Connection;
    SinkRecorder(std::unique_ptr<Connection> connection, int readSamples);
    void record(std::stop_token stop);

    struct Read {
        Clock::time_point at;
        size_t firstSample;
    };

    std::unique_ptr<Connection> connection_;
    const size_t readSamples_;
    mutable std::mutex mutex_;
    std::vector<int16_t> samples_;
    std::vector<Read> reads_;
    std::jthread thread_;
};
