/*
 * Runs the engine's sequences on a real worker while the test thread plays the part of the user
 * interface. The test thread presses keys only once busy has fallen; until then it sends ticks,
 * opens the menu and applies the menu changes the worker has queued. One test plays full games in
 * both modes, the other requests a stop while the name dialog is open.
 */
#include "GameTestSupport.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::chrono::seconds kWaitLimit{20};
constexpr int kMenuEvery = 64;

class RealThreadTest : public EngineTest {
protected:
    RealThreadTest() { host.setRunner(FakeGameHost::Runner::Thread); }

    // The user-interface thread's side while a worker plays: ticks arrive and
    // the menu may be opened; both must leave the worker's data alone.
    bool waitUntilIdle()
    {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        for (int spin = 0; game.busy(); ++spin) {
            // If busy falls just after the loop's check, this tick counts for the player, but only
            // one can per wait, far below the limit of 30.
            game.onTick();
            if (spin % kMenuEvery == 0)
                game.updateMenu();
            host.deliverQueuedMenuChanges();
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        // Picks up changes queued after the last pass of the loop and before busy fell.
        host.deliverQueuedMenuChanges();
        return true;
    }

    // Repeats the melody key by key as the player would, waiting out each replay.
    void playRounds(int rounds)
    {
        for (int round = 0; round < rounds; ++round) {
            ASSERT_TRUE(waitUntilIdle());
            repeatMelody(static_cast<Tone>(round % 4));
        }
        ASSERT_TRUE(waitUntilIdle());
    }
};

TEST_F(RealThreadTest, SequencesOnAWorkerHandTheGameBackCleanly)
{
    game.updateMenu();
    game.startInvitation();
    ASSERT_TRUE(waitUntilIdle());

    for (const GameMode mode : {GameMode::Game1, GameMode::Game2}) {
        SCOPED_TRACE(mode == GameMode::Game1 ? "Game 1" : "Game 2");
        game.onChar(mode == GameMode::Game1 ? U'q' : U'c');
        playRounds(6);
        EXPECT_TRUE(game.inGame());
        const int length = game.length();

        pressWrong();
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_FALSE(game.inGame());
        EXPECT_EQ(host.best(mode), length - 1);

        // The next commands start right after `busy` falls.
        game.last();
        ASSERT_TRUE(waitUntilIdle());
        game.again();
        playRounds(2);
        EXPECT_TRUE(game.inGame());
        pressWrong();
        ASSERT_TRUE(waitUntilIdle());
    }
    host.joinWorker();
    // One for each mode. Six rounds set the best at 6 and 12, and the game after Again is lost
    // with only 2 and 4.
    EXPECT_EQ(host.count("bestResultsDialog"), 2);
    EXPECT_EQ(host.menuItem(GameCommand::Again), true);
    EXPECT_EQ(host.blockingCallsAfterStop(), 0);
}

TEST_F(RealThreadTest, ClosingDuringTheNameDialogStoresTheResultAndEndsTheWorker)
{
    host.setDialogsWaitForStop(true);
    host.setTypedName("Zavřeno");
    game.newGame1();
    playRounds(4);
    pressWrong();
    // The stop must come while the dialog is open; an earlier one would end the sequence before
    // the name is asked.
    ASSERT_TRUE(host.waitForEvent("newRecordDialog 0"));
    EXPECT_TRUE(game.busy());

    host.requestStop();
    host.joinWorker();

    EXPECT_FALSE(game.busy());
    EXPECT_FALSE(game.inGame());
    // Four rounds grow the melody from one tone to five, which scores 4.
    EXPECT_EQ(host.best(GameMode::Game1), 4);
    EXPECT_EQ(host.holder(GameMode::Game1), "Zavřeno");
    EXPECT_EQ(host.count("bestResultsDialog"), 0);
    EXPECT_EQ(host.log().back(), "menu 32773 on");
}

}  // namespace
