#include "platform/sound/DeviceSleep.h"

struct DeviceSleep::Shared {
    std::function<bool(PauseFor)> pause;
    std::function<void()> resume;

    std::mutex mutex;
    std::condition_variable changed;
    // What is wanted.
    bool wantRunning = true;
    std::optional<Clock::time_point> sleepAt;
    bool restartWanted = false;
    bool finishWanted = false;
    // What is done.
    bool asleep = false;
    std::optional<Clock::time_point> callingSince;  // a pause or resume has not returned yet
    uint64_t pausesBegun = 0;
    bool ended = false;
};

DeviceSleep::DeviceSleep(std::function<bool(PauseFor)> pause, std::function<void()> resume)
    : shared_(std::make_shared<Shared>())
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
        } else if (!s.asleep && !s.wantRunning && s.sleepAt && Clock::now() >= *s.sleepAt) {
            call = Call::Pause;
            s.sleepAt.reset();
        }
        if (call == Call::None) {
            if (!s.asleep && !s.wantRunning && s.sleepAt)
                s.changed.wait_until(lock, *s.sleepAt);
            else
                s.changed.wait(lock);
            continue;
        }
        const PauseFor why = s.restartWanted ? PauseFor::Restart : PauseFor::Sleep;
        if (call == Call::Pause)
            ++s.pausesBegun;
        else
            s.restartWanted = false;
        s.callingSince = Clock::now();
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
                s.sleepAt = Clock::now() + kStillPlayingRetry;
        }
        s.changed.notify_all();
    }
    s.ended = true;
    s.changed.notify_all();
}

void DeviceSleep::sleepAt(Clock::time_point deadline)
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
    const Clock::time_point giveUpAt = (s.callingSince ? *s.callingSince : Clock::now()) + kPatience;
    Waking waking;
    waking.running =
        s.changed.wait_until(lock, giveUpAt, [&s] { return !s.asleep && !s.callingSince && !s.restartWanted; });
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
    const bool ended = s.changed.wait_for(lock, kFinishBound, [&s] { return s.ended; });
    lock.unlock();
    if (ended)
        thread_.join();
    else
        thread_.detach();
    ended_ = ended;
    return ended;
}
