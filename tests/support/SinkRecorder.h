#pragma once

// What its recordings are read with.
#include "SoundSpans.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records what a PulseAudio sink plays, from its monitor source, mono 16-bit at 44.1 kHz, on a
// thread of its own, until it is destroyed.
class SinkRecorder {
public:
    // Nothing when the server cannot be reached; `why` then says why.
    static std::unique_ptr<SinkRecorder> start(const std::string& server, const std::string& monitor, std::string* why);
    ~SinkRecorder();

    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    std::vector<int16_t> samples() const;
    // Whether a sample recorded from index `from` on is louder than `level`, either way.
    bool loudSince(size_t from, int level) const;

private:
    struct Connection;
    explicit SinkRecorder(std::unique_ptr<Connection> connection);
    void record(std::stop_token stop);

    std::unique_ptr<Connection> connection_;
    mutable std::mutex mutex_;
    std::vector<int16_t> samples_;
    std::jthread thread_;
};
