/*
 * Starts a program on an X display and times from outside what it shows and plays. A launch passes
 * from the prepared environment to a started process, then to the wait for its window. Playback is
 * followed by polling the process's thread names, with the set of threads already seen carried
 * over from one wait to the next. A moment reported here is therefore the moment of the poll that
 * noticed a change, not of the change itself.
 */
#include "ShownProgram.h"

#include "ProcStats.h"
#include "Timeouts.h"
#include "app/ThreadName.h"

#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto kThreadPollInterval = 2ms;

const std::string kPaintingCategory = "qt.widgets.painting";
const std::string kFlushLine = kPaintingCategory + ": Flushing ";
const std::string kTopLevelLine = kFlushLine + "top level";

}  // namespace

std::optional<ShownProgram> launchShown(const ChildProcess::Launch& launch, XClient& x, const std::string& title,
                                        std::string* why)
{
    ShownProgram shown;
    shown.process = ChildProcess::start(launch, why);
    if (!shown.process)
        return std::nullopt;
    const auto window = x.waitForWindow(shown.process->pid(), title, XWindowKind::Main, timeouts::kWindow);
    // Taken before the result is checked, so nothing but the wait itself lies between the window
    // and its time.
    shown.shownAt = BenchClock::now();
    if (!window) {
        *why = "the window \"" + title + "\" did not appear";
        return std::nullopt;
    }
    shown.window = *window;
    return shown;
}

ChildProcess::Launch gameOnDisplay(const std::string& program, const std::string& display,
                                   const std::string& configHome)
{
    ChildProcess::Launch launch;
    launch.arguments = {program};
    launch.environment = {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}, {"XDG_CONFIG_HOME", configHome}};
    return launch;
}

void logPainting(ChildProcess::Launch& launch, const std::string& moreRules)
{
    // Replaces rules set earlier, so further categories have to come in through `moreRules`. With
    // "a.b=true" the value is "qt.widgets.painting=true", a newline, then "a.b=true".
    launch.environment["QT_LOGGING_RULES"] = kPaintingCategory + "=true" + (moreRules.empty() ? "" : "\n" + moreRules);
    launch.environment["QT_MESSAGE_PATTERN"] = "%{category}: %{message}";
    launch.capture = ChildProcess::Capture::Stderr;
}

bool isFirstFlush(const std::string& line)
{
    // Both searches start at position 0 and so test prefixes. Each later flush of contents matches
    // too: the caller has to keep the first match itself.
    return line.rfind(kFlushLine, 0) == 0 && line.rfind(kTopLevelLine, 0) != 0;
}

// `known_` is filled through threads(), which reads `pid_`, so `pid_` must stay declared before
// it.
PlaybackWatch::PlaybackWatch(pid_t pid) : pid_(pid), known_(threads()) {}

std::set<int> PlaybackWatch::threads() const
{
    return threadIdsNamed(pid_, kPlaybackThreadName);
}

std::optional<PlaybackWatch::Seen> PlaybackWatch::waitForNewThread(std::chrono::milliseconds timeout)
{
    const BenchClock::time_point deadline = BenchClock::now() + timeout;
    while (BenchClock::now() < deadline) {
        const std::set<int> now = threads();
        const BenchClock::time_point at = BenchClock::now();
        for (const int tid : now) {
            // The insertion succeeds once per thread. If two new threads turn up in one poll, the
            // lower id is returned and the other, not yet inserted, is left for the next call.
            if (known_.insert(tid).second)
                return Seen{tid, at};
        }
        std::this_thread::sleep_for(kThreadPollInterval);
    }
    return std::nullopt;
}

std::optional<BenchClock::time_point> PlaybackWatch::waitForEnd(int tid, std::chrono::milliseconds timeout)
{
    const BenchClock::time_point deadline = BenchClock::now() + timeout;
    while (BenchClock::now() < deadline) {
        if (!threads().count(tid))
            return BenchClock::now();
        std::this_thread::sleep_for(kThreadPollInterval);
    }
    return std::nullopt;
}

std::optional<BenchClock::time_point> PlaybackWatch::waitForSequence(std::chrono::milliseconds timeout,
                                                                     BenchClock::time_point* startedAt)
{
    const BenchClock::time_point deadline = BenchClock::now() + timeout;
    std::set<int> started;
    while (BenchClock::now() < deadline) {
        const std::set<int> now = threads();
        const BenchClock::time_point at = BenchClock::now();
        // Ends are looked for before new threads are added. Threads known before the call are not
        // in `started`, so their going ends nothing.
        for (const int tid : started) {
            if (!now.count(tid))
                return at;
        }
        for (const int tid : now) {
            // Both insertions come before the test of `startedAt`, so a thread is recorded even
            // when no start time is asked for. The size test keeps the time of the first thread if
            // more follow.
            if (known_.insert(tid).second && started.insert(tid).second && startedAt && started.size() == 1)
                *startedAt = at;
        }
        std::this_thread::sleep_for(kThreadPollInterval);
    }
    return std::nullopt;
}
