#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

// What the private sound server's sink played, as the wrapper script records it from the sink's
// monitor (mono 16-bit at 44.1 kHz) into a file that grows while the test runs. The file is read on a
// thread of its own, and each piece is stamped when it appears, so that a sound can be timed by when
// it reached the sink. Pieces appear every 10 ms (the recorder's latency).
class SinkRecording {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 44100;

    // Nothing when the file cannot be opened; `why` then says why.
    static std::unique_ptr<SinkRecording> open(const std::string& path, std::string* why);
    ~SinkRecording();

    SinkRecording(const SinkRecording&) = delete;
    SinkRecording& operator=(const SinkRecording&) = delete;

    std::vector<int16_t> samples() const;
    size_t sampleCount() const;
    // Whether a sample recorded from index `from` on is louder than `level`, either way.
    bool loudSince(size_t from, int level) const;
    // When the sample at `index`, one already recorded, reached the sink: when its piece appeared,
    // less the samples that followed it in that piece.
    Clock::time_point arrivalOf(size_t index) const;

private:
    explicit SinkRecording(void* file);
    void read(const std::stop_token& stop);

    struct Piece {
        Clock::time_point at;
        size_t end;  // one past its last sample
    };

    void* file_;  // the file's handle
    mutable std::mutex mutex_;
    std::vector<int16_t> samples_;
    std::vector<Piece> pieces_;
    std::jthread thread_;
};

// The Windows name of a host file under Wine, whose drive Z: is the host's root.
std::string windowsPath(const std::string& hostPath);
