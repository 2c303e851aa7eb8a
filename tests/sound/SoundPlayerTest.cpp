#include "platform/sound/SoundPlayer.h"

#include "tests/sound/TestSounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Timing bounds are generous: they catch a play that returns early or hangs, not a slow machine.
constexpr milliseconds kPromptly{150};
constexpr size_t kFirstToneSamples = 8812;                            // as the first tone
constexpr auto kFirstToneLength = std::chrono::microseconds(199818);  // 8812 samples at 44.1 kHz
constexpr size_t kBuzzerSamples = 105690;                             // 2.4 s
constexpr auto kFallback = milliseconds(150);

struct TimedPlay {
    Clock::time_point called;
    Clock::time_point started;
    Clock::time_point ended;
    Clock::time_point returned;
    int starts = 0;
    int ends = 0;
    bool endedBeforeStart = false;
};

TimedPlay timedPlay(SoundPlayer& player, SoundId id, std::stop_token stop = {})
{
    TimedPlay play;
    play.called = Clock::now();
    player.play(
        id, stop,
        [&] {
            ++play.starts;
            play.started = Clock::now();
        },
        [&] {
            ++play.ends;
            play.ended = Clock::now();
            play.endedBeforeStart = play.starts == 0;
        });
    play.returned = Clock::now();
    return play;
}

class SoundPlayerTest : public testing::TestWithParam<SoundOutput> {
protected:
    SoundPlayerTest() : player(GetParam())
    {
        player.load(SoundId::Beep1, testsound::squareTone(kFirstToneSamples), kFallback);
        player.load(SoundId::Beep2, std::nullopt, kFallback);
        player.load(SoundId::Buzzer, testsound::squareTone(kBuzzerSamples), kFallback);
        // The device's context is set up on another thread; wait for it here, so
        // that the timing bounds below measure the plays alone.
        player.hasDevice();
    }

    SoundPlayer player;
};

TEST_P(SoundPlayerTest, OpensTheNullDriverWhenAskedForTheDevice)
{
    // The tests run with ALSOFT_DRIVERS=null: a real device that plays nowhere.
    EXPECT_EQ(player.hasDevice(), GetParam() == SoundOutput::Device);
}

struct LengthCase {
    const char* name;
    SoundId id;
    std::chrono::nanoseconds length;
};

TEST_P(SoundPlayerTest, APlayLastsItsSoundAndReturnsPromptlyAfterIt)
{
    const LengthCase cases[] = {
        {"a loaded tone", SoundId::Beep1, kFirstToneLength},
        {"a missing sound, silent for its fallback", SoundId::Beep2, kFallback},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TimedPlay play = timedPlay(player, c.id);
        EXPECT_EQ(play.starts, 1);
        EXPECT_EQ(play.ends, 1);
        EXPECT_FALSE(play.endedBeforeStart);
        EXPECT_GE(play.returned - play.called, c.length);
        EXPECT_LT(play.returned - play.called, c.length + milliseconds(20) + kPromptly);
        EXPECT_GE(play.ended - play.called, c.length) << "the lamp is not darkened before the sound's end";
        EXPECT_LE(play.started, play.ended);
        EXPECT_LE(play.ended, play.returned);
    }
}

// Measured from start to start: a late wake-up for the first onEnd shortens the dark moment but not the pace.
TEST_P(SoundPlayerTest, TwoEqualSoundsInARowAreOneShortGapApart)
{
    const TimedPlay first = timedPlay(player, SoundId::Beep1);
    const TimedPlay second = timedPlay(player, SoundId::Beep1);
    EXPECT_GE(second.started - first.started, kFirstToneLength + milliseconds(15));
    EXPECT_LT(first.ended, second.started) << "the lamp goes dark between the two";
    EXPECT_LT(second.started - first.ended, milliseconds(20) + milliseconds(50));
}

TEST_P(SoundPlayerTest, AStopRequestEndsThePlayAtOnceAndTheNextPlayIsWhole)
{
    std::stop_source stop;
    Clock::time_point requested;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(milliseconds(100));
        requested = Clock::now();
        stop.request_stop();
    });
    const TimedPlay stopped = timedPlay(player, SoundId::Buzzer, stop.get_token());
    stopper.join();
    EXPECT_LT(stopped.returned - requested, kPromptly);
    EXPECT_EQ(stopped.starts, 1);
    EXPECT_EQ(stopped.ends, 1) << "a lamp lit at the start is darkened";

    const TimedPlay next = timedPlay(player, SoundId::Beep1);
    EXPECT_GE(next.returned - next.called, kFirstToneLength);
    EXPECT_LT(next.returned - next.called, kFirstToneLength + kPromptly);
}

TEST_P(SoundPlayerTest, PlaysThatCannotSoundDoNothingAndReturnAtOnce)
{
    std::stop_source stopped;
    stopped.request_stop();
    const struct {
        const char* name;
        SoundId id;
        std::stop_token stop;
    } cases[] = {
        {"stopped before it begins", SoundId::Buzzer, stopped.get_token()},
        {"a sound never loaded", SoundId::Beep4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimedPlay play = timedPlay(player, c.id, c.stop);
        EXPECT_EQ(play.starts, 0);
        EXPECT_EQ(play.ends, 0);
        EXPECT_LT(play.returned - play.called, kPromptly);
    }
}

TEST_P(SoundPlayerTest, PlaysFromTwoThreadsTakeTurns)
{
    TimedPlay onWorker;
    std::jthread worker([&] { onWorker = timedPlay(player, SoundId::Beep1); });
    const TimedPlay onCaller = timedPlay(player, SoundId::Beep1);
    worker.join();
    const TimedPlay& first = onWorker.started < onCaller.started ? onWorker : onCaller;
    const TimedPlay& second = onWorker.started < onCaller.started ? onCaller : onWorker;
    EXPECT_LT(first.ended, second.started);
    EXPECT_EQ(first.starts + second.starts, 2);
    EXPECT_EQ(first.ends + second.ends, 2);
}

// A program may show its window before the device opens; the sounds it loaded meanwhile wait for it.
TEST(SoundPlayerOnRequest, SoundsLoadedBeforeTheDeviceOpensPlayWhole)
{
    for (const bool askedFirst : {true, false}) {
        SCOPED_TRACE(askedFirst ? "opened on request, then played" : "opened by the first play");
        SoundPlayer player(SoundOutput::Device, DeviceOpening::OnRequest);
        player.load(SoundId::Beep1, testsound::squareTone(kFirstToneSamples), kFallback);
        if (askedFirst)
            player.openDevice();
        const TimedPlay play = timedPlay(player, SoundId::Beep1);
        EXPECT_TRUE(player.hasDevice());
        EXPECT_EQ(play.starts, 1);
        EXPECT_EQ(play.ends, 1);
        EXPECT_GE(play.ended - play.started, kFirstToneLength - milliseconds(1));
    }
}

// The window asks for the device once the board is painted; a play that opened it first holds the
// player for the whole sound, and the window must not wait for that.
TEST(SoundPlayerOnRequest, AskingWhileAPlayRunsReturnsPromptly)
{
    SoundPlayer player(SoundOutput::Device, DeviceOpening::OnRequest);
    player.load(SoundId::Buzzer, testsound::squareTone(kBuzzerSamples), kFallback);
    std::atomic<bool> started{false};
    std::jthread worker([&] { player.play(SoundId::Buzzer, {}, [&] { started = true; }); });
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!started && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(1));
    ASSERT_TRUE(started);
    const auto asked = Clock::now();
    player.openDevice();
    EXPECT_LT(Clock::now() - asked, kPromptly);
}

// The player keeps no samples beside its voice's: it reads a sound as it is loaded and again for a
// voice that comes later, so a sound that can no longer be read by then plays as its fallback silence.
TEST(SoundPlayerReading, ReadsForEachVoiceAndKeepsNoCopy)
{
    struct Row {
        const char* name;
        bool voiceFirst;
        int reads;
        std::chrono::microseconds length;
    };
    const Row rows[] = {
        {"voice before the load: read once, played whole", true, 1, kFirstToneLength},
        {"voice at the first play: read again, gone by then", false, 2, kFallback},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SoundPlayer player(SoundOutput::Silent);
        if (row.voiceFirst)
            player.hasDevice();
        int reads = 0;
        const auto readOnce = [&]() -> std::optional<PcmSound> {
            if (++reads > 1)
                return std::nullopt;
            return testsound::squareTone(kFirstToneSamples);
        };
        player.load(SoundId::Beep1, SoundPlayer::SoundReader(readOnce), kFallback);
        const TimedPlay first = timedPlay(player, SoundId::Beep1);
        const TimedPlay second = timedPlay(player, SoundId::Beep1);
        EXPECT_EQ(reads, row.reads);
        for (const TimedPlay* play : {&first, &second}) {
            EXPECT_GE(play->ended - play->started, row.length - milliseconds(1));
            EXPECT_LT(play->ended - play->started, row.length + milliseconds(25));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, SoundPlayerTest, testing::Values(SoundOutput::Device, SoundOutput::Silent),
                         [](const testing::TestParamInfo<SoundOutput>& info) {
                             return info.param == SoundOutput::Device ? "NullDriver" : "Silent";
                         });

}  // namespace
