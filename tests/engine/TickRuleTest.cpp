/*
 * Checks when counted ticks make the game act by itself: in a game the 30th tick of waiting ends
 * it with one buzzer, and outside a game the 90th idle tick starts the invitation. Each limit is
 * approached to one tick short and then reached. With the Pending runner a started sequence stays
 * unplayed until runPending(), which lets a test look at the state in between.
 */
#include "GameTestSupport.h"

namespace {

struct TickCase {
    const char* name;
    bool inGame;
    int ticks;
    bool expectGameOver;
    bool expectInvitation;
};

TEST(TickRule, LimitsAtTheirBoundaries)
{
    const TickCase cases[] = {
        {"29 ticks in a game end nothing", true, 29, false, false},
        {"the 30th tick ends the game", true, 30, true, false},
        {"89 idle ticks start nothing", false, 89, false, false},
        {"the 90th idle tick starts the invitation", false, 90, false, true},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        if (c.inGame)
            rig.game.newGame1();
        rig.host.clearLog();
        // Switched only after newGame1(), so its replay is already over and the ticks count as the
        // player's time.
        rig.host.setRunner(FakeGameHost::Runner::Pending);

        rig.ticks(c.ticks);

        // Both limits hand a sequence to the host, so something pending is the sign that a limit
        // was reached.
        EXPECT_EQ(rig.host.hasPending(), c.expectGameOver || c.expectInvitation);
        EXPECT_EQ(rig.game.busy(), rig.host.hasPending());
        rig.host.runPending();
        const std::vector<std::string> log = rig.host.log();
        EXPECT_EQ(rig.host.buzzers(), c.expectGameOver ? 1 : 0);
        if (c.expectInvitation) {
            EXPECT_EQ(log, flashesOf({0, 1, 2, 3}));
        }
        if (!c.expectGameOver && !c.expectInvitation) {
            EXPECT_TRUE(log.empty());
        }
        EXPECT_EQ(rig.game.inGame(), c.inGame && !c.expectGameOver);
        // Only the 89-tick idle case expects a count here, 89: the invitation resets it and a game
        // holds it at 0.
        EXPECT_EQ(rig.game.idleTicks(), c.expectInvitation || c.inGame ? 0 : c.ticks);
        EXPECT_EQ(rig.game.waitTicks(), c.expectGameOver || !c.inGame ? 0 : c.ticks);
    }
}

TEST_F(EngineTest, TicksWhileASequencePlaysAreNotCounted)
{
    host.setRunner(FakeGameHost::Runner::Pending);
    game.startInvitation();
    ticks(200);
    EXPECT_EQ(game.idleTicks(), 0);
    host.runPending();

    // Had any of the 200 ticks counted, the invitation would come before the 90th tick from here.
    ticks(89);
    EXPECT_FALSE(host.hasPending());
    ticks(1);
    EXPECT_TRUE(host.hasPending());
    host.runPending();

    // During the replay the player's time does not run.
    game.newGame1();
    ticks(200);
    host.runPending();
    EXPECT_EQ(game.waitTicks(), 0);
    ticks(29);
    EXPECT_TRUE(game.inGame());
    EXPECT_FALSE(host.hasPending());
}

TEST_F(EngineTest, IdleCountStartsAgainAfterTheInvitation)
{
    for (int invitation = 1; invitation <= 3; ++invitation) {
        ticks(89);
        EXPECT_EQ(host.count("flash 0"), invitation - 1);
        ticks(1);
        EXPECT_EQ(host.count("flash 0"), invitation);
        EXPECT_EQ(game.idleTicks(), 0);
    }
}

TEST_F(EngineTest, ACorrectKeyGivesThePlayerThreeSecondsAgain)
{
    playUntilLength(GameMode::Game1, 3);
    ticks(29);
    pressCorrect();
    EXPECT_EQ(game.waitTicks(), 0);
    // 29 + 29 = 58 ticks pass without a buzzer only because the key between them set the count
    // back to 0.
    ticks(29);
    EXPECT_TRUE(game.inGame());
    EXPECT_EQ(host.buzzers(), 0);
    ticks(1);
    EXPECT_FALSE(game.inGame());
    EXPECT_EQ(host.buzzers(), 1);
}

TEST_F(EngineTest, TicksDuringAGameKeepTheIdleCountAtZero)
{
    ticks(89);
    game.newGame1();
    ticks(1);
    EXPECT_EQ(game.idleTicks(), 0);
    pressWrong();
    // Taken after the wrong key, because ending the game may start the worker too.
    const int startsAfterTheGame = host.startWorkerCalls();
    ticks(89);
    EXPECT_EQ(host.startWorkerCalls(), startsAfterTheGame);
    ticks(1);
    EXPECT_EQ(host.startWorkerCalls(), startsAfterTheGame + 1);
}

}  // namespace
