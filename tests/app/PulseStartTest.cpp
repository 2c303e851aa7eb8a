// The real window on OpenAL Soft's pulse driver, against a private PulseAudio server: a game
// started right after the start-up invitation must play its melody, although the device goes to
// sleep in the middle of the 800 ms lead-in and has to wake for the first tone.
#include "AppTestSupport.h"

#include "PulseDaemon.h"
#include "OpenAlDriver.h"

#include <cstdlib>
#include <string>

namespace {

// Thirty fresh starts, in three rounds of ten that each have a server of their own,
// so that the rounds can run side by side.
constexpr int kRounds = 3;
constexpr int kFreshStarts = 10;
// Generous: the invitation and the lead-in take about 1.7 s together.
constexpr int kGenerousMs = 10000;

class PulseServer : public testing::TestWithParam<int> {};

TEST_P(PulseServer, EveryGameStartedAfterTheInvitationPlaysItsMelody)
{
    if (!openAlDriverIs("pulse"))
        GTEST_SKIP() << "runs as the CTest entries app_game_starts_on_pulse_<round> (ALSOFT_DRIVERS=pulse)";
    std::string why;
    const auto daemon = PulseDaemon::start(&why);
    if (!daemon)
        GTEST_SKIP() << why;
    daemon->useInThisProcess();

    int played = 0;
    for (int start = 1; start <= kFreshStarts; ++start) {
        SCOPED_TRACE(testing::Message() << "fresh start " << start);
        auto running = std::make_unique<RunningGame>();
        Game& game = running->game();
        BoardView* board = running->frame()->board();
        ASSERT_TRUE(waitUntil([&] { return game.busy(); }, kGenerousMs)) << "no start-up invitation";
        ASSERT_TRUE(waitUntil([&] { return !game.busy(); }, kGenerousMs)) << "the invitation never ended";

        // The invitation's last tone has just ended: the device falls asleep during the lead-in.
        running->type('r');
        ASSERT_TRUE(game.inGame());
        const bool lit = waitUntil([&] { return board->litLamp() == game.tone(0); }, kGenerousMs);
        const bool playersTurn = lit && waitUntil([&] { return !game.busy(); }, kGenerousMs);
        if (!lit || !playersTurn) {
            // A worker stuck in the sound device cannot be joined; leave it rather than hang here.
            running.release();
            FAIL() << (lit ? "the melody never ended" : "the first tone's lamp never lit") << " after " << played
                   << " good starts";
        }
        ++played;
    }
    EXPECT_EQ(played, kFreshStarts);
}

INSTANTIATE_TEST_SUITE_P(Round, PulseServer, testing::Range(1, kRounds + 1), testing::PrintToStringParamName());

}  // namespace
