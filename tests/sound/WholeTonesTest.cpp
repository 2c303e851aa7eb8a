// The game's tones as a listener hears them through PipeWire: on OpenAL Soft's pulse driver against
// a private PipeWire server (pipewire-pulse), started fresh, the sink's monitor recorded. Every tone
// must arrive whole: one stretch of sound of the tone's length, with no silence inside it. Run by
// CTest as sound_whole_tones_pipewire (ALSOFT_DRIVERS=pulse), alone, since it needs the machine to
// itself to be judged.
#include "platform/sound/SoundPlayer.h"
#include "tests/sound/Eventually.h"
#include "tests/sound/TestSounds.h"

#include "LateCycles.h"
#include "PipeWireDaemon.h"
#include "SinkRecorder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

// The game's four tone sounds, in samples at 44.1 kHz.
struct ToneSound {
    SoundId id;
    size_t samples;
    size_t halfPeriod;  // of the square wave that stands in for the tone
};
constexpr ToneSound kTones[] = {
    {SoundId::Beep1, 8812, 50},
    {SoundId::Beep2, 9033, 45},
    {SoundId::Beep3, 9067, 40},
    {SoundId::Beep4, 8551, 35},
};

// In a recording: a tone is far above this level. A quieter stretch of 2 ms or more inside a tone
// is a dropout; the 20 ms gap behind each tone separates two tones.
constexpr int kToneLevel = 2000;
constexpr int64_t kShortestDropout = 88;
// A whole tone, resampled by the server, may lose or gain a few samples at its ends.
constexpr int64_t kEndsSlack = 44;

// The game opens the device at start-up and plays its first sound, the invitation, 500 ms later.
constexpr milliseconds kStartUpPause{500};
// A melody as the game plays it: after an 800 ms lead-in, one tone after another.
constexpr milliseconds kLeadIn{800};
// The player's keys, each after one of these rests: before and after the moment (300 ms into a
// rest) when the device is paused.
constexpr milliseconds kKeyRests[] = {milliseconds(120), milliseconds(480), milliseconds(260), milliseconds(650),
                                      milliseconds(330)};

// A sound client kept off the processor for longer than its buffer (16 ms here) drops sound on any
// server; so does a server whose thread that takes the client's samples waits as long. That is the
// machine's doing, not what these tests judge. This thread wakes every millisecond, as the client's
// threads do, keeps the longest it was made to wait beyond that, and as long a wait of the thread of
// pipewire-pulse that takes the client's samples, from the time it spent waiting for a processor
// (/proc/<pid>/schedstat).
class StallWitness {
public:
    StallWitness() : thread_([this](std::stop_token stop) { watch(stop); }) {}

    void watchServer(std::vector<pid_t> pids)
    {
        std::lock_guard lock(mutex_);
        serverPids_ = std::move(pids);
        lastWaitNs_.assign(serverPids_.size(), -1);
    }

    // The longest wait since the previous call.
    std::chrono::microseconds takeLongest() { return std::chrono::microseconds(longestUs_.exchange(0)); }

private:
    static int64_t waitedNs(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
        int64_t ran = 0, waited = -1;
        stat >> ran >> waited;
        return stat ? waited : -1;
    }

    void note(int64_t us)
    {
        int64_t longest = longestUs_.load();
        while (us > longest && !longestUs_.compare_exchange_weak(longest, us)) {
        }
    }

    void watch(const std::stop_token& stop)
    {
        using Clock = std::chrono::steady_clock;
        while (!stop.stop_requested()) {
            const auto due = Clock::now() + milliseconds(1);
            std::this_thread::sleep_until(due);
            note(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - due).count());
            // A thread's waiting time grows by a whole wait when the wait ends.
            std::lock_guard lock(mutex_);
            for (size_t i = 0; i < serverPids_.size(); ++i) {
                const int64_t waited = waitedNs(serverPids_[i]);
                if (waited >= 0 && lastWaitNs_[i] >= 0)
                    note((waited - lastWaitNs_[i]) / 1000);
                lastWaitNs_[i] = waited;
            }
        }
    }

    std::atomic<int64_t> longestUs_{0};
    std::mutex mutex_;
    std::vector<pid_t> serverPids_;
    std::vector<int64_t> lastWaitNs_;
    std::jthread thread_;
};

// A game is judged only if the witness was never kept waiting this long meanwhile, and the server's
// graph ran every cycle in time: a cycle that a client of the graph did not finish before the next
// began plays a quantum of silence, whatever the game did. On a virtual machine the server's
// real-time thread is now and then woken 5 to 20 ms late, even when nothing else runs.
constexpr milliseconds kStarved{10};

// A melody, drawn once: the games below take their tones from it, each from its own place.
constexpr int kMelody[] = {3, 0, 2, 2, 1, 3, 0, 1, 2, 0, 3, 1, 1, 2, 0, 3};

class WholeTones : public testing::Test {
protected:
    void SetUp() override
    {
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        if (!drivers || std::string(drivers) != "pulse")
            GTEST_SKIP() << "runs as the CTest entry sound_whole_tones_pipewire (ALSOFT_DRIVERS=pulse)";
    }

    void TearDown() override { endServer(); }

    // A fresh server, its sink recorded, and the game's player on it, as the game starts: the device
    // opened at start-up, the first sound half a second later. Skips the test when the server
    // cannot be started.
    void startFresh()
    {
        std::string why;
        server = PipeWireDaemon::start(&why);
        if (!server)
            GTEST_SKIP() << why;
        server->useInThisProcess();
        witness.watchServer({server->pidOf("pipewire-pulse")});
        ASSERT_TRUE(server->startProfiler(&why)) << why;
        lateCycles.emplace(server->profilerLog());
        recorder = SinkRecorder::start(server->serverAddress(), PipeWireDaemon::monitorSourceName(), &why);
        ASSERT_NE(recorder, nullptr) << why;
        // The graph runs once the recording has started it.
        ASSERT_TRUE(eventually([&] { return lateCycles->logging(); })) << "the profiler logged no cycle";
        player = std::make_unique<SoundPlayer>();
        for (const ToneSound& tone : kTones)
            player->load(tone.id, testSound::squareTone(tone.samples, tone.halfPeriod), milliseconds(200));
        ASSERT_TRUE(player->hasDevice()) << "no device on the server";
        std::this_thread::sleep_for(kStartUpPause);
        // A null sink that has just started may play its first stream late, and the player then
        // restarts the device: that is not what is judged here, so a first tone is heard first.
        const size_t beforeFirst = recorder->sampleCount();
        player->play(kTones[0].id);
        ASSERT_TRUE(eventually([&] {
            const std::vector<int16_t> recorded = recorder->samples();
            const auto heard =
                soundsIn({recorded.begin() + ptrdiff_t(beforeFirst), recorded.end()}, kToneLevel, kShortestDropout);
            return !heard.empty() && int64_t(recorded.size() - beforeFirst) > heard.back().last + 4410;  // 100 ms
        })) << "the first tone was never heard";
    }

    // Ends the player, the recording and the server; the server's processes, by their ids.
    std::vector<pid_t> endServer()
    {
        player.reset();
        recorder.reset();
        std::vector<pid_t> pids;
        if (server)
            pids = server->pids();
        witness.watchServer({});
        server.reset();
        return pids;
    }

    void play(int tone)
    {
        player->play(kTones[tone].id);
        played.push_back(tone);
    }

    // Rounds 1 to `rounds` of a game: after a lead-in the melody so far, then the player's keys for
    // it. Every tone is then looked for at the sink, unless the machine starved the test or the server
    // meanwhile.
    void playGame(int rounds, int game)
    {
        played.clear();
        const size_t recordedBefore = recorder->sampleCount();
        witness.takeLongest();
        lateCycles->sinceLastLook();
        for (int round = 1; round <= rounds; ++round) {
            std::this_thread::sleep_for(kLeadIn);
            for (int i = 0; i < round; ++i)
                play(kMelody[(game * 5 + i) % std::size(kMelody)]);
            for (int i = 0; i < round; ++i) {
                std::this_thread::sleep_for(kKeyRests[size_t(game + round + i) % std::size(kKeyRests)]);
                play(kMelody[(game * 5 + i) % std::size(kMelody)]);
            }
        }
        // The last tone has reached the sink once 300 ms more have been recorded.
        const size_t now = recorder->sampleCount();
        ASSERT_TRUE(eventually([&] { return recorder->sampleCount() >= now + 13230; }));
        const auto longestWait = witness.takeLongest();
        const int late = lateCycles->sinceLastLook();
        if (longestWait >= kStarved || late > 0) {
            unjudged += "\n  game " + std::to_string(game) + ": the test waited " +
                        std::to_string(longestWait.count() / 1000) + " ms for a processor; the server ran " +
                        std::to_string(late) + " cycles late";
            return;
        }
        ++judged;
        SCOPED_TRACE(testing::Message() << "game " << game);
        expectEveryToneWhole(recordedBefore);
    }

    // Run last: a test whose every game went unjudged has judged nothing. The games left out are
    // named either way, so that a run shows how often the machine was in the way.
    void skipUnlessJudged()
    {
        if (judged == 0)
            GTEST_SKIP() << "too busy to judge dropouts:" << unjudged;
        if (!unjudged.empty())
            std::cout << "games not judged:" << unjudged << "\n";
    }

    // Compares what the sink played since `recordedBefore` with the tones played, one by one.
    void expectEveryToneWhole(size_t recordedBefore)
    {
        std::vector<int16_t> recorded = recorder->samples();
        recorded.erase(recorded.begin(), recorded.begin() + ptrdiff_t(recordedBefore));
        const std::vector<SoundSpan> heard = soundsIn(recorded, kToneLevel, kShortestDropout);

        std::string broken;
        size_t next = 0;
        size_t tone = 0;
        for (; tone < played.size() && next < heard.size(); ++tone, ++next) {
            const int64_t length = int64_t(kTones[played[tone]].samples);
            const SoundSpan& first = heard[next];
            // A tone cut by silences is heard as pieces: while it is incomplete, the pieces that end
            // within 100 ms of its length belong to it, whether the server skipped the samples it
            // missed or played them late.
            int64_t sounding = first.last - first.first;
            std::string silences;
            while (next + 1 < heard.size() && sounding < length - kEndsSlack &&
                   heard[next + 1].last - first.first <= length + 4410) {
                silences += " " + std::to_string(double(heard[next + 1].first - heard[next].last) / 44.1) + " ms";
                ++next;
                sounding += heard[next].last - heard[next].first;
            }
            const int64_t span = heard[next].last - first.first;
            if (!silences.empty() || std::abs(span - length) > kEndsSlack) {
                broken += "\n  tone " + std::to_string(tone) + " (BEEP" + std::to_string(played[tone] + 1) +
                          ") at sample " + std::to_string(first.first) + ": " + std::to_string(sounding) + " of " +
                          std::to_string(length) + " samples heard over " + std::to_string(span);
                if (!silences.empty())
                    broken += ", silences of" + silences;
            }
        }
        EXPECT_TRUE(broken.empty()) << "tones broken:" << broken;
        EXPECT_EQ(tone, played.size()) << "tones never heard";
        EXPECT_EQ(next, heard.size()) << "sounds heard beyond the tones played";
    }

    std::unique_ptr<PipeWireDaemon> server;
    std::unique_ptr<SinkRecorder> recorder;
    std::unique_ptr<SoundPlayer> player;
    std::vector<int> played;
    StallWitness witness;
    int judged = 0;
    std::optional<LateCycles> lateCycles;
    std::string unjudged;  // why each game not judged was not
};

// The start of a game on a server started afresh, a few times over; each server goes with all its
// processes.
TEST_F(WholeTones, EachFreshStartPlaysTheStartOfAGameWhole)
{
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(testing::Message() << "fresh start " << start);
        startFresh();
        if (IsSkipped() || HasFatalFailure())
            return;
        playGame(3, start);
        for (const pid_t pid : endServer())
            EXPECT_NE(::kill(pid, 0), 0) << "process " << pid << " outlived its server";
    }
    skipUnlessJudged();
}

TEST_F(WholeTones, EveryToneOfAFewGamesArrivesWhole)
{
    startFresh();
    if (IsSkipped() || HasFatalFailure())
        return;
    for (int game = 0; game < 3; ++game)
        playGame(4, game);
    skipUnlessJudged();
}

}  // namespace
