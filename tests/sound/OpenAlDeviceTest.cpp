#include "platform/sound/AlsoftConfig.h"
#include "platform/sound/OpenAlVoice.h"
#include "tests/sound/Eventually.h"
#include "tests/sound/SteppingClock.h"
#include "tests/sound/TestSounds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Copies the value at once, because a later setenv or unsetenv may invalidate getenv's pointer. An
// unset variable gives nullopt, an empty one an empty string.
std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Restores ALSOFT_CONF as it was when the test began.
class AlsoftConfTest : public testing::Test {
protected:
    ~AlsoftConfTest() override
    {
        if (saved_)
            setenv("ALSOFT_CONF", saved_->c_str(), 1);
        else
            unsetenv("ALSOFT_CONF");
    }

private:
    // Initialised while the fixture is constructed, before a test body changes the variable.
    std::optional<std::string> saved_ = variable("ALSOFT_CONF");
};

TEST_F(AlsoftConfTest, PointsOpenAlAtThePeriodForItsLifetimeOnly)
{
    unsetenv("ALSOFT_CONF");
    // Outlives the config, so that the path can still be looked up once the config is gone.
    std::string file;
    {
        AlsoftConfig config;
        file = variable("ALSOFT_CONF").value_or("");
        ASSERT_FALSE(file.empty());
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("period_size = 512\n"), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("periods = 3\n"), std::string::npos) << text.str();
    }
    EXPECT_FALSE(variable("ALSOFT_CONF").has_value());
    EXPECT_FALSE(std::ifstream(file).good()) << file << " is left behind";
}

TEST_F(AlsoftConfTest, LeavesTheUsersOwnFileAlone)
{
    setenv("ALSOFT_CONF", "/users/own.conf", 1);
    {
        AlsoftConfig config;
        EXPECT_EQ(variable("ALSOFT_CONF"), "/users/own.conf");
    }
    EXPECT_EQ(variable("ALSOFT_CONF"), "/users/own.conf");
}

TEST(OpenAlVoice, MixesInPeriodsOf512SamplesAndPausesEvenTheNullDriver)
{
    const auto voice = OpenAlVoice::open();
    ASSERT_NE(voice, nullptr) << "the tests run with ALSOFT_DRIVERS=null";
    // 44100 / 512 is about 86.13, and the whole part is expected.
    EXPECT_EQ(voice->mixesPerSecond(), 86) << "44100 / 512";
    EXPECT_TRUE(voice->pausesWhenIdle());
}

TEST(OpenAlVoice, PausesTheDeviceAfterARestAndResumesItForTheNextSound)
{
    const auto voice = OpenAlVoice::open(OpenAlVoice::IdlePause::OnAnyDriver);
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(voice->pausesWhenIdle());
    voice->load(0, testSound::squareTone(2205).samples);

    testSound::playToEnd(*voice);
    voice->rest();
    ASSERT_TRUE(eventually([&] { return voice->paused(); }));

    testSound::playToEnd(*voice);
    EXPECT_FALSE(voice->paused());
    voice->rest();
    EXPECT_TRUE(eventually([&] { return !voice->sourcePlaying(); })) << "a paused mixer never plays the queue out";
}

// What a device has mixed is still on its way to the listener for a while after its source stops (a
// sound server's latency): the device sleeps only once that has been heard out, however soon its rest
// is over. Paused earlier, it would play those samples after the next resume, in front of the next tone.
TEST(OpenAlVoice, SleepsOnlyOnceWhatItPlayedHasBeenHeardOut)
{
    SteppingClock clock;
    const auto voice = OpenAlVoice::open(OpenAlVoice::IdlePause::OnAnyDriver, {}, clock);
    ASSERT_NE(voice, nullptr);
    voice->load(0, testSound::squareTone(44100).samples);  // 1 s

    voice->enqueue(0);
    voice->rest();  // at once: the rest is over long before the sound
    // The null driver mixes in real time, whatever the test's clock says.
    ASSERT_TRUE(eventually([&] { return !voice->sourcePlaying(); })) << "the source never played its queue out";

    clock.advance(std::chrono::milliseconds(1100));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_FALSE(voice->paused()) << "a tenth of a second after the sound and its gap were mixed";
    clock.advance(std::chrono::milliseconds(300));
    EXPECT_TRUE(eventually([&] { return voice->paused(); }));
}

}  // namespace
