#include "platform/sound/SoundPlayer.h"

#include "tests/sound/TestSounds.h"
#include "OpenAlDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Registered with CTest under a driver list that names no driver, so no device can be opened.
constexpr const char* kNoSuchDriver = "vindrel-no-such-driver";

TEST(MissingDevice, PlaysSilentlyForTheSoundsLength)
{
    if (!openAlDriverIs(kNoSuchDriver))
        GTEST_SKIP() << "needs ALSOFT_DRIVERS=" << kNoSuchDriver;

    SoundPlayer player;
    EXPECT_FALSE(player.hasDevice());
    const PcmSound tone = testSound::squareTone(8812);
    player.load(SoundId::Beep1, tone, std::chrono::milliseconds(200));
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

}  // namespace
