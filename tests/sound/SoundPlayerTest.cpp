#include "platform/sound/SoundPlayer.h"

#include "tests/sound/SteppingClock.h"
#include "tests/sound/TestSounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Timing bounds are generous: they catch a play that returns early or hangs, not a slow machine.
constexpr milliseconds kPromptly{150};
constexpr size_t kFirstToneSamples = 8812;                            // as the first tone
// 8812 / 44100 s is 199818.6 microseconds; rounded down, the lower bounds never ask for more than
// the tone's real length.
constexpr auto kFirstToneLength = std::chrono::microseconds(199818);  // 8812 samples at 44.1 kHz
constexpr size_t kBuzzerSamples = 105690;                             // 2.4 s
// Shorter than the first tone, so a Beep1 that wrongly fell back to silence would return too early
// and fail its lower bound.
constexpr auto kFallback = milliseconds(150);

// A time whose callback did not run stays at the clock's epoch, so the counts have to be checked
// along with the times.
struct TimedPlay {
    Clock::time_point called;
    Clock::time_point started;
    Clock::time_point ended;
    Clock::time_point returned;
    int starts = 0;
    int ends = 0;
    bool endedBeforeStart = false;
};

// The callbacks write to a local by reference, which relies on play being done with both when it
// returns. The default token has no stop state, so such a play cannot be stopped.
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
        player.load(SoundId::Beep1, testSound::squareTone(kFirstToneSamples), kFallback);
        player.load(SoundId::Beep2, std::nullopt, kFallback);
        player.load(SoundId::Buzzer, testSound::squareTone(kBuzzerSamples), kFallback);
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
        // The 20 ms allow for the gap behind a sound, so the tone has to return within about 199.8
        // + 20 + 150 = 370 ms.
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
    // The pace is the tone plus a gap of 20 ms. Only 15 ms are demanded, about 215 ms from start
    // to start, because a late first onStart makes the distance look shorter.
    EXPECT_GE(second.started - first.started, kFirstToneLength + milliseconds(15));
    EXPECT_LT(first.ended, second.started) << "the lamp goes dark between the two";
    EXPECT_LT(second.started - first.ended, milliseconds(20) + milliseconds(50));
}

TEST_P(SoundPlayerTest, AStopRequestEndsThePlayAtOnceAndTheNextPlayIsWhole)
{
    std::stop_source stop;
    Clock::time_point requested;
    // The request comes about 100 ms into a sound of 2.4 s, so a play that ignored it would
    // overrun the bound by far.
    std::jthread stopper([&] {
        std::this_thread::sleep_for(milliseconds(100));
        requested = Clock::now();
        stop.request_stop();
    });
    const TimedPlay stopped = timedPlay(player, SoundId::Buzzer, stop.get_token());
    // Joined before `requested` is read, because the stopper writes it without a lock.
    stopper.join();
    EXPECT_LT(stopped.returned - requested, kPromptly);
    EXPECT_EQ(stopped.starts, 1);
    EXPECT_EQ(stopped.ends, 1) << "a lamp lit at the start is darkened";

    // A full length here shows that the stopped buzzer neither cuts the next sound short nor
    // delays it.
    const TimedPlay next = timedPlay(player, SoundId::Beep1);
    EXPECT_GE(next.returned - next.called, kFirstToneLength);
    EXPECT_LT(next.returned - next.called, kFirstToneLength + kPromptly);
}

// With neither callback run, no lamp is lit that would need darkening. A sound never loaded
// differs from Beep2, which was loaded without samples and is still paced by its fallback.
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
    // Either thread may get the first turn, so the order is taken from the start times. The join
    // above makes the worker's result readable here.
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
        player.load(SoundId::Beep1, testSound::squareTone(kFirstToneSamples), kFallback);
        if (askedFirst)
            player.openDevice();
        const TimedPlay play = timedPlay(player, SoundId::Beep1);
        EXPECT_TRUE(player.hasDevice());
        EXPECT_EQ(play.starts, 1);
        EXPECT_EQ(play.ends, 1);
        // Whole, not the fallback's 150 ms of silence. Timed here with the test's clock, from a start that a
        // busy machine may report late; how exactly a play keeps its length is checked on the voice's clock.
        EXPECT_GE(play.ended - play.started, milliseconds(180));
        EXPECT_GE(play.ended - play.called, kFirstToneLength);
    }
}

// The window asks for the device once the board is painted; a play that opened it first holds the
// player for the whole sound, and the window must not wait for that.
TEST(SoundPlayerOnRequest, AskingWhileAPlayRunsReturnsPromptly)
{
    SoundPlayer player(SoundOutput::Device, DeviceOpening::OnRequest);
    player.load(SoundId::Buzzer, testSound::squareTone(kBuzzerSamples), kFallback);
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

// A play on a thread of its own, against a clock the test steps: what it has called back so far.
class SteppedPlay {
public:
    SteppedPlay(SoundPlayer& player, SoundId id, std::stop_token stop = {})
        : done_(std::async(std::launch::async, [&player, id, stop, this] {
              player.play(
                  id, stop, [this] { ++starts; }, [this] { ++ends; });
          }))
    {}
    bool returned() const { return done_.wait_for(milliseconds(0)) == std::future_status::ready; }
    bool returnsWithinAWhile() const { return done_.wait_for(std::chrono::seconds(20)) == std::future_status::ready; }

    std::atomic<int> starts = 0;
    std::atomic<int> ends = 0;

private:
    std::future<void> done_;
};

// On the clock the voice waits on, the lamp is lit when the sound's first sample plays and darkened when
// its last one has played, to the microsecond; the next sound waits out the 20 ms gap behind it.
TEST(SoundPlayerTiming, APlayEndsWhenItsLastSampleHasPlayedAndTheNextWaitsOutTheGap)
{
    SteppingClock clock;
    SoundPlayer player(SoundOutput::Silent, DeviceOpening::Now, clock);
    player.load(SoundId::Beep1, testSound::squareTone(kFirstToneSamples), kFallback);

    // 8812 samples at 44.1 kHz: 199.8186 ms.
    SteppedPlay first(player, SoundId::Beep1);
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_EQ(first.starts, 1) << "a stream that has run dry starts at once";
    clock.advance(std::chrono::microseconds(199818));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_EQ(first.ends, 0) << "0.6 of a sample still to play";
    clock.advance(std::chrono::microseconds(1));
    ASSERT_TRUE(first.returnsWithinAWhile());
    EXPECT_EQ(first.ends, 1);

    // The gap: 882 samples, 20 ms; the second tone starts 219.8186 ms after the first.
    SteppedPlay second(player, SoundId::Beep1);
    ASSERT_TRUE(clock.settlesInto(1));
    clock.advance(std::chrono::microseconds(19999));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_EQ(second.starts, 0) << "still in the gap";
    clock.advance(std::chrono::microseconds(1));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_EQ(second.starts, 1);
    EXPECT_EQ(second.ends, 0);
    clock.advance(std::chrono::microseconds(199819));
    ASSERT_TRUE(second.returnsWithinAWhile());
    EXPECT_EQ(second.ends, 1);
}

TEST(SoundPlayerTiming, AStopRequestEndsAPlayWithoutTheClockMoving)
{
    SteppingClock clock;
    SoundPlayer player(SoundOutput::Silent, DeviceOpening::Now, clock);
    player.load(SoundId::Buzzer, testSound::squareTone(kBuzzerSamples), kFallback);
    std::stop_source stop;
    SteppedPlay play(player, SoundId::Buzzer, stop.get_token());
    ASSERT_TRUE(clock.settlesInto(1));
    clock.advance(milliseconds(100));
    ASSERT_TRUE(clock.settlesInto(1));
    stop.request_stop();
    ASSERT_TRUE(play.returnsWithinAWhile());
    EXPECT_EQ(play.starts, 1);
    EXPECT_EQ(play.ends, 1) << "a lamp lit at the start is darkened";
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
        {"voice before the load: read once, played whole (8812 samples)", true, 1, std::chrono::microseconds(199819)},
        {"voice at the first play: read again, gone by then (150 ms)", false, 2, std::chrono::microseconds(150000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SteppingClock clock;
        SoundPlayer player(SoundOutput::Silent, DeviceOpening::Now, clock);
        if (row.voiceFirst)
            player.hasDevice();
        int reads = 0;
        const auto readOnce = [&]() -> std::optional<PcmSound> {
            if (++reads > 1)
                return std::nullopt;
            return testSound::squareTone(kFirstToneSamples);
        };
        player.load(SoundId::Beep1, SoundPlayer::SoundReader(readOnce), kFallback);
        for (int play = 0; play < 2; ++play) {
            SCOPED_TRACE(play == 0 ? "first play" : "second play");
            SteppedPlay stepped(player, SoundId::Beep1);
            ASSERT_TRUE(clock.settlesInto(1));
            ASSERT_EQ(stepped.starts, 1);
            clock.advance(row.length - std::chrono::microseconds(1));
            ASSERT_TRUE(clock.settlesInto(1));
            EXPECT_EQ(stepped.ends, 0);
            clock.advance(std::chrono::microseconds(1));
            ASSERT_TRUE(stepped.returnsWithinAWhile());
            EXPECT_EQ(stepped.ends, 1);
            clock.advance(milliseconds(20));  // past the gap, so the next play starts at once
        }
        EXPECT_EQ(reads, row.reads);
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, SoundPlayerTest, testing::Values(SoundOutput::Device, SoundOutput::Silent),
                         [](const testing::TestParamInfo<SoundOutput>& info) {
                             // GoogleTest appends this to the test's name, and accepts only
                             // letters, digits and underscores in it.
                             return info.param == SoundOutput::Device ? "NullDriver" : "Silent";
                         });

}  // namespace
