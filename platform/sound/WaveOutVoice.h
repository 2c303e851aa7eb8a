#pragma once

#include "platform/sound/PlaybackTimeline.h"
#include "platform/sound/SoundClock.h"
#include "platform/sound/Voice.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

// The audio device through the Windows waveOut service: 44.1 kHz mono 16-bit, one buffer per sound
// with the gap's silence stored right behind its samples, so sounds that follow one another at once
// are separated by exactly that silence. A sound's progress is timed on the steady clock from the
// moment the stream was (re)started; a stream that starts afresh begins with a short lead of silence.
// Every waveOut call runs on the voice's own thread: under Wine each one is a call into the sound
// server's client library, and the thread that plays must never wait for one. That thread closes
// the device once the voice has rested for a while (an open waveOut stream under Wine wakes the
// process hundreds of times a second even when nothing plays) and opens it again for the next sound.
// A device that fails (a write or an opening refused, or buffers that the device stops finishing
// while their samples are due, as when the sound server dies) is lost: the voice reports it through
// lost() and calls `onLost` once, and sounds keep their time silently.
class WaveOutVoice final : public Voice {
public:
    using Clock = PlaybackTimeline::Clock;

    // Long enough to span the pauses inside a playback sequence, short enough to let an idle game sleep.
    static constexpr std::chrono::milliseconds kRestBeforeClose{300};
    // A buffer finished this much later than its last sample was due means a device that has stopped
    // playing. Wine finishes a buffer up to ~100 ms late when the sound server runs at a long latency,
    // and the first stream of a fresh server starts ~100 ms late.
    static constexpr std::chrono::milliseconds kStallTolerance{500};
    // How long the destructor waits for the device's thread to close the device.
    static constexpr std::chrono::seconds kFinishBound{2};
    // A stream that starts afresh begins with this much silence (20 ms): under Wine, the sound server
    // drops up to three of Wine's 5 ms periods (its whole buffer at the server) from the head of a
    // stream that has just been started.
    static constexpr int64_t kLeadSamples = 882;

    // Opens the default device (WAVE_MAPPER) on the calling thread; nothing when it cannot be opened.
    // Sounds are timed, and the device's rest is, on `clock`, which must outlive the voice's thread.
    static std::unique_ptr<WaveOutVoice> open(std::function<void()> onLost = {},
                                              SoundClock& clock = SoundClock::steady());
    // Never waits longer than kFinishBound; a device whose closing is stuck is left to its thread.
    ~WaveOutVoice() override;

    WaveOutVoice(const WaveOutVoice&) = delete;
    WaveOutVoice& operator=(const WaveOutVoice&) = delete;

    bool hasDevice() const override { return true; }
    bool lost() const override;
    void load(int index, std::span<const int16_t> samples) override;
    void enqueue(int index) override;
    SoundProgress progress(Clock::time_point now) override;
    void stop() override;
    void rest() override;

    // Whether the waveOut device is open now (it is closed while the voice rests). For tests.
    bool deviceOpen() const;

private:
    struct Shared;
    class DeviceThread;
    using Samples = std::shared_ptr<const std::vector<int16_t>>;

    explicit WaveOutVoice(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;

    // Sound and gap, by index.
    std::map<int, Samples> sounds_;
    Samples lead_;
    PlaybackTimeline timeline_;
    int64_t streamEnd_ = 0;
    int64_t soundStart_ = 0;
    int64_t soundEnd_ = 0;
};
