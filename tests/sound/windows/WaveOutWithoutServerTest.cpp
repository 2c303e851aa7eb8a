// waveOut under Wine with no sound server at all: Wine's PulseAudio driver, chosen in the prefix, finds
// nothing to connect to. Opening gives no device (or one that says it is lost), and the player plays
// silently at the tones' own pace. Run by CTest as sound_waveout_without_server
// (with-private-pulse.sh --no-server).
#include "platform/sound/DeviceVoice.h"
#include "platform/sound/SoundPlayer.h"
#include "tests/sound/Eventually.h"

#include "GameTones.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

class WaveOutWithoutServer : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("VINDREL_NO_SOUND_SERVER"))
            GTEST_SKIP() << "runs as the CTest entry sound_waveout_without_server (with-private-pulse.sh --no-server)";
    }
};

TEST_F(WaveOutWithoutServer, OpeningGivesNoDeviceThatPlays)
{
    testing::internal::CaptureStderr();
    const std::unique_ptr<Voice> voice = deviceVoice::open({}, SoundClock::steady());
    const std::string said = testing::internal::GetCapturedStderr();
    if (voice)
        EXPECT_TRUE(eventually([&] { return voice->lost(); }));
    else
        EXPECT_EQ(said, "vindrel: no sound: no audio device can be opened\n");
}

TEST_F(WaveOutWithoutServer, PlaysSilentlyForTheTonesLength)
{
    std::string why;
    std::optional<PcmSound> tone = gameTones::read("BEEP1.wav", &why);
    ASSERT_TRUE(tone) << why;
    SoundPlayer player;
    EXPECT_FALSE(player.hasDevice());
    player.load(SoundId::Beep1, std::move(tone), std::chrono::milliseconds(200));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "play " << i);
        int starts = 0;
        int ends = 0;
        const auto called = Clock::now();
        player.play(
            SoundId::Beep1, {}, [&] { ++starts; }, [&] { ++ends; });
        const auto took = Clock::now() - called;
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(ends, 1);
        const auto length = std::chrono::microseconds(199818);  // 8812 samples at 44.1 kHz
        EXPECT_GE(took, length);
        EXPECT_LT(took, length + std::chrono::milliseconds(150));
    }
}

}  // namespace
