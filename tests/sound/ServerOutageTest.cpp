// The player on OpenAL Soft's pulse driver while its sound server stops answering, dies and comes
// back: a play never waits for the server, keeps the sound's length silently meanwhile, and the sound
// is heard again once the server is back. Run by CTest as sound_server_outage (ALSOFT_DRIVERS=pulse).
#include "platform/sound/SoundPlayer.h"
#include "tests/sound/Eventually.h"
#include "tests/sound/TestSounds.h"

#include "PulseSinkTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr size_t kOutageToneSamples = 8820;  // 200 ms
constexpr milliseconds kToneLength{200};
// What a play may add to its sound: a moment, never a server's round trip or time-out.
constexpr milliseconds kMoment{100};
// A square tone is far above this level; the null sink's silence is at zero.
constexpr int kHeardLevel = 2000;

struct TimedOutagePlay {
    Clock::duration took;
    int starts = 0;
    int ends = 0;
};

TimedOutagePlay playTimed(SoundPlayer& player)
{
    TimedOutagePlay timed;
    const auto called = Clock::now();
    player.play(
        SoundId::Beep1, {}, [&] { ++timed.starts; }, [&] { ++timed.ends; });
    timed.took = Clock::now() - called;
    return timed;
}

void expectPaced(const TimedOutagePlay& play)
{
    EXPECT_EQ(play.starts, 1);
    EXPECT_EQ(play.ends, 1);
    EXPECT_GE(play.took, kToneLength - milliseconds(1));
    EXPECT_LT(play.took, kToneLength + kMoment) << "the play waited for the server";
}

class ServerOutage : public PulseSinkTest {
protected:
    ServerOutage() : PulseSinkTest("the CTest entry sound_server_outage") {}

    std::unique_ptr<SoundPlayer> newPlayer()
    {
        auto player = std::make_unique<SoundPlayer>();
        player->load(SoundId::Beep1, testSound::squareTone(kOutageToneSamples), kToneLength);
        return player;
    }

    // Plays until a tone is heard at the sink; a sink that has just started takes a while.
    bool heardAgain(SoundPlayer& player)
    {
        return eventually([&] {
            const size_t before = recorder->sampleCount();
            playTimed(player);
            return eventually([&] { return recorder->sampleCount() > before + 2 * kOutageToneSamples; }) &&
                   recorder->loudSince(before, kHeardLevel);
        });
    }
};

TEST_F(ServerOutage, AStoppedServerHoldsUpNeitherPlaysNorTheClosing)
{
    daemon->freeze();
    const auto created = Clock::now();
    auto player = newPlayer();
    EXPECT_LT(Clock::now() - created, kMoment);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "play " << i);
        expectPaced(playTimed(*player));
    }
    const auto closing = Clock::now();
    player.reset();
    EXPECT_LT(Clock::now() - closing, milliseconds(500)) << "the closing waited for the device's opening";
}

TEST_F(ServerOutage, AStoppedServerIsHeardOnceItGoesOn)
{
    daemon->freeze();
    auto player = newPlayer();
    expectPaced(playTimed(*player));
    daemon->thaw();
    EXPECT_TRUE(eventually([&] { return player->hasDevice(); })) << "the device never opened";
    EXPECT_TRUE(heardAgain(*player));
}

// A desktop restarts its sound server after an update or a crash.
TEST_F(ServerOutage, ARestartedServerIsHeardAgainWithOneLineForTheLossAndOneForTheReturn)
{
    auto player = newPlayer();
    ASSERT_TRUE(heardAgain(*player)) << "never heard before the restart";
    testing::internal::CaptureStderr();

    // Killed in the middle of a sound: the sound keeps its length.
    std::jthread killer([&] {
        std::this_thread::sleep_for(milliseconds(80));
        daemon->kill();
    });
    expectPaced(playTimed(*player));
    killer.join();
    expectPaced(playTimed(*player));

    // Away until a try to open it again has failed. (How often it is tried, on its own or when a
    // sound asks, is the device keeper's rule, checked on a clock that steps.)
    EXPECT_TRUE(eventually([&] { return !player->hasDevice(); })) << "a device opened with the server gone";
    std::string why;
    ASSERT_TRUE(daemon->restart(&why)) << why;
    startRecording();
    EXPECT_TRUE(heardAgain(*player)) << "never heard after the return";

    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vindrel: the sound device was lost; the game goes on silently until it is back\n"
              "vindrel: the sound device is back\n");
}

}  // namespace
