/*
 * Plays the game's surroundings for tests: calls become text events such as "flash 2", and
 * counters, bests and menu states are kept for the test to read back. Sequences run at once, on
 * demand, on a thread or not at all, as the chosen runner says. A mutex guards what the worker and
 * the test share, and it is released before a sequence or callback runs, since these call back
 * into the host. Menu changes made on the worker wait until joinWorker() delivers them.
 */
#include "FakeGameHost.h"

#include <algorithm>

namespace {

constexpr int kNoArgument = -1;
// Lets a test fail instead of hanging when an awaited event never comes.
constexpr std::chrono::seconds kEventWaitLimit{20};

std::string describe(const char* name, int argument)
{
    // ("flash", 2) becomes "flash 2", and a call without an argument is its bare name. An argument
    // of -1 cannot be logged, as it means none.
    std::string event = name;
    if (argument != kNoArgument)
        event += " " + std::to_string(argument);
    return event;
}

}  // namespace

const char* menuLabel(bool enabled)
{
    return enabled ? "on" : "off";
}

FakeGameHost::~FakeGameHost()
{
    // The worker uses this object, so it must end first. No stop is requested here: a worker held
    // in a dialog needs requestStop() beforehand.
    joinWorker();
}

void FakeGameHost::note(const char* name, int argument, const char* suffix)
{
    std::string event;
    {
        std::scoped_lock lock(mutex_);
        if (logging_) {
            event = describe(name, argument);
            if (suffix)
                event += std::string(" ") + suffix;
            log_.push_back(event);
        }
        // Wakes waitForEvent() to search the log again.
        changed_.notify_all();
    }
    // Called without the lock, so the callback may use the host's other methods. With logging off
    // the event is empty and no callback comes.
    if (!event.empty() && onEvent)
        onEvent(event);
}

void FakeGameHost::blockingCall(const char* name, int argument, std::stop_token stop)
{
    {
        std::scoped_lock lock(mutex_);
        // Counts calls begun after a stop. The check precedes the stop made below, so the call
        // that triggers a stop is not itself counted, only those after it.
        if (stop.stop_requested())
            ++blockingCallsAfterStop_;
    }
    note(name, argument);
    std::scoped_lock lock(mutex_);
    // Only runNow() sets runStop_, so the limit works for inline and pending runs, not for the
    // thread. With a limit of 2, the second blocking call requests the stop.
    if (runStop_ && stopAfter_ && ++blockingCallsInRun_ == *stopAfter_)
        runStop_->request_stop();
}

void FakeGameHost::flashTone(Tone tone, std::stop_token stop)
{
    blockingCall("flash", tone, stop);
}

void FakeGameHost::playBuzzer(std::stop_token stop)
{
    {
        std::scoped_lock lock(mutex_);
        ++buzzers_;
    }
    blockingCall("buzzer", kNoArgument, stop);
}

void FakeGameHost::sleepFor(std::chrono::milliseconds duration, std::stop_token stop)
{
    {
        std::scoped_lock lock(mutex_);
        // No real time passes; the full duration is added to a fake clock, even after a stop.
        clock_ += duration;
    }
    blockingCall("sleep", static_cast<int>(duration.count()), stop);
}

void FakeGameHost::showCapacityMessage()
{
    {
        std::scoped_lock lock(mutex_);
        ++capacityMessages_;
    }
    note("capacityMessage");
    // The game stays inside this call until the callback returns, as it would with a modal box.
    if (whileCapacityMessageOpen)
        whileCapacityMessageOpen();
}

std::string FakeGameHost::showNewRecordDialog(GameMode mode, std::stop_token stop)
{
    blockingCall("newRecordDialog", static_cast<int>(mode), stop);
    waitForStop(stop);
    std::scoped_lock lock(mutex_);
    return typedName_;
}

void FakeGameHost::showBestResultsDialog(std::stop_token stop)
{
    blockingCall("bestResultsDialog", kNoArgument, stop);
    waitForStop(stop);
}

void FakeGameHost::waitForStop(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    // The condition is never true, so only a stop request ends the wait; other notifications just
    // put it back to sleep. Without the setting, dialogs close at once.
    if (dialogsWaitForStop_)
        changed_.wait(lock, stop, [] { return false; });
}

int FakeGameHost::readBestTones(GameMode mode)
{
    int best = 0;
    {
        std::scoped_lock lock(mutex_);
        best = best_[mode];
    }
    note("read", static_cast<int>(mode));
    return best;
}

void FakeGameHost::writeRecord(GameMode mode, const std::string& name, int score, std::stop_token)
{
    {
        // The record is stored before the event is logged, so a test woken by the event already
        // finds it. The stop token is ignored: a write after a stop is not counted as a breach.
        std::scoped_lock lock(mutex_);
        best_[mode] = score;
        holders_[mode] = name;
        ++writes_;
    }
    const std::string tones = std::to_string(score);
    note("write", static_cast<int>(mode), tones.c_str());
}

void FakeGameHost::enableMenuItem(GameCommand item, bool enabled)
{
    {
        std::scoped_lock lock(mutex_);
        // Changes from another thread are queued, as they would be for a real user interface, but
        // their events are logged at once.
        if (std::this_thread::get_id() == uiThread_)
            menu_[item] = enabled;
        else
            queuedMenuChanges_.emplace_back(item, enabled);
    }
    note("menu", static_cast<int>(item), menuLabel(enabled));
}

void FakeGameHost::announceResult(GameMode mode, int tones, bool record)
{
    const std::string result = std::to_string(tones) + (record ? " record" : "");
    note("announce", static_cast<int>(mode), result.c_str());
}

bool FakeGameHost::startWorker(std::function<void(std::stop_token)> sequence)
{
    Runner runner;
    {
        std::scoped_lock lock(mutex_);
        ++startWorkerCalls_;
        // Checked for every runner. With the pending runner, the new sequence then replaces the
        // waiting one.
        if (pending_)
            ++overlappingStarts_;
        // Copied so that the lock is free when an inline sequence runs and calls the host.
        runner = runner_;
    }
    switch (runner) {
    case Runner::Inline: runNow(sequence); return true;
    case Runner::Pending: {
        std::scoped_lock lock(mutex_);
        pending_ = std::move(sequence);
        return true;
    }
    case Runner::Failing: return false;
    case Runner::Thread:
        // The previous worker has lowered `busy`; it may still be returning.
        if (worker_.joinable())
            worker_.join();
        // The jthread hands the sequence its own stop token, the one requestStop() signals.
        worker_ = std::jthread(std::move(sequence));
        return true;
    }
    return false;
}

void FakeGameHost::runNow(std::function<void(std::stop_token)>& sequence)
{
    std::stop_source stop;
    {
        std::scoped_lock lock(mutex_);
        // The copy shares its state with the local source, so a stop requested in blockingCall()
        // reaches the sequence's token.
        runStop_ = stop;
        blockingCallsInRun_ = 0;
    }
    sequence(stop.get_token());
    std::scoped_lock lock(mutex_);
    runStop_.reset();
    // A stop limit lasts for one run.
    stopAfter_.reset();
}

void FakeGameHost::setRunner(Runner runner)
{
    std::scoped_lock lock(mutex_);
    runner_ = runner;
}

void FakeGameHost::setLogging(bool enabled)
{
    std::scoped_lock lock(mutex_);
    logging_ = enabled;
}

void FakeGameHost::setBest(GameMode mode, int tones)
{
    std::scoped_lock lock(mutex_);
    // Changes the best without logging an event or counting a write.
    best_[mode] = tones;
}

void FakeGameHost::setTypedName(const std::string& name)
{
    std::scoped_lock lock(mutex_);
    typedName_ = name;
}

void FakeGameHost::stopAfterBlockingCalls(int n)
{
    std::scoped_lock lock(mutex_);
    stopAfter_ = n;
}

void FakeGameHost::setDialogsWaitForStop(bool wait)
{
    std::scoped_lock lock(mutex_);
    dialogsWaitForStop_ = wait;
}

bool FakeGameHost::hasPending() const
{
    std::scoped_lock lock(mutex_);
    return static_cast<bool>(pending_);
}

bool FakeGameHost::runPending()
{
    std::function<void(std::stop_token)> sequence;
    {
        std::scoped_lock lock(mutex_);
        sequence = std::move(pending_);
        // A moved-from function may still hold something, so it is emptied explicitly. This
        // happens before the run, so a start made by the sequence itself is no overlap.
        pending_ = nullptr;
    }
    if (!sequence)
        return false;
    runNow(sequence);
    return true;
}

void FakeGameHost::requestStop()
{
    worker_.request_stop();
}

void FakeGameHost::joinWorker()
{
    if (worker_.joinable())
        worker_.join();
    // Only after the join is the queue sure to hold all the worker's changes.
    deliverQueuedMenuChanges();
}

void FakeGameHost::deliverQueuedMenuChanges()
{
    std::scoped_lock lock(mutex_);
    // In queued order, so the last change to an item wins.
    for (const auto& [item, enabled] : queuedMenuChanges_)
        menu_[item] = enabled;
    queuedMenuChanges_.clear();
}

bool FakeGameHost::waitForEvent(const std::string& event)
{
    std::unique_lock lock(mutex_);
    // An event logged before the call counts too, so clear the log first to await a new one.
    // Returns false on timeout.
    return changed_.wait_for(lock, kEventWaitLimit,
                             [&] { return std::find(log_.begin(), log_.end(), event) != log_.end(); });
}

std::vector<std::string> FakeGameHost::log() const
{
    std::scoped_lock lock(mutex_);
    return log_;
}

void FakeGameHost::clearLog()
{
    std::scoped_lock lock(mutex_);
    log_.clear();
}

int FakeGameHost::count(const std::string& event) const
{
    std::scoped_lock lock(mutex_);
    // Counts whole events: "flash 1" does not match "flash 10".
    return static_cast<int>(std::count(log_.begin(), log_.end(), event));
}

std::chrono::milliseconds FakeGameHost::elapsed() const
{
    std::scoped_lock lock(mutex_);
    return clock_;
}

int FakeGameHost::best(GameMode mode) const
{
    std::scoped_lock lock(mutex_);
    const auto found = best_.find(mode);
    return found == best_.end() ? 0 : found->second;
}

std::string FakeGameHost::holder(GameMode mode) const
{
    std::scoped_lock lock(mutex_);
    const auto found = holders_.find(mode);
    return found == holders_.end() ? std::string() : found->second;
}

std::optional<bool> FakeGameHost::menuItem(GameCommand item) const
{
    std::scoped_lock lock(mutex_);
    const auto found = menu_.find(item);
    // An item never set gives nullopt, distinct from one switched off.
    return found == menu_.end() ? std::nullopt : std::optional<bool>(found->second);
}

int FakeGameHost::startWorkerCalls() const
{
    std::scoped_lock lock(mutex_);
    return startWorkerCalls_;
}

int FakeGameHost::buzzers() const
{
    std::scoped_lock lock(mutex_);
    return buzzers_;
}

int FakeGameHost::overlappingStarts() const
{
    std::scoped_lock lock(mutex_);
    return overlappingStarts_;
}

int FakeGameHost::blockingCallsAfterStop() const
{
    std::scoped_lock lock(mutex_);
    return blockingCallsAfterStop_;
}

int FakeGameHost::capacityMessages() const
{
    std::scoped_lock lock(mutex_);
    return capacityMessages_;
}

int FakeGameHost::writes() const
{
    std::scoped_lock lock(mutex_);
    return writes_;
}
