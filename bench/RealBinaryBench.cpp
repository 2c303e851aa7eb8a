/*
 * Runs the game's program on a virtual X display and measures it from outside, through /proc and
 * the coming and going of its playback threads. One run goes through the start-up invitation, a
 * new game and its time limit, then watches the idle program until a later invitation has ended.
 * The steps depend on each other's end times, so their order is fixed and the first missing event
 * stops the run or the idle part of it. Results go into one shared set of figures, and those
 * filled in before a failure stay.
 */
#include "RealBinaryBench.h"

#include "BenchClock.h"
#include "GameDriver.h"
#include "Nominal.h"
#include "ProcStats.h"
#include "ShownProgram.h"
#include "Timeouts.h"
#include "app/ThreadName.h"
#include "resources/Strings.h"

#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Idle from a moment after an invitation, for eight one-second windows; the
// next invitation comes 9 s after it and stays out of them.
constexpr auto kIdleSettling = 500ms;
// Eight windows after the settling time end about 8.5 s after the invitation, half a second before
// the next one is due at 9 s. More or longer windows would run into it.
constexpr auto kIdleWindow = 1s;
// Over a whole cycle the worker thread of the invitation is sampled this
// often, so that its wake-ups are counted before it ends.
constexpr auto kCyclePollInterval = 5ms;
constexpr double kKilobytesPerMegabyte = 1024.0;

// "main[pid] 10.0/s 0.05 %, ...": each thread's wake-ups and CPU, the busiest first.
std::string threadShares(pid_t pid, const std::map<int, ThreadUse>& used, double seconds)
{
    // For example, 80 switches and 10 ms of CPU time over 8 s become 10.0/s and 0.125 %.
    struct Share {
        double wakeupsPerSecond;
        double cpuPercent;
        std::string name;
    };
    std::vector<Share> shares;
    for (const auto& [tid, use] : used) {
        // On Linux the main thread's id equals the process id.
        const std::string name = tid == pid ? "main" : use.name;
        shares.push_back({double(use.contextSwitches) / seconds, 100.0 * double(use.cpuNanoseconds) / (seconds * 1e9),
                          name + "[" + std::to_string(tid) + "]"});
    }
    // Sorted by wake-ups alone; CPU time plays no part in the order.
    std::sort(shares.begin(), shares.end(),
              [](const Share& a, const Share& b) { return a.wakeupsPerSecond > b.wakeupsPerSecond; });
    std::string text;
    for (const Share& share : shares) {
        // A part too long for the buffer is cut short by snprintf, not written past its end.
        char part[128];
        std::snprintf(part, sizeof part, "%s%s %.1f/s %.3f %%", text.empty() ? "" : ", ", share.name.c_str(),
                      share.wakeupsPerSecond, share.cpuPercent);
        text += part;
    }
    return text;
}

// Holds references to the program's path and the figures, so both must outlive it; it is used as a
// temporary within a single statement.
class RealBinaryRun {
public:
    RealBinaryRun(const std::string& program, RealBinaryFigures& figures) : program_(program), figures_(figures) {}

    // Locals are destroyed in reverse order, so the launched program's object goes before its home
    // directory, the X connection and the display server it relies on.
    void run()
    {
        std::string error;
        auto server = XvfbServer::start(&error);
        if (!server)
            return fail(error);
        auto x = XClient::connect(server->display(), &error);
        if (!x)
            return fail(error);
        QTemporaryDir home;
        auto shown = launchShown(gameOnDisplay(program_, server->display(), home.path().toStdString()), *x, kAppName,
                                 &error);
        if (!shown)
            return fail(error);
        const pid_t pid = shown->process->pid();
        const XWindow window = shown->window;

        // Made before the first wait and kept for the whole run, because each later wait follows
        // on from the playback seen by the earlier ones.
        PlaybackWatch workers(pid);
        if (!workers.waitForSequence(timeouts::kSequence))
            return fail("the start-up invitation did not play");
        // Outside a game the key of tone 0 means New 1.
        if (!x->type(window, std::string(1, keyForTone(0))))
            return fail("cannot type into the game's window");
        const auto replayEnded = workers.waitForSequence(timeouts::kSequence);
        if (!replayEnded)
            return fail("New 1 did not replay a melody");
        // No key is typed after New 1, so the next new playback thread is taken as the game over's
        // sound, and its start as the moment the limit struck.
        const auto gameOver = workers.waitForNewThread(timeouts::kTimeLimitEnd);
        if (!gameOver)
            return fail("the time limit did not end the game");
        // A game over 3030 ms after the replay's end gives 1.01.
        figures_.timeLimitRatio = millisecondsBetween(*replayEnded, gameOver->at) / kNominalTimeLimitMs;
        const auto gameOverEnded = workers.waitForEnd(gameOver->tid, timeouts::kGameOver);
        if (!gameOverEnded)
            return fail("the game over did not end");
        // VmHWM is a high-water mark, so one reading here covers everything from start-up to the
        // game over.
        if (const auto peak = statusKb(pid, "VmHWM"))
            figures_.peakResidentMb = double(*peak) / kKilobytesPerMegabyte;

        measureIdle(pid, workers, *gameOverEnded);
        shown->process->signal(SIGTERM);
        shown->process->waitUntil(BenchClock::now() + timeouts::kChildEnd);
    }

private:
    void fail(const std::string& problem) { figures_.problems.push_back("real program: " + problem); }

    void measureIdle(pid_t pid, PlaybackWatch& workers, BenchClock::time_point gameOverEnded)
    {
        BenchClock::time_point started;
        const auto invitationEnded = workers.waitForSequence(timeouts::kNextInvitation, &started);
        if (!invitationEnded)
            return fail("no invitation came after the game over");
        // Runs from the end of the game over to the start of the invitation, not to its end: 9090
        // ms gives 1.01.
        figures_.invitationIntervalRatios.push_back(millisecondsBetween(gameOverEnded, started) /
                                                    kNominalIdleToInvitationMs);

        // Taken right after the invitation and before the settling time, so the cycle's cost also
        // includes the stretch in which the idle windows are measured.
        const std::map<int, ThreadUse> cycleStart = threadUse(pid);
        measureBetweenInvitations(pid, *invitationEnded);
        // The windows take some 8.5 s of the nominal 9 s, so this begins watching shortly before
        // the next invitation. It must not start later, or the worker thread could come and go
        // unseen.
        measureCycle(pid, workers, *invitationEnded, cycleStart);
    }

    void measureBetweenInvitations(pid_t pid, BenchClock::time_point invitationEnded)
    {
        std::this_thread::sleep_until(invitationEnded + kIdleSettling);
        const std::map<int, ThreadUse> first = threadUse(pid);
        const auto firstTicks = processCpuTicks(pid);
        const BenchClock::time_point idleStart = BenchClock::now();
        BenchClock::time_point windowStart = idleStart;
        std::map<int, ThreadUse> before = first;
        for (int window = 0; window < kIdleWindows; ++window) {
            // A window may last longer than a second when the sleep ends late, so the rates below
            // divide by the time that really passed.
            std::this_thread::sleep_until(windowStart + kIdleWindow);
            const std::map<int, ThreadUse> after = threadUse(pid);
            const BenchClock::time_point windowEnd = BenchClock::now();
            const double seconds = millisecondsBetween(windowStart, windowEnd) / 1000.0;
            const ThreadUse total = totalUse(before, after);
            figures_.idleCpuPercent.push_back(100.0 * double(total.cpuNanoseconds) / (seconds * 1e9));
            figures_.idleWakeupsPerSecond.push_back(double(total.contextSwitches) / seconds);
            // The closing sample of one window opens the next, so no time between windows is lost.
            // After the loop, `before` and `windowStart` hold the end of the whole idle stretch.
            before = after;
            windowStart = windowEnd;
        }
        const double idleSeconds = millisecondsBetween(idleStart, windowStart) / 1000.0;
        figures_.idleThreads = threadShares(pid, useBetween(first, before), idleSeconds);
        // Compares the number of threads at the start and now. A difference is reported as a
        // problem, but the figures already taken are kept.
        if (threadIds(pid).size() != first.size())
            fail("a thread started or ended while the game sat idle");
        const auto lastTicks = processCpuTicks(pid);
        // At 100 clock ticks a second, 4 ticks over 8 s come to 0.5 %. Either reading may be
        // absent, and then the figure stays unset.
        if (firstTicks && lastTicks)
            figures_.idleCpuPercentFromStat =
                100.0 * double(*lastTicks - *firstTicks) / double(sysconf(_SC_CLK_TCK)) / idleSeconds;
    }

    // From the end of one invitation to the end of the next; the last sample
    // of each thread counts, so the invitation's worker is not lost when it ends.
    void measureCycle(pid_t pid, PlaybackWatch& workers, BenchClock::time_point cycleStartedAt,
                      const std::map<int, ThreadUse>& cycleStart)
    {
        std::map<int, ThreadUse> lastSeen = threadUse(pid);
        std::set<int> invitation;
        std::optional<BenchClock::time_point> invitationStarted;
        const BenchClock::time_point deadline = BenchClock::now() + timeouts::kNextInvitation;
        while (BenchClock::now() < deadline) {
            const std::map<int, ThreadUse> now = threadUse(pid);
            const BenchClock::time_point at = BenchClock::now();
            // Entries are overwritten but not removed, so a thread that has ended keeps its last
            // sampled use.
            for (const auto& [tid, use] : now)
                lastSeen[tid] = use;
            // Looks for ended threads before new ones are added. The first invitation thread found
            // gone closes the cycle at this sample's time. `invitationStarted` is set by then,
            // since it is filled in when the first thread enters the set.
            for (const int tid : invitation) {
                if (!now.count(tid)) {
                    const double seconds = millisecondsBetween(cycleStartedAt, at) / 1000.0;
                    const ThreadUse total = totalUse(cycleStart, lastSeen);
                    figures_.cycleCpuPercent = 100.0 * double(total.cpuNanoseconds) / (seconds * 1e9);
                    figures_.cycleWakeupsPerSecond = double(total.contextSwitches) / seconds;
                    figures_.invitationIntervalRatios.push_back(
                        millisecondsBetween(cycleStartedAt, *invitationStarted) / kNominalIdleToInvitationMs);
                    workers.forget(invitation);
                    return;
                }
            }
            for (const auto& [tid, use] : now) {
                // Threads already there at the cycle's start are not the invitation's. The
                // insertion comes before the last test, so later playback threads still join the
                // set while the start time stays that of the first.
                if (use.name == kPlaybackThreadName && !cycleStart.count(tid) && invitation.insert(tid).second &&
                    !invitationStarted)
                    invitationStarted = at;
            }
            // Start and end are known to about one poll: 5 ms in 9 s is under 0.1 %.
            std::this_thread::sleep_for(kCyclePollInterval);
        }
        fail("the second invitation did not come");
    }

    const std::string& program_;
    RealBinaryFigures& figures_;
};

}  // namespace

RealBinaryFigures measureRealBinaryGame(const std::string& program)
{
    RealBinaryFigures figures;
    RealBinaryRun(program, figures).run();
    return figures;
}
