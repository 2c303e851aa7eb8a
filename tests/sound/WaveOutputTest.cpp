#include "platform/sound/SoundPlayer.h"

#include "tests/sound/TestSounds.h"
#include "tests/support/OpenAlDriver.h"
#include "tests/support/SoundSpans.h"
#include "tests/support/WaveCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Registered with CTest under ALSOFT_DRIVERS=wave: OpenAL Soft mixes at real-time pace into a file,
// which shows what a listener would hear, sample by sample.
constexpr const char* kWaveDriver = "wave";
constexpr float kSilence = 1.0f / 65536;
constexpr int64_t kTolerance = 44;  // 1 ms at 44.1 kHz

TEST(WaveOutput, TonesInARowAreSeparatedByExactlyTheGapAndPlayedOnce)
{
    if (!openAlDriverIs(kWaveDriver))
        GTEST_SKIP() << "needs ALSOFT_DRIVERS=" << kWaveDriver;

    const auto directory = std::filesystem::temp_directory_path() / ("vindrel-wave-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const auto output = directory / "out.wav";
    const auto config = directory / "alsoft.conf";
    // The game's period, 512 samples three times over.
    std::ofstream(config) << "[general]\nfrequency = 44100\nperiod_size = 512\nperiods = 3"
                          << "\nchannels = mono\nsample-type = float32\n[wave]\nfile = " << output.string() << "\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);

    const size_t toneSamples = 8812;
    const size_t otherToneSamples = 4410;
    {
        SoundPlayer player;
        ASSERT_TRUE(player.hasDevice());
        player.load(SoundId::Beep1, testSound::squareTone(toneSamples), std::chrono::milliseconds(200));
        player.load(SoundId::Beep2, testSound::squareTone(otherToneSamples), std::chrono::milliseconds(100));
        // A silent sound at the end keeps the device open until the driver has written the tones before:
        // it mixes a period after its time.
        player.load(SoundId::Beep3, std::nullopt, std::chrono::milliseconds(100));
        player.play(SoundId::Beep1);
        player.play(SoundId::Beep1);
        // Lets the source run dry, so that the next sound starts it afresh.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        player.play(SoundId::Beep2);
        player.play(SoundId::Beep3);
    }
    std::string why;
    const std::optional<CapturedAudio> captured = readCapturedAudio(output.string(), &why);
    std::filesystem::remove_all(directory);
    ASSERT_TRUE(captured) << why;
    // Every silent sample counts: the gap between two tones is measured to the sample.
    const std::vector<SoundSpan> runs = soundsIn(captured->samples, kSilence, 1);

    ASSERT_EQ(runs.size(), 3u) << "each sound once, none played again from an old queue";
    EXPECT_EQ(runs[0].last - runs[0].first, int64_t(toneSamples));
    EXPECT_EQ(runs[1].last - runs[1].first, int64_t(toneSamples));
    EXPECT_EQ(runs[2].last - runs[2].first, int64_t(otherToneSamples));
    const int64_t gap = runs[1].first - runs[0].last;
    RecordProperty("gapSamples", std::to_string(gap));
    EXPECT_NEAR(double(gap), 882.0, double(kTolerance));  // 20 ms at 44.1 kHz
}

}  // namespace
