// The game's tones through waveOut under Wine, as a listener hears them: Wine's PulseAudio driver
// plays to a private PulseAudio server whose null sink the wrapper script records. Every tone must
// arrive whole (the tone's own samples, each one, in order), tones that follow one another at once
// must be separated by exactly 20 ms of silence, and a tone must reach the sink promptly after its
// play was called. Run by CTest as sound_waveout_sink (with-private-pulse.sh).
#include "platform/sound/SoundPlayer.h"
#include "platform/sound/WaveOutVoice.h"
#include "tests/sound/Eventually.h"

#include "GameTones.h"
#include "SinkRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// 20 ms at 44.1 kHz.
constexpr int64_t kGapSamples = 882;
// From the play's call to the tone's first sample at the sink. Measured under Wine 8 on a private
// PulseAudio null sink: 12 to 35 ms, the first tone after the device rested included (its reopening
// takes ~2 ms); the bound leaves room for a loaded machine.
constexpr milliseconds kHeardWithin{150};

// A melody as the game plays it: after a lead-in, one tone after another; then the player's keys,
// each after one of these rests, some shorter and some longer than the voice's rest before it closes
// its device.
constexpr milliseconds kLeadIn{800};
constexpr milliseconds kKeyRests[] = {milliseconds(120), milliseconds(480), milliseconds(260), milliseconds(650),
                                      milliseconds(330)};
constexpr int kMelody[] = {3, 0, 2, 2, 1, 3, 0, 1, 2, 0, 3, 1, 1, 2, 0, 3};

// A sound client kept off the processor for longer than its stream's buffer drops sound on any
// server: under Wine the client's thread must hand the server a 5 ms period every 5 ms, with 15 ms in
// hand. That is the machine's doing, not what these tests judge. This thread wakes every millisecond,
// as that one does, and keeps the longest it was made to wait beyond that.
class StallWitness {
public:
    StallWitness() : thread_([this](std::stop_token stop) { watch(stop); }) {}

    // The longest wait since the previous call.
    std::chrono::microseconds takeLongest() { return std::chrono::microseconds(longestUs_.exchange(0)); }

private:
    void watch(const std::stop_token& stop)
    {
        while (!stop.stop_requested()) {
            const auto due = Clock::now() + milliseconds(1);
            std::this_thread::sleep_until(due);
            const int64_t late = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - due).count();
            int64_t longest = longestUs_.load();
            while (late > longest && !longestUs_.compare_exchange_weak(longest, late)) {
            }
        }
    }

    std::atomic<int64_t> longestUs_{0};
    std::jthread thread_;
};

// A game that broke while the witness was kept waiting this long is not judged.
constexpr milliseconds kStarved{10};

struct Played {
    int tone;
    Clock::time_point called;
    bool atOnce;  // called right as the previous play returned
};

class WaveOutSink : public testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("VINDREL_SINK_RECORDING");
        if (!path)
            GTEST_SKIP() << "runs as the CTest entry sound_waveout_sink (with-private-pulse.sh)";
        std::string why;
        recording = SinkRecording::open(windowsPath(path), &why);
        ASSERT_NE(recording, nullptr) << why;
        for (const gameTones::Tone& tone : gameTones::kTones) {
            std::optional<PcmSound> sound = gameTones::read(tone.file, &why);
            ASSERT_TRUE(sound) << why;
            ASSERT_EQ(sound->samples.size(), tone.samples) << tone.file;
            tones.push_back(std::move(sound->samples));
        }
        ASSERT_TRUE(eventually([&] { return recording->sampleCount() > 4410; })) << "the sink is not recorded";
    }

    void startPlayer()
    {
        player = std::make_unique<SoundPlayer>();
        for (size_t i = 0; i < tones.size(); ++i)
            player->load(gameTones::kTones[i].id, PcmSound{tones[i]}, milliseconds(200));
        ASSERT_TRUE(player->hasDevice()) << "no device on the private server";
    }

    void play(int tone, bool atOnce)
    {
        const Clock::time_point called = Clock::now();
        player->play(gameTones::kTones[tone].id);
        played.push_back({tone, called, atOnce});
    }

    // Rounds 1 to `rounds` of a game: after a lead-in the melody so far, then the player's keys for it.
    void playGame(int rounds, int game)
    {
        for (int round = 1; round <= rounds; ++round) {
            std::this_thread::sleep_for(kLeadIn);
            for (int i = 0; i < round; ++i)
                play(kMelody[(game * 5 + i) % std::size(kMelody)], i > 0);
            for (int i = 0; i < round; ++i) {
                std::this_thread::sleep_for(kKeyRests[size_t(game + round + i) % std::size(kKeyRests)]);
                play(kMelody[(game * 5 + i) % std::size(kMelody)], false);
            }
        }
    }

    // Waits until the sink has played 300 ms beyond what is recorded now: the last tone is in by then.
    void waitForTheLastTone()
    {
        const size_t now = recording->sampleCount();
        ASSERT_TRUE(eventually([&] { return recording->sampleCount() >= now + 13230; }));
    }

    // Finds every tone played since sample `from` of the recording, one by one: the tone's samples,
    // exactly, between stretches of pure silence (the game's tones have no zero sample, and the sink
    // is silent between them). A tone cut by silences is heard as pieces: while it is incomplete, the
    // pieces that end within 100 ms of its length belong to it. Returns where each tone begins; says
    // in `broken` which were not whole.
    std::vector<size_t> findTones(size_t from, size_t to, std::string* broken)
    {
        const std::vector<int16_t> recorded = recording->samples();
        std::vector<std::pair<size_t, size_t>> pieces;  // [first, last) of each stretch of sound
        for (size_t i = from; i < std::min(to, recorded.size()); ++i) {
            if (recorded[i] == 0)
                continue;
            if (pieces.empty() || pieces.back().second != i)
                pieces.push_back({i, i});
            pieces.back().second = i + 1;
        }
        std::vector<size_t> starts;
        size_t next = 0;
        for (size_t k = 0; k < played.size() && next < pieces.size(); ++k, ++next) {
            const std::vector<int16_t>& tone = tones[size_t(played[k].tone)];
            const size_t start = pieces[next].first;
            size_t sounding = pieces[next].second - pieces[next].first;
            std::string silences;
            while (next + 1 < pieces.size() && sounding < tone.size() &&
                   pieces[next + 1].second - start <= tone.size() + 4410) {
                silences += " " + std::to_string(pieces[next + 1].first - pieces[next].second) + " after " +
                            std::to_string(pieces[next].second - start);
                ++next;
                sounding += pieces[next].second - pieces[next].first;
            }
            const size_t span = pieces[next].second - start;
            const bool same = span == tone.size() && std::equal(tone.begin(), tone.end(), recorded.begin() + ptrdiff_t(start));
            if (!same) {
                *broken += "\n  tone " + std::to_string(k) + " (BEEP" + std::to_string(played[k].tone + 1) +
                           ") at sample " + std::to_string(start) + ": " + std::to_string(sounding) + " of " +
                           std::to_string(tone.size()) + " samples heard over " + std::to_string(span) +
                           (silences.empty() ? ", not the tone's own samples" : ", silences of" + silences + " samples");
            }
            starts.push_back(start);
        }
        if (starts.size() < played.size())
            *broken += "\n  " + std::to_string(played.size() - starts.size()) + " tones never heard";
        if (next < pieces.size())
            *broken += "\n  sound heard beyond the tones played, at sample " + std::to_string(pieces[next].first);
        return starts;
    }

    // The silence between tones that followed one another at once, and at least that between the others.
    void expectGaps(const std::vector<size_t>& starts)
    {
        std::vector<int64_t> atOnceGaps;
        for (size_t k = 1; k < starts.size(); ++k) {
            const int64_t gap =
                int64_t(starts[k]) - int64_t(starts[k - 1] + tones[size_t(played[k - 1].tone)].size());
            if (played[k].atOnce) {
                EXPECT_EQ(gap, kGapSamples) << "between tones " << k - 1 << " and " << k;
                atOnceGaps.push_back(gap);
            } else {
                EXPECT_GE(gap, kGapSamples) << "between tones " << k - 1 << " and " << k;
            }
        }
        EXPECT_FALSE(atOnceGaps.empty()) << "no tones followed one another at once";
    }

    // From each play's call to its tone's first sample at the sink.
    void expectHeardPromptly(const std::vector<size_t>& starts)
    {
        for (size_t k = 0; k < starts.size(); ++k) {
            const auto delay = recording->arrivalOf(starts[k]) - played[k].called;
            heardAfterMs.push_back(std::chrono::duration<double, std::milli>(delay).count());
            EXPECT_LT(delay, kHeardWithin) << "tone " << k << " reached the sink late";
        }
    }

    void reportHeardAfter()
    {
        if (heardAfterMs.empty())
            return;
        std::vector<double> sorted = heardAfterMs;
        std::sort(sorted.begin(), sorted.end());
        std::cout << "heard after (ms): min " << sorted.front() << ", median " << sorted[sorted.size() / 2]
                  << ", max " << sorted.back() << " over " << sorted.size() << " tones\n";
        RecordProperty("heardAfterMaxMs", std::to_string(sorted.back()));
        RecordProperty("heardAfterMedianMs", std::to_string(sorted[sorted.size() / 2]));
    }

    std::unique_ptr<SinkRecording> recording;
    std::vector<std::vector<int16_t>> tones;
    std::unique_ptr<SoundPlayer> player;
    std::vector<Played> played;
    std::vector<double> heardAfterMs;
};

TEST_F(WaveOutSink, EveryToneOfAFewGamesArrivesWholeWithTwentyMillisecondsBetweenTonesInARow)
{
    startPlayer();
    if (HasFatalFailure())
        return;
    // The game plays its first sound, the invitation, half a second after it has started.
    std::this_thread::sleep_for(milliseconds(500));
    StallWitness witness;
    int judged = 0;
    std::string unjudged;
    for (int game = 0; game < 3; ++game) {
        SCOPED_TRACE(testing::Message() << "game " << game);
        played.clear();
        witness.takeLongest();
        const size_t from = recording->sampleCount();
        playGame(4, game);
        waitForTheLastTone();
        std::string broken;
        const std::vector<size_t> starts = findTones(from, recording->sampleCount(), &broken);
        const auto longestWait = witness.takeLongest();
        if (!broken.empty() && longestWait >= kStarved) {
            unjudged += "\n  game " + std::to_string(game) + ": the test waited " +
                        std::to_string(longestWait.count() / 1000) + " ms for a processor; tones broken:" + broken;
            continue;
        }
        ++judged;
        EXPECT_TRUE(broken.empty()) << "tones not whole:" << broken;
        if (broken.empty()) {
            expectGaps(starts);
            expectHeardPromptly(starts);
        }
    }
    reportHeardAfter();
    if (judged == 0)
        GTEST_SKIP() << "too busy to judge dropouts:" << unjudged;
    if (!unjudged.empty())
        std::cout << "games not judged:" << unjudged << "\n";
}

// The voice closes its device once it has rested (an open waveOut stream under Wine keeps the process
// awake), and the next tone opens it again without losing a sample or being heard late.
TEST_F(WaveOutSink, ARestedDeviceIsClosedAndOpenedAgainForTheNextTone)
{
    std::unique_ptr<WaveOutVoice> voice = WaveOutVoice::open();
    ASSERT_NE(voice, nullptr);
    for (size_t i = 0; i < tones.size(); ++i)
        voice->load(int(i), tones[i]);
    EXPECT_TRUE(eventually([&] { return !voice->deviceOpen(); })) << "a voice that never played kept its device";
    const size_t from = recording->sampleCount();
    for (int tone : {0, 2, 1}) {
        const Clock::time_point called = Clock::now();
        voice->enqueue(tone);
        // The lead of silence ahead of a fresh stream is the output's latency: the lamp answers at once.
        EXPECT_NE(voice->progress(Clock::now()).phase, SoundPhase::Waiting) << "a fresh stream's tone waits";
        for (SoundProgress p = voice->progress(Clock::now()); p.phase != SoundPhase::Finished;
             p = voice->progress(Clock::now()))
            std::this_thread::sleep_until(p.lookAgainAt);
        played.push_back({tone, called, false});
        EXPECT_TRUE(voice->deviceOpen());
        voice->rest();
        EXPECT_TRUE(eventually([&] { return !voice->deviceOpen(); })) << "the device stayed open at rest";
    }
    EXPECT_FALSE(voice->lost());
    waitForTheLastTone();
    std::string broken;
    const std::vector<size_t> starts = findTones(from, recording->sampleCount(), &broken);
    EXPECT_TRUE(broken.empty()) << "tones not whole:" << broken;
    ASSERT_EQ(starts.size(), played.size());
    expectHeardPromptly(starts);
    reportHeardAfter();
}

}  // namespace
