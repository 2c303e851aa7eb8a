#include "platform/sound/DeviceKeeper.h"

#include "platform/sound/ThreadFinish.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// The keepers' threads left running in the audio library, process-wide; never destroyed, since
// those threads may outlive every static.
struct CallsLeft {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

CallsLeft& callsLeft()
{
    static auto* left = new CallsLeft;
    return *left;
}

// At exit, before the audio library's own clean-up: a stuck sound server has had its time-out.
constexpr std::chrono::seconds kExitWait{5};

void waitForCallsLeftAtExit()
{
    CallsLeft& left = callsLeft();
    std::unique_lock lock(left.mutex);
    left.changed.wait_for(lock, kExitWait, [&left] { return left.running == 0; });
}

void leaveCallRunning()
{
    static const bool waitsAtExit = std::atexit(waitForCallsLeftAtExit) == 0;
    (void)waitsAtExit;
    std::lock_guard lock(callsLeft().mutex);
    ++callsLeft().running;
}

void endCallLeftRunning()
{
    CallsLeft& left = callsLeft();
    std::lock_guard lock(left.mutex);
    --left.running;
    left.changed.notify_all();
}

}  // namespace

struct DeviceKeeper::Shared {
    explicit Shared(SoundClock& soundClock) : clock(soundClock) {}

    using time_point = SoundClock::time_point;
    SoundClock& clock;
    std::mutex mutex;
    std::condition_variable_any changed;
    // What is wanted.
    bool openWanted = false;
    bool retryUntilOpen = false;  // after a loss
    time_point nextTryAt;
    std::vector<std::unique_ptr<Voice>> toClose;
    bool finishWanted = false;
    // What is done.
    std::optional<time_point> openingSince;
    std::unique_ptr<Voice> opened;
    bool lossReported = false;
    bool ended = false;
    bool leftRunning = false;

    bool tryDue(time_point now) const { return openWanted && !opened && now >= nextTryAt; }
    // Nothing more to wait for: a voice is there, or no opening runs or is due.
    bool settled() const { return opened || (!openingSince && !tryDue(clock.now())); }

    // With the mutex held.
    void markLost()
    {
        if (opened)
            return;  // already made good: a device opened since is waiting to be taken
        openWanted = retryUntilOpen = true;
        if (!lossReported)
            std::fputs("vindrel: the sound device was lost; the game goes on silently until it is back\n", stderr);
        lossReported = true;
        changed.notify_all();
    }
};

DeviceKeeper::DeviceKeeper(Opener opener, SoundClock& clock) : shared_(std::make_shared<Shared>(clock))
{
    thread_ = std::thread([shared = shared_, opener = std::move(opener)] { run(shared, opener); });
}

DeviceKeeper::~DeviceKeeper()
{
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    s.finishWanted = true;
    s.changed.notify_all();
    // A call stuck in the audio library keeps its thread; the program does not wait for it.
    finishThread(thread_, lock, [&] {
        const auto ended = [&s] { return s.ended; };
        bool hasEnded = s.clock.waitFor(s.changed, lock, kFinishBound, ended);
        if (!hasEnded && !s.openingSince)
            hasEnded = s.clock.waitFor(s.changed, lock, kClosingBound, ended);
        if (!hasEnded) {
            s.leftRunning = true;
            leaveCallRunning();
        }
        return hasEnded;
    });
}

// Waits for work: voices to close, or an opening that is due (at once, or at nextTryAt).
// An opening that fails is due again kRetryInterval later if the device was lost, or else when the
// next request comes. An opened voice waits in `opened` until the player takes it.
void DeviceKeeper::run(const std::shared_ptr<Shared>& shared, const Opener& opener)
{
    Shared& s = *shared;
    const std::weak_ptr<Shared> weak = shared;
    const auto onLost = [weak] {
        if (const auto alive = weak.lock()) {
            std::lock_guard lock(alive->mutex);
            alive->markLost();
        }
    };
    std::unique_lock lock(s.mutex);
    while (!s.finishWanted) {
        if (!s.toClose.empty()) {
            auto closing = std::move(s.toClose);
            s.toClose.clear();
            lock.unlock();
            closing.clear();
            lock.lock();
            continue;
        }
        if (!s.tryDue(s.clock.now())) {
            const SoundClock::time_point until = s.openWanted && !s.opened ? s.nextTryAt : SoundClock::kNever;
            s.clock.waitUntil(s.changed, lock, until,
                              [&s] { return s.finishWanted || !s.toClose.empty() || s.tryDue(s.clock.now()); });
            continue;
        }
        s.openWanted = s.retryUntilOpen;
        s.openingSince = s.clock.now();
        s.changed.notify_all();
        lock.unlock();
        std::unique_ptr<Voice> voice = opener(onLost);
        lock.lock();
        s.openingSince.reset();
        s.nextTryAt = s.clock.now() + kRetryInterval;
        if (voice) {
            s.opened = std::move(voice);
            s.openWanted = s.retryUntilOpen = false;
            if (s.lossReported)
                std::fputs("vindrel: the sound device is back\n", stderr);
            s.lossReported = false;
        }
        s.changed.notify_all();
    }
    auto closing = std::move(s.toClose);
    closing.push_back(std::move(s.opened));
    lock.unlock();
    closing.clear();
    lock.lock();
    s.ended = true;
    if (s.leftRunning)
        endCallLeftRunning();
    s.changed.notify_all();
}

bool DeviceKeeper::callsLeftRunning()
{
    std::lock_guard lock(callsLeft().mutex);
    return callsLeft().running > 0;
}

void DeviceKeeper::request()
{
    std::lock_guard lock(shared_->mutex);
    if (!shared_->opened)
        shared_->openWanted = true;
    shared_->changed.notify_all();
}

void DeviceKeeper::reportLost()
{
    std::lock_guard lock(shared_->mutex);
    shared_->markLost();
}

std::unique_ptr<Voice> DeviceKeeper::take(std::chrono::milliseconds patience)
{
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    // A request not yet picked up by the thread counts as an opening that begins now.
    const SoundClock::time_point now = s.clock.now();
    const bool waitWorthwhile = s.openingSince || s.tryDue(now);
    if (waitWorthwhile && !s.opened) {
        const SoundClock::time_point giveUpAt = (s.openingSince ? *s.openingSince : now) + patience;
        s.clock.waitUntil(s.changed, lock, giveUpAt, [&s] { return s.settled(); });
    }
    return std::move(s.opened);
}

std::unique_ptr<Voice> DeviceKeeper::takeWhenSettled()
{
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    s.clock.waitUntil(s.changed, lock, SoundClock::kNever, [&s] { return s.settled(); });
    return std::move(s.opened);
}

void DeviceKeeper::retire(std::unique_ptr<Voice> voice)
{
    if (!voice)
        return;
    std::lock_guard lock(shared_->mutex);
    shared_->toClose.push_back(std::move(voice));
    shared_->changed.notify_all();
}
