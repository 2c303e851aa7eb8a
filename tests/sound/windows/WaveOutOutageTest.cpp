// The player on waveOut under Wine while its sound server dies and comes back: plays keep their
// length meanwhile, the device is reported lost once, and the sound is heard again within a few
// seconds of the server's return. Run by CTest as sound_waveout_outage (with-private-pulse.sh, which
// kills and restarts the server when asked).
#include "platform/sound/SoundPlayer.h"
#include "tests/sound/Eventually.h"

#include "GameTones.h"
#include "ServerControl.h"
#include "SinkRecording.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// BEEP1: 8812 samples at 44.1 kHz.
constexpr auto kToneLength = std::chrono::microseconds(199818);
// What a play may add to its sound: a moment, never a server's round trip or time-out.
constexpr milliseconds kMoment{100};
// The game's tones are far above this level; the null sink's silence is at zero.
constexpr int kHeardLevel = 2000;
// A restarted server is used again within this (the player tries about once a second).
constexpr std::chrono::seconds kBackWithin{5};

class WaveOutOutage : public testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("VINDREL_SINK_RECORDING");
        if (!path || !ServerControl::available())
            GTEST_SKIP() << "runs as the CTest entry sound_waveout_outage (with-private-pulse.sh)";
        std::string why;
        recording = SinkRecording::open(windowsPath(path), &why);
        ASSERT_NE(recording, nullptr) << why;
        std::optional<PcmSound> tone = gameTones::read("BEEP1.wav", &why);
        ASSERT_TRUE(tone) << why;
        player = std::make_unique<SoundPlayer>();
        player->load(SoundId::Beep1, std::move(tone), milliseconds(200));
    }

    // Plays once and expects the play to take the tone's length, no more than a moment beyond.
    void playPaced()
    {
        int starts = 0;
        int ends = 0;
        const auto called = Clock::now();
        player->play(
            SoundId::Beep1, {}, [&] { ++starts; }, [&] { ++ends; });
        const auto took = Clock::now() - called;
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(ends, 1);
        EXPECT_GE(took, kToneLength);
        EXPECT_LT(took, kToneLength + kMoment) << "the play waited for the sound server";
    }

    // Whether the tone played now is heard at the sink.
    bool heard()
    {
        const size_t before = recording->sampleCount();
        playPaced();
        // 400 ms of the sink after the call: the tone and more.
        return eventually([&] { return recording->sampleCount() > before + 17640; }) &&
               recording->loudSince(before, kHeardLevel);
    }

    std::unique_ptr<SinkRecording> recording;
    std::unique_ptr<SoundPlayer> player;
};

TEST_F(WaveOutOutage, AKilledServerIsLostOnceAndTheRestartedOneIsUsedAgain)
{
    // A play waits for a device only a moment; the first one here waits for the opening to be over.
    ASSERT_TRUE(player->hasDevice()) << "no device through the private server";
    ASSERT_TRUE(heard()) << "never heard before the server was killed";
    testing::internal::CaptureStderr();

    // Killed in the middle of a tone: the tone keeps its length, and so does the next one.
    std::string why;
    bool killed = false;
    std::jthread killer([&] {
        std::this_thread::sleep_for(milliseconds(80));
        killed = ServerControl::killServer(&why);
    });
    playPaced();
    killer.join();
    ASSERT_TRUE(killed) << why;
    playPaced();
    // Away until a try to open it again has failed.
    ASSERT_TRUE(eventually([&] { return !player->hasDevice(); })) << "a device opened with the server gone";
    ASSERT_TRUE(ServerControl::startServer(&why)) << why;
    const auto back = Clock::now();
    const bool heardAgain = eventually([&] { return heard() || Clock::now() - back > kBackWithin; }) &&
                            Clock::now() - back <= kBackWithin;
    const auto after = std::chrono::duration_cast<milliseconds>(Clock::now() - back);
    EXPECT_TRUE(heardAgain) << "not heard within " << kBackWithin.count() << " s of the server's return";
    std::cout << "heard again " << after.count() << " ms after the server's return\n";

    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vindrel: the sound device was lost; the game goes on silently until it is back\n"
              "vindrel: the sound device is back\n");
}

}  // namespace
