#pragma once

#include "engine/GameHost.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

// The engine's outside world for tests. Records every call as a short event
// ("flash 2", "buzzer", "sleep 800", "read 0", "newRecordDialog 1",
// "write 1 5", "bestResultsDialog", "menu 32775 off", "capacityMessage",
// "announce 0 5 record", "announce 1 0"),
// sleeps on a virtual clock, and runs sequences the way a test needs.
// Safe to call from a worker and the test thread at once.
class FakeGameHost final : public GameHost {
public:
    enum class Runner {
        Inline,   // the sequence runs inside startWorker
        Pending,  // the sequence waits until runPending()
        Failing,  // no worker can be started
        Thread,   // the sequence runs on a real std::jthread
    };

    FakeGameHost() = default;
    ~FakeGameHost() override;

    void flashTone(Tone tone, std::stop_token stop) override;
    void playBuzzer(std::stop_token stop) override;
    void sleepFor(std::chrono::milliseconds duration, std::stop_token stop) override;
    void showCapacityMessage() override;
    std::string showNewRecordDialog(GameMode mode, std::stop_token stop) override;
    void showBestResultsDialog(std::stop_token stop) override;
    int readBestTones(GameMode mode) override;
    void writeRecord(GameMode mode, const std::string& name, int score, std::stop_token stop) override;
    void enableMenuItem(GameCommand item, bool enabled) override;
    void announceResult(GameMode mode, int tones, bool record) override;
    bool startWorker(std::function<void(std::stop_token)> sequence) override;

    // --- set-up -------------------------------------------------------------
    void setRunner(Runner runner);
    // When off, events are only counted, not logged (for long runs).
    void setLogging(bool enabled);
    void setBest(GameMode mode, int tones);
    // The name the new-record dialog ends with.
    void setTypedName(const std::string& name);
    // The next run requests a stop right after its n-th blocking call.
    void stopAfterBlockingCalls(int n);
    // What the capacity message's modal loop delivers while it is open.
    std::function<void()> whileCapacityMessageOpen;
    // Called with every logged event, outside the host's lock.
    std::function<void(const std::string&)> onEvent;
    // With the Thread runner: the record dialogs stay open until a stop.
    void setDialogsWaitForStop(bool wait);

    // --- running --------------------------------------------------------------
    bool hasPending() const;
    // Runs the pending sequence on the calling thread; false if none waits.
    bool runPending();
    // Thread runner: request a stop on the worker, and wait for it to end.
    void requestStop();
    void joinWorker();
    // Thread runner: waits (bounded) until `event` has been logged.
    bool waitForEvent(const std::string& event);

    // --- what happened ---------------------------------------------------------
    std::vector<std::string> log() const;
    void clearLog();
    int count(const std::string& event) const;
    std::chrono::milliseconds elapsed() const;
    int best(GameMode mode) const;
    // The holder stored with the last record of `mode`; empty if none.
    std::string holder(GameMode mode) const;
    // Last state set for each of the five items; nullopt if never set.
    std::optional<bool> menuItem(GameCommand item) const;
    // A worker's menu changes reach the menu as the window's do: queued for the
    // user-interface thread (the one that made the host), which applies them
    // between its own events; here when it calls this or joins the worker.
    void deliverQueuedMenuChanges();
    int startWorkerCalls() const;
    int buzzers() const;
    int capacityMessages() const;
    int writes() const;
    // Faults of the caller: a worker started while one was pending, or a
    // blocking call made after its stop was requested.
    int overlappingStarts() const;
    int blockingCallsAfterStop() const;

private:
    void note(const char* name, int argument = -1, const char* suffix = nullptr);
    void blockingCall(const char* name, int argument, std::stop_token stop);
    void runNow(std::function<void(std::stop_token)>& sequence);
    void waitForStop(std::stop_token stop);

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<std::string> log_;
    bool logging_ = true;
    Runner runner_ = Runner::Inline;
    std::chrono::milliseconds clock_{0};
    std::map<GameMode, int> best_;
    std::map<GameMode, std::string> holders_;
    std::string typedName_ = "Anonym";
    std::map<GameCommand, bool> menu_;
    const std::thread::id uiThread_ = std::this_thread::get_id();
    std::vector<std::pair<GameCommand, bool>> queuedMenuChanges_;
    std::function<void(std::stop_token)> pending_;
    std::optional<int> stopAfter_;
    std::optional<std::stop_source> runStop_;
    int blockingCallsInRun_ = 0;
    int startWorkerCalls_ = 0;
    int buzzers_ = 0;
    int capacityMessages_ = 0;
    int writes_ = 0;
    int overlappingStarts_ = 0;
    int blockingCallsAfterStop_ = 0;
    bool dialogsWaitForStop_ = false;
    std::jthread worker_;
};

const char* menuLabel(bool enabled);
