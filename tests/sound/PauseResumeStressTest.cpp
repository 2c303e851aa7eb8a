// Plays separated by gaps around the moment the idle device is paused, on OpenAL Soft's pulse driver
// (against a private PulseAudio server whose sink is recorded) and on its null driver. Run by CTest
// once per driver, since OpenAL Soft chooses its driver once per process.
#include "platform/sound/OpenAlVoice.h"
#include "platform/sound/SampleTime.h"
#include "tests/sound/Eventually.h"
#include "tests/support/HeardTones.h"
#include "tests/sound/TestSounds.h"

#include "PulseDaemon.h"
#include "SinkRecorder.h"
#include "OpenAlDriver.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr size_t kToneSamples = 8820;
constexpr milliseconds kStressToneLength{200};  // 8820 samples at 44.1 kHz
// The tone's first 10 ms: heard whole once per play, never twice.
constexpr size_t kOpeningSamples = 441;
constexpr int kPlays = 33;
// Around the 300 ms after which a resting device is paused.
constexpr int kShortestGapMs = 250;
constexpr int kGapSpreadMs = 101;
// Generous: catches a play that hangs, not a slow machine.
constexpr milliseconds kLateBound{150};
// In a recording, silences shorter than 150 ms (the gap behind each sound; a dropout, which on a
// machine busy with other test runs has reached 50 ms and more while the server's client waited for
// a core) do not end a sound; the gaps of 250 ms and more between the plays do.
constexpr int64_t kBridge = 6615;

// As a synchronous play does it: to the sound's end, then a rest. Returns how long the sound took.
Clock::duration play(Voice& voice)
{
    const auto took = testSound::playToEnd(voice);
    voice.rest();
    return took;
}

// On the pulse driver: the private server, and a recording of what its sink plays.
struct PulseSide {
    std::unique_ptr<PulseDaemon> daemon;
    std::unique_ptr<SinkRecorder> recorder;
};

class PauseResumeStress : public testing::Test {
protected:
    void SetUp() override
    {
        name = openAlDrivers();
        if (name != "pulse" && name != "null")
            GTEST_SKIP() << "runs as the CTest entries sound_pause_stress_pulse and sound_pause_stress_null";
        if (name == "pulse") {
            std::string why;
            pulse.daemon = PulseDaemon::start(&why);
            if (!pulse.daemon)
                GTEST_SKIP() << why;
            pulse.daemon->useInThisProcess();
            pulse.recorder = SinkRecorder::start(pulse.daemon->serverAddress(), PulseDaemon::monitorSourceName(), &why);
            ASSERT_NE(pulse.recorder, nullptr) << why;
        }
        voice = OpenAlVoice::open(OpenAlVoice::IdlePause::OnAnyDriver);
        ASSERT_NE(voice, nullptr) << "no " << name << " device";
        ASSERT_TRUE(voice->pausesWhenIdle());
        voice->load(0, tone);
        // A sink that has just started takes a while to play its first stream; that is not what is tested.
        ASSERT_TRUE(eventually([&] {
            play(*voice);
            return eventually([&] { return !voice->sourcePlaying(); }) && !voice->stalled();
        })) << "the device never played in time";
        recordedBefore = pulse.recorder ? recordingSoFar().size() : 0;
    }

    // The recording up to the end of the sounds played so far, with the sink's latency to spare.
    std::vector<int16_t> recordingSoFar() const
    {
        const size_t now = pulse.recorder->sampleCount();
        EXPECT_TRUE(eventually([&] { return pulse.recorder->sampleCount() >= now + 8820; }));  // 200 ms at 44.1 kHz
        return pulse.recorder->samples();
    }

    void TearDown() override
    {
        voice.reset();
        if (pulse.daemon)
            ::kill(pulse.daemon->pid(), SIGCONT);
    }

    // Every sample of it is told from silence and from the tone's other samples.
    const std::vector<int16_t> tone = heard::markedTone(kToneSamples);
    std::string name;
    PulseSide pulse;
    size_t recordedBefore = 0;
    std::unique_ptr<OpenAlVoice> voice;
};

TEST_F(PauseResumeStress, EveryPlayAfterAGapAroundThePauseIsHeard)
{
    int pausedBefore = 0;
    for (int i = 0; i < kPlays; ++i) {
        const int gapMs = kShortestGapMs + (i * 37) % kGapSpreadMs;
        SCOPED_TRACE(testing::Message() << "play " << i << " after a gap of " << gapMs << " ms");
        std::this_thread::sleep_for(milliseconds(gapMs));
        pausedBefore += voice->paused() ? 1 : 0;
        const auto took = play(*voice);
        EXPECT_GE(took, kStressToneLength);
        EXPECT_LT(took, kStressToneLength + kLateBound);
        // A paused or stuck device leaves the source with samples to play.
        EXPECT_TRUE(eventually([&] { return !voice->sourcePlaying(); })) << "the device did not play the sound";
        EXPECT_FALSE(voice->stalled());
    }
    EXPECT_GT(pausedBefore, 0) << "no play came after a pause";
    EXPECT_LT(pausedBefore, kPlays) << "no play came before the pause";

    if (pulse.recorder) {
        std::vector<int16_t> recorded = recordingSoFar();
        recorded.erase(recorded.begin(), recorded.begin() + ptrdiff_t(recordedBefore));
        // Each sound at the sink is the tone, sample for sample: its first sample heard once, at the
        // sound's start, and its last one 8820 samples later; no sample of it repeated or moved. The
        // one thing forgiven is a dropout, the server's client late on a busy machine, which the sink
        // fills with silence in place.
        EXPECT_EQ(heard::openingsIn(recorded, tone, kOpeningSamples).size(), size_t(kPlays))
            << "each play's opening is heard once";
        const auto sounds = soundsIn(recorded, heard::kLoud, kBridge);
        ASSERT_EQ(sounds.size(), size_t(kPlays)) << "every play is heard, once";
        for (const SoundSpan& sound : sounds) {
            SCOPED_TRACE(testing::Message() << "sound heard at sample " << sound.first << ", " << sound.loud
                                            << " loud samples over " << (sound.last - sound.first));
            const heard::Placement placement = heard::place(recorded, sound.first, sound.last, tone);
            ASSERT_TRUE(placement.placed) << "every sample is the tone's, in its place";
            EXPECT_EQ(placement.origin, sound.first) << "the tone's first sample starts the sound";
            EXPECT_EQ(sound.last - sound.first, 8820) << "as long as the tone";
            EXPECT_GE(placement.heard, 8820 / 2) << "a dropout costs a few milliseconds, never most of the tone";
        }
    }
}

// Stopped with SIGSTOP, the server takes no samples and answers nothing: a pause or resume of the
// device then blocks inside OpenAL Soft until it goes on.
TEST_F(PauseResumeStress, AServerThatStopsAnsweringCostsOneLinePerEpisodeAndNoTime)
{
    if (!pulse.daemon)
        GTEST_SKIP() << "needs the pulse driver";
    struct Episode {
        const char* name;
        std::vector<int> gapsMs;  // before each play while the server is stopped
    };
    const Episode episodes[] = {
        {"mid-melody", {0, 0, 0}},
        {"across the idle pause", {350, 0, 400}},
    };
    testing::internal::CaptureStderr();
    for (const Episode& episode : episodes) {
        SCOPED_TRACE(episode.name);
        ASSERT_EQ(::kill(pulse.daemon->pid(), SIGSTOP), 0);
        for (const int gapMs : episode.gapsMs) {
            std::this_thread::sleep_for(milliseconds(gapMs));
            const auto took = play(*voice);
            EXPECT_GE(took, kStressToneLength);
            EXPECT_LT(took, kStressToneLength + kLateBound) << "the play waited for the server";
        }
        EXPECT_TRUE(voice->stalled());
        ASSERT_EQ(::kill(pulse.daemon->pid(), SIGCONT), 0);

        // The next sound tries the device again, and is played.
        play(*voice);
        EXPECT_TRUE(eventually([&] { return !voice->sourcePlaying(); })) << "the device did not play again";
        EXPECT_FALSE(voice->stalled());
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "vindrel: the sound device has stopped playing; the game goes on silently\n"
                      "vindrel: the sound device has stopped playing; the game goes on silently\n");
}

}  // namespace
