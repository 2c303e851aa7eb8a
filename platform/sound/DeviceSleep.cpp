#include "platform/sound/DeviceSleep.h"

#include "platform/sound/ThreadFinish.h"

#include <condition_variable>
#include <mutex>
#include <optional>

struct DeviceSleep::Shared {
    explicit Shared(SoundClock& soundClock) : clock(soundClock) {}

    SoundClock& clock;
    std::function<bool(PauseFor)> pause;
    std::function<void()> resume;

    std::mutex mutex;
    std::condition_variable_any changed;
    // What is wanted.
    bool wantRunning = true;
    std::optional<time_point> sleepAt;
    bool restartWanted = false;
    bool finishWanted = false;
    // What is done.
    bool asleep = false;
    std::optional<time_point> callingSince;  // a pause or resume has not returned yet
    uint64_t pausesBegun = 0;
    bool ended = false;

    // With the mutex held: when a running device that nothing wants may sleep.
    std::optional<time_point> pendingSleep() const
    {
        return !asleep && !wantRunning ? sleepAt : std::nullopt;
    }
    bool sleepDue() const { return pendingSleep() && clock.now() >= *pendingSleep(); }
    bool callDue() const { return (asleep && (wantRunning || restartWanted)) || (!asleep && restartWanted) || sleepDue(); }
};

DeviceSleep::DeviceSleep(std::function<bool(PauseFor)> pause, std::function<void()> resume, SoundClock& clock)
    : shared_(std::make_shared<Shared>(clock))
{
    shared_->pause = std::move(pause);
    shared_->resume = std::move(resume);
    thread_ = std::thread([shared = shared_] { run(shared); });
}

DeviceSleep::~DeviceSleep()
{
    if (!finished_)
        finish();
}

// The device is Running or Asleep; the thread moves it between the two with one library call at a
// time, made without the lock (it may block):
//   Running -> pause, when nothing wants it running and its sleep is due, or a restart is wanted;
//              a pause refused because the device still plays is tried again kStillPlayingRetry later;
//   Asleep  -> resume, when it is wanted running again or a restart is wanted.
// With nothing due it waits on the condition without a timeout, so a sleeping device costs no wake-ups.
void DeviceSleep::run(const std::shared_ptr<Shared>& shared)
{
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    while (!s.finishWanted) {
        enum class Call { None, Pause, Resume } call = Call::None;
        if (s.asleep && (s.wantRunning || s.restartWanted)) {
            call = Call::Resume;
        } else if (!s.asleep && s.restartWanted) {
            call = Call::Pause;
        } else if (s.sleepDue()) {
            call = Call::Pause;
            s.sleepAt.reset();
        }
        if (call == Call::None) {
            // Until a call is due, or the sleep's deadline moves.
            const std::optional<time_point> sleep = s.pendingSleep();
            s.clock.waitUntil(s.changed, lock, sleep.value_or(SoundClock::kNever), [&s, sleep] {
                return s.finishWanted || s.callDue() || s.pendingSleep() != sleep;
            });
            continue;
        }
        const PauseFor why = s.restartWanted ? PauseFor::Restart : PauseFor::Sleep;
        if (call == Call::Pause)
            ++s.pausesBegun;
        else
            s.restartWanted = false;
        s.callingSince = s.clock.now();
        lock.unlock();
        bool asleep = false;
        if (call == Call::Pause)
            asleep = s.pause(why);
        else
            s.resume();
        lock.lock();
        s.callingSince.reset();
        s.asleep = asleep;
        if (call == Call::Pause && !asleep) {
            --s.pausesBegun;
            s.restartWanted = false;
            if (!s.wantRunning && !s.sleepAt)
                s.sleepAt = s.clock.now() + kStillPlayingRetry;
        }
        s.changed.notify_all();
    }
    s.ended = true;
    s.changed.notify_all();
}

void DeviceSleep::sleepAt(time_point deadline)
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->wantRunning = false;
        shared_->sleepAt = deadline;
    }
    shared_->changed.notify_all();
}

DeviceSleep::Waking DeviceSleep::wake(Restart restart)
{
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    s.wantRunning = true;
    s.sleepAt.reset();
    s.restartWanted = s.restartWanted || restart == Restart::Yes;
    s.changed.notify_all();
    // A call that has hung for a while is not waited for again.
    const time_point giveUpAt = (s.callingSince ? *s.callingSince : s.clock.now()) + kPatience;
    Waking waking;
    waking.running = s.clock.waitUntil(s.changed, lock, giveUpAt,
                                       [&s] { return !s.asleep && !s.callingSince && !s.restartWanted; });
    waking.slept = s.pausesBegun != pausesSeen_;
    pausesSeen_ = s.pausesBegun;
    return waking;
}

bool DeviceSleep::asleep() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->asleep;
}

bool DeviceSleep::finish()
{
    if (finished_)
        return ended_;
    finished_ = true;
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    s.finishWanted = true;
    s.changed.notify_all();
    ended_ = finishThread(thread_, lock,
                          [&] { return s.clock.waitFor(s.changed, lock, kFinishBound, [&s] { return s.ended; }); });
    return ended_;
}
