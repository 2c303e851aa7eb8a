#pragma once

#include "BenchClock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records a PulseAudio source (a null sink's monitor) through libpulse's
// simple API in small fragments, and stamps each read on the bench's clock.
class MonitorRecorder {
public:
    static constexpr int kRate = 44100;

    // Nothing when the source cannot be recorded; `why` says why in one line.
    static std::unique_ptr<MonitorRecorder> start(const std::string& server, const std::string& source,
                                                  std::string* why);
    ~MonitorRecorder();

    // A run of sound between silences of at least five milliseconds: when its
    // first sample arrived at the monitor, and how many samples it holds.
    struct Span {
        BenchClock::time_point begin;
        int64_t firstSample;
        int64_t samples;
    };
    // The sounds recorded since `from`.
    std::vector<Span> spansSince(BenchClock::time_point from) const;

private:
    MonitorRecorder() = default;
    void record();

    struct Chunk {
        BenchClock::time_point readAt;
        int64_t firstSample;
    };

    void* stream_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<int16_t> samples_;
    std::vector<Chunk> chunks_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
