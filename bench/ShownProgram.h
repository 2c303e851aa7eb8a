#pragma once

#include "BenchClock.h"
#include "ChildProcess.h"
#include "tests/support/XDisplay.h"

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

// A program the bench launches on its Xvfb and watches from outside, as a player sees it.

struct ShownProgram {
    std::unique_ptr<ChildProcess> process;
    XWindow window = 0;
    BenchClock::time_point shownAt;  // when its window was first seen mapped
};

// Starts `launch` and waits until its main window titled `title` is shown; nothing, with `why`,
// when it cannot be started or its window does not appear.
std::optional<ShownProgram> launchShown(const ChildProcess::Launch& launch, XClient& x, const std::string& title,
                                        std::string* why);

// The game on `display` (xcb), its settings in `configHome`.
ChildProcess::Launch gameOnDisplay(const std::string& program, const std::string& display,
                                   const std::string& configHome);

// Qt's painting log (and the categories in `moreRules`, one per line) on the child's standard error,
// which it captures.
void logPainting(ChildProcess::Launch& launch, const std::string& moreRules = {});
// Whether a line of that log is the first flush of a window's contents: the first picture a user could see.
bool isFirstFlush(const std::string& line);

// The game's playback sequences run on short-lived worker threads of their own name: seen from
// outside, a sequence starts when such a thread appears and ends when it goes. The toolkit's and the
// sound library's threads, which come and go too (the device opens after the first picture and
// sleeps when idle), bear other names.
class PlaybackWatch {
public:
    explicit PlaybackWatch(pid_t pid);

    struct Seen {
        int tid;
        BenchClock::time_point at;
    };
    std::optional<Seen> waitForNewThread(std::chrono::milliseconds timeout);
    std::optional<BenchClock::time_point> waitForEnd(int tid, std::chrono::milliseconds timeout);
    // A sequence from start to end: the time it ended (and, if asked, began).
    std::optional<BenchClock::time_point> waitForSequence(std::chrono::milliseconds timeout,
                                                          BenchClock::time_point* startedAt = nullptr);
    // Threads seen otherwise, which are not to count as new.
    void forget(const std::set<int>& seen) { known_.insert(seen.begin(), seen.end()); }

private:
    std::set<int> threads() const;

    pid_t pid_;
    std::set<int> known_;
};
