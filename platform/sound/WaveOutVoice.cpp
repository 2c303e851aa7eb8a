#include "platform/sound/WaveOutVoice.h"

#include "platform/sound/SampleTime.h"
#include "platform/sound/ThreadFinish.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace {

using Clock = WaveOutVoice::Clock;

WAVEFORMATEX gameFormat()
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kSampleRate * 2;
    return format;
}

HWAVEOUT openDefaultDevice()
{
    WAVEFORMATEX format = gameFormat();
    HWAVEOUT device = nullptr;
    // No callback: the device's thread looks at the buffers' flags when it is due to.
    if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        return nullptr;
    return device;
}

// The device's thread sets WHDR_DONE while this one reads it.
bool finished(WAVEHDR& header)
{
    return (std::atomic_ref<DWORD>(header.dwFlags).load() & WHDR_DONE) != 0;
}

}  // namespace

// What the playing thread hands the device's thread, and what that one reports back.
struct WaveOutVoice::Shared {
    explicit Shared(SoundClock& soundClock) : clock(soundClock) {}

    struct Write {
        Samples samples;  // nothing: a reset, which ends the stream
        Clock::time_point playedBy;  // when the last sample is due on the voice's timeline
    };

    SoundClock& clock;
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<Write> commands;
    std::optional<Clock::time_point> restFrom;
    bool finishWanted = false;
    bool ended = false;

    std::atomic<bool> deviceOpen{false};
    std::atomic<bool> lost{false};
    // When the device's thread entered the waveOut call it is in, in steady-clock ticks; 0 when none.
    std::atomic<int64_t> callSince{0};
    std::function<void()> onLost;

    // From any thread; the first call reports the loss.
    void markLost()
    {
        if (!lost.exchange(true) && onLost)
            onLost();
    }
};

// Owns the waveOut device and the buffers given to it; runs every waveOut call. Waits without a timeout
// while nothing is due, so a resting voice causes no wake-ups.
class WaveOutVoice::DeviceThread {
public:
    DeviceThread(std::shared_ptr<Shared> shared, HWAVEOUT device) : shared_(std::move(shared)), device_(device) {}

    void run()
    {
        Shared& s = *shared_;
        std::unique_lock lock(s.mutex);
        while (!s.finishWanted) {
            if (!s.commands.empty()) {
                Shared::Write write = std::move(s.commands.front());
                s.commands.pop_front();
                lock.unlock();
                if (!s.lost) {
                    if (write.samples)
                        play(std::move(write));
                    else
                        reset();
                }
                lock.lock();
                continue;
            }
            lock.unlock();
            reclaimFinished();
            if (!s.lost && overdue(s.clock.now()))
                s.markLost();
            lock.lock();
            const bool restDue = s.restFrom && s.clock.now() >= *s.restFrom;
            if (restDue && device_ && inFlight_.empty() && s.commands.empty()) {
                lock.unlock();
                close();
                lock.lock();
                continue;
            }
            if (!s.commands.empty() || s.finishWanted)
                continue;
            // Woken for a command, to check the oldest buffer in flight, or to close a rested device
            // (once its buffers are finished). A lost device waits for nothing but the end.
            std::optional<Clock::time_point> next;
            if (!s.lost && !inFlight_.empty())
                next = inFlight_.front()->playedBy + kStallTolerance;
            else if (!s.lost && s.restFrom && device_)
                next = *s.restFrom;
            const auto restFrom = s.restFrom;
            s.clock.waitUntil(s.changed, lock, next.value_or(SoundClock::kNever), [&s, &next, restFrom] {
                return !s.commands.empty() || s.finishWanted || s.restFrom != restFrom ||
                       (next && s.clock.now() >= *next);
            });
        }
        lock.unlock();
        reset();
        close();
        lock.lock();
        s.ended = true;
        s.changed.notify_all();
    }

private:
    struct Buffer {
        WAVEHDR header{};
        Samples samples;
        Clock::time_point playedBy;
        bool prepared = false;
    };

    // Marks the time spent in a waveOut call, so that a call stuck in the sound server is seen from
    // the playing thread.
    template <typename Call>
    auto call(Call waveOutCall)
    {
        shared_->callSince = shared_->clock.now().time_since_epoch().count();
        const auto result = waveOutCall();
        shared_->callSince = 0;
        return result;
    }

    void play(Shared::Write write)
    {
        if (!device_) {
            device_ = call(openDefaultDevice);
            if (!device_) {
                shared_->markLost();
                return;
            }
            shared_->deviceOpen = true;
        }
        reclaimFinished();
        Buffer& buffer = freeBuffer();
        buffer.samples = std::move(write.samples);
        buffer.playedBy = write.playedBy;
        buffer.header = {};
        // waveOut takes the buffer as it is and does not write to it.
        buffer.header.lpData = reinterpret_cast<LPSTR>(const_cast<int16_t*>(buffer.samples->data()));
        buffer.header.dwBufferLength = DWORD(buffer.samples->size() * sizeof(int16_t));
        const MMRESULT prepared =
            call([&] { return waveOutPrepareHeader(device_, &buffer.header, sizeof(WAVEHDR)); });
        if (prepared != MMSYSERR_NOERROR) {
            buffer.samples.reset();
            shared_->markLost();
            return;
        }
        buffer.prepared = true;
        if (call([&] { return waveOutWrite(device_, &buffer.header, sizeof(WAVEHDR)); }) != MMSYSERR_NOERROR) {
            unprepare(buffer);
            shared_->markLost();
            return;
        }
        inFlight_.push_back(&buffer);
    }

    Buffer& freeBuffer()
    {
        for (const auto& buffer : pool_) {
            if (!buffer->prepared)
                return *buffer;
        }
        pool_.push_back(std::make_unique<Buffer>());
        return *pool_.back();
    }

    void unprepare(Buffer& buffer)
    {
        if (call([&] { return waveOutUnprepareHeader(device_, &buffer.header, sizeof(WAVEHDR)); }) ==
            MMSYSERR_NOERROR) {
            buffer.prepared = false;
            buffer.samples.reset();
        }
    }

    // Buffers are finished in the order they were written.
    void reclaimFinished()
    {
        while (!inFlight_.empty() && finished(inFlight_.front()->header)) {
            unprepare(*inFlight_.front());
            inFlight_.pop_front();
        }
    }

    // The device's position shows in the buffers it has finished: one long overdue has not been played.
    bool overdue(Clock::time_point now) const
    {
        return !inFlight_.empty() && now > inFlight_.front()->playedBy + kStallTolerance;
    }

    void reset()
    {
        if (!device_)
            return;
        // Finishes every buffer at once; fails on a device whose server has gone.
        if (call([&] { return waveOutReset(device_); }) != MMSYSERR_NOERROR)
            shared_->markLost();
        reclaimFinished();
    }

    void close()
    {
        if (!device_)
            return;
        if (call([&] { return waveOutClose(device_); }) != MMSYSERR_NOERROR) {
            // Still holds buffers it never finished: their memory stays with it.
            for (auto& buffer : pool_)
                (void)buffer.release();
            shared_->markLost();
        }
        pool_.clear();
        inFlight_.clear();
        device_ = nullptr;
        shared_->deviceOpen = false;
    }

    std::shared_ptr<Shared> shared_;
    HWAVEOUT device_;
    std::vector<std::unique_ptr<Buffer>> pool_;
    std::deque<Buffer*> inFlight_;
};

std::unique_ptr<WaveOutVoice> WaveOutVoice::open(std::function<void()> onLost, SoundClock& clock)
{
    HWAVEOUT device = openDefaultDevice();
    if (!device)
        return nullptr;
    auto shared = std::make_shared<Shared>(clock);
    shared->onLost = std::move(onLost);
    shared->deviceOpen = true;
    // Closed again unless a sound comes soon.
    shared->restFrom = clock.now() + kRestBeforeClose;
    std::unique_ptr<WaveOutVoice> voice(new WaveOutVoice(shared));
    voice->thread_ = std::thread([shared, device] { DeviceThread(shared, device).run(); });
    return voice;
}

WaveOutVoice::WaveOutVoice(std::shared_ptr<Shared> shared)
    : shared_(std::move(shared)), lead_(std::make_shared<const std::vector<int16_t>>(size_t(kLeadSamples), 0))
{}

WaveOutVoice::~WaveOutVoice()
{
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    s.finishWanted = true;
    s.changed.notify_all();
    // A closing stuck in the sound server keeps the thread, which holds all it still uses.
    finishThread(thread_, lock,
                 [&] { return s.clock.waitFor(s.changed, lock, kFinishBound, [&s] { return s.ended; }); });
}

bool WaveOutVoice::lost() const
{
    if (shared_->lost)
        return true;
    const int64_t since = shared_->callSince;
    const int64_t now = shared_->clock.now().time_since_epoch().count();
    if (since != 0 && Clock::duration(now - since) > kStallTolerance) {
        shared_->markLost();
        return true;
    }
    return false;
}

void WaveOutVoice::load(int index, std::span<const int16_t> samples)
{
    auto stored = std::make_shared<std::vector<int16_t>>(samples.begin(), samples.end());
    stored->resize(samples.size() + size_t(kGapSamples), 0);
    sounds_[index] = std::move(stored);
}

void WaveOutVoice::enqueue(int index)
{
    const Clock::time_point now = shared_->clock.now();
    // A sound never loaded takes no time, as on the silent voice.
    const Samples& samples = sounds_[index];
    const int64_t length = samples ? int64_t(samples->size()) - kGapSamples : 0;
    // A stream that has run dry starts afresh, with its lead of silence; a sound within the previous
    // gap follows it at once.
    const bool fresh = timeline_.position(now) >= streamEnd_;
    if (fresh) {
        timeline_.restart(now);
        streamEnd_ = kLeadSamples;
    }
    // The lead counts as the output's latency, as on a device that has none to add: the sound starts
    // with it, so that a lamp lit at the start answers its key at once.
    soundStart_ = fresh ? 0 : streamEnd_;
    soundEnd_ = streamEnd_ + length;
    streamEnd_ = soundEnd_ + kGapSamples;
    std::lock_guard lock(shared_->mutex);
    shared_->restFrom.reset();
    if (fresh)
        shared_->commands.push_back({lead_, timeline_.timeOf(kLeadSamples)});
    if (samples)
        shared_->commands.push_back({samples, timeline_.timeOf(streamEnd_)});
    shared_->changed.notify_all();
}

SoundProgress WaveOutVoice::progress(Clock::time_point now)
{
    return timeline_.progressOf(soundStart_, soundEnd_, now);
}

void WaveOutVoice::stop()
{
    streamEnd_ = 0;
    std::lock_guard lock(shared_->mutex);
    shared_->commands.push_back({nullptr, {}});
    shared_->changed.notify_all();
}

void WaveOutVoice::rest()
{
    std::lock_guard lock(shared_->mutex);
    shared_->restFrom = shared_->clock.now() + kRestBeforeClose;
    shared_->changed.notify_all();
}

bool WaveOutVoice::deviceOpen() const
{
    return shared_->deviceOpen;
}
