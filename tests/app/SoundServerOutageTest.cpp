// The real window on OpenAL Soft's pulse driver while the private PulseAudio server stops answering,
// dies and comes back: the window always answers, the game keeps its pace silently, and the sound
// is heard again once the server is back. Each runs as its own CTest entry with ALSOFT_DRIVERS=pulse.
#include "AppTestSupport.h"

#include "PulseSinkTest.h"

#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

namespace {

using OutageClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The game's tones are far above this; the null sink's silence is at zero.
constexpr int kAudible = 2000;
constexpr int kOutageWaitMs = 15000;

class SoundServerOutage : public PulseSinkTest {
protected:
    SoundServerOutage() : PulseSinkTest("the CTest entries app_sound_server_*") {}

    // New 1 once nothing plays; true when its melody is heard at the sink.
    bool nextGameIsHeard(const RunningGame& running)
    {
        startGame1(running);
        const size_t before = recorder->sampleCount();
        EXPECT_TRUE(waitUntil([&] { return running.game().inGame() && !running.game().busy(); }, kOutageWaitMs));
        return waitUntil([&] { return recorder->loudSince(before, kAudible); }, kOutageWaitMs);
    }
};

// How long each lamp stayed lit, in milliseconds, from a log of lamp changes.
std::vector<double> litLengthsMs(const LampLog& log)
{
    std::vector<double> lengths;
    for (size_t i = 0; i + 1 < log.events.size(); ++i) {
        if (log.events[i].tone >= 0 && log.events[i + 1].tone < 0)
            lengths.push_back(double(log.events[i + 1].atNs - log.events[i].atNs) / 1e6);
    }
    return lengths;
}

void expectInvitationAtItsPace(const LampLog& log)
{
    std::ostringstream shown;
    for (const LampLog::Event& event : log.events)
        shown << event.tone << " at " << double(event.atNs) / 1e6 << " ms; ";
    SCOPED_TRACE("lamps shown: " + shown.str());
    std::vector<int> lit;
    for (int tone : log.tones())
        if (tone >= 0)
            lit.push_back(tone);
    EXPECT_EQ(lit, (std::vector<int>{0, 1, 2, 3}));
    // The four tones last 0.200, 0.205, 0.206 and 0.194 s; the window may show a change a little late.
    for (double ms : litLengthsMs(log)) {
        EXPECT_GE(ms, 194 - 25);
        EXPECT_LE(ms, 206 + 60);
    }
}

TEST_F(SoundServerOutage, AStoppedServerFreezesNothingAndIsHeardOnceItGoesOn)
{
    daemon->freeze();
    RunningGame running;
    LampLog invitation(running.frame()->board());
    running.waitForInvitation();
    running.waitWhileBusy();
    expectInvitationAtItsPace(invitation);

    // The window answers at once.
    QMenu* gameMenu = running.frame()->menuBar()->actions().constFirst()->menu();
    const auto pressed = OutageClock::now();
    QTest::keyClick(running.frame(), Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return gameMenu->isVisible(); }, kOutageWaitMs));
    EXPECT_LT(OutageClock::now() - pressed, milliseconds(100));
    gameMenu->close();

    // A game starts, and three seconds without a key end it.
    startGame1(running);
    ASSERT_TRUE(waitUntil([&] { return running.game().inGame() && !running.game().busy(); }, kOutageWaitMs));
    const auto playersTurn = OutageClock::now();
    ASSERT_TRUE(waitUntil([&] { return running.game().busy(); }, kOutageWaitMs))
        << "the time limit never ended the game";
    EXPECT_GE(OutageClock::now() - playersTurn, milliseconds(2900));
    running.waitWhileBusy(kOutageWaitMs);
    EXPECT_FALSE(running.game().inGame());

    daemon->thaw();
    EXPECT_TRUE(nextGameIsHeard(running));
}

TEST_F(SoundServerOutage, AServerRestartedWhileIdleIsHeardInTheNextGameWithOneLineEach)
{
    RunningGame running;
    running.waitForInvitation();
    running.waitWhileBusy();
    testing::internal::CaptureStderr();
    std::string why;
    ASSERT_TRUE(daemon->restart(&why)) << why;
    startRecording();
    // The device is tried again about once a second.
    waitUntil([] { return false; }, 1500);
    const bool heard = nextGameIsHeard(running);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(heard);
    std::istringstream lines(errors);
    int soundLines = 0;
    for (std::string line; std::getline(lines, line);)
        soundLines += line.find("sound") != std::string::npos || line.find("AL lib") != std::string::npos;
    EXPECT_LE(soundLines, 2) << errors;
    EXPECT_NE(errors.find("vindrel: the sound device is back\n"), std::string::npos) << errors;
}

TEST_F(SoundServerOutage, AServerKilledMidMelodyKeepsThePaceAndIsHeardOnceANewOneRuns)
{
    RunningGame running;
    LampLog invitation(running.frame()->board());
    running.waitForInvitation();
    // The invitation is the first melody: the server dies under its first tone.
    ASSERT_TRUE(waitUntil([&] { return running.frame()->board()->litLamp().has_value(); }, kOutageWaitMs));
    daemon->kill();
    running.waitWhileBusy(kOutageWaitMs);
    expectInvitationAtItsPace(invitation);

    std::string why;
    ASSERT_TRUE(daemon->restart(&why)) << why;
    startRecording();
    waitUntil([] { return false; }, 1500);
    EXPECT_TRUE(nextGameIsHeard(running));
}

}  // namespace
