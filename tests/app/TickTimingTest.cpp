#include "AppTestSupport.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The window wakes only when a tick can matter; these check that what the
// player sees still comes on the tick. Moments are seen by polling the game
// every millisecond or so, which can only make a moment seen late: an end seen
// late shortens the measured time by up to the lower bounds' slack, and the
// upper bounds leave room for a loaded machine's lateness, less than a tick,
// so that a window that sleeps a tick too long is caught.
constexpr double kPollSlack = 0.05;
constexpr double kLateness = 0.08;

double secondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void choose(const RunningGame& running, GameCommand command)
{
    QAction* action = running.frame()->commandAction(int(command));
    action->setEnabled(true);
    action->trigger();
}

// The start-up invitation has played; returns when it ended.
Clock::time_point afterTheStartupInvitation(const RunningGame& running)
{
    EXPECT_TRUE(waitUntil([&] { return running.game().busy(); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return !running.game().busy(); }, 10000));
    return Clock::now();
}

struct InvitationCase {
    const char* name;
    bool againWithoutMelody;
    double seconds;
};

TEST(TickTiming, TheInvitationComesNineSecondsAfterTheIdleCountStarts)
{
    const InvitationCase cases[] = {
        {"after the last invitation ended", false, 9.0},
        // The buzzer holds up the window for 2.4 s: of the ticks it misses one
        // still comes, so 89 more follow it.
        {"after Again's buzzer, with no melody", true, 8.9},
    };
    for (const InvitationCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunningGame running;
        Clock::time_point idleFrom = afterTheStartupInvitation(running);
        if (c.againWithoutMelody) {
            choose(running, GameCommand::Again);
            idleFrom = Clock::now();
            ASSERT_FALSE(running.game().busy());
        }
        ASSERT_TRUE(waitUntil([&] { return running.game().busy(); }, 15000));
        const double waited = secondsSince(idleFrom);
        EXPECT_GE(waited, c.seconds - kPollSlack);
        EXPECT_LE(waited, c.seconds + kLateness);
    }
}

struct TimeLimitCase {
    const char* name;
    bool afterACorrectKey;
    double lowerBound;  // a key's moment is known exactly; a replay's end is seen by polling
};

TEST(TickTiming, TheTimeLimitEndsAGameThreeSecondsAfterThePlayersTimeBegins)
{
    const TimeLimitCase cases[] = {
        {"from the end of the replay", false, 3.0 - kPollSlack},
        {"from a correct key", true, 2.99},
    };
    for (const TimeLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunningGame running;
        Game& game = running.game();
        // No new best result, so no dialog, ends these games.
        ASSERT_NE(running.app->records().writeRecord(GameMode::Game1, QStringLiteral("Pepa"), 50).outcome(),
                  RecordWriteOutcome::Failed);
        afterTheStartupInvitation(running);
        running.type('q');  // New 1
        ASSERT_TRUE(waitUntil([&] { return !game.busy(); }, 10000));
        if (c.afterACorrectKey) {
            // A melody of two tones, so that its first tone leaves the player's turn going.
            running.type(keyOf(game.tone(0)));
            ASSERT_TRUE(waitUntil([&] { return !game.busy(); }, 10000));
            ASSERT_EQ(game.length(), 2);
            running.type(keyOf(game.tone(0)));
            ASSERT_EQ(game.pos(), 1);
        }
        const Clock::time_point timeBegan = Clock::now();
        ASSERT_TRUE(waitUntil([&] { return game.busy(); }, 10000));
        const double waited = secondsSince(timeBegan);
        EXPECT_GE(waited, c.lowerBound);
        EXPECT_LE(waited, 3.0 + kLateness);
        EXPECT_EQ(game.pos(), c.afterACorrectKey ? 1 : 0) << "ended by the time, not by a key";
        running.waitWhileBusy(20000);
        EXPECT_FALSE(game.inGame());
    }
}

TEST(TickTiming, IdleTicksGoOnBehindTheBestResultsOpenedFromTheMenu)
{
    RunningGame running;
    const Clock::time_point idleFrom = afterTheStartupInvitation(running);
    double invitedAfter = 0;
    bool dialogOpen = false;
    DialogScript script({[&](QDialog* dialog) {
        if (waitUntil([&] { return running.game().busy(); }, 15000))
            invitedAfter = secondsSince(idleFrom);
        dialogOpen = activeDialog() == dialog && dialog->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
    }});
    QTimer::singleShot(0, [&] { choose(running, GameCommand::BestResults); });
    ASSERT_TRUE(waitUntil([&] { return script.finished(); }, 20000));
    EXPECT_TRUE(dialogOpen);
    EXPECT_GE(invitedAfter, 9.0 - kPollSlack);
    EXPECT_LE(invitedAfter, 9.0 + kLateness);
}

}  // namespace
