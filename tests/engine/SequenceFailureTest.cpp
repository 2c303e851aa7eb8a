/*
 * Checks that the game stays usable when its sequences cannot run or are cut short. In the first
 * test no worker can start, so the game must lower busy and settle its state without the sequence.
 * In the others a sequence waits as pending, a stop is armed for its n-th blocking call, and the
 * sequence then runs on the test thread. A stop must prevent further blocking calls, yet still
 * bring the flags, the menu and a result already asked for to their final state.
 */
#include "GameTestSupport.h"

#include <algorithm>
#include <functional>

namespace {

using Runner = FakeGameHost::Runner;

// Reads, writes and menu changes are left out, because they may still follow a stop.
bool isBlocking(const std::string& event)
{
    for (const char* prefix : {"flash", "buzzer", "sleep", "newRecordDialog", "bestResultsDialog"}) {
        if (event.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

struct StartFailureCase {
    const char* name;
    std::function<void(GameRig&)> before;  // runs with working workers
    std::function<void(GameRig&)> action;  // runs when no worker can start
    bool inGameAfter;
};

TEST(WorkerStartFailure, BusyIsLoweredAndTheGameGoesOn)
{
    const auto nothing = [](GameRig&) {};
    const auto loseAGame = [](GameRig& r) {
        r.playUntilLength(GameMode::Game2, 3);
        r.pressWrong();
    };
    const StartFailureCase cases[] = {
        {"the invitation at start-up", nothing, [](GameRig& r) { r.game.startInvitation(); }, false},
        {"the invitation after 90 idle ticks", nothing, [](GameRig& r) { r.ticks(90); }, false},
        {"Last after a game", loseAGame, [](GameRig& r) { r.game.last(); }, false},
        {"New 1: the player's turn starts unheard", nothing, [](GameRig& r) { r.game.newGame1(); }, true},
        {"a game over ends the game without its sequence", [](GameRig& r) { r.playUntilLength(GameMode::Game1, 3); },
         [](GameRig& r) { r.pressWrong(); }, false},
        {"the time limit with no worker at all", nothing,
         [](GameRig& r) {
             r.game.newGame1();
             r.ticks(30);
         },
         false},
    };
    for (const StartFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        c.before(rig);
        rig.host.setRunner(Runner::Failing);
        // With a best of -1 even a score of 0 would be a record in Game 1, so a game over that did
        // run there would show up as a write.
        rig.host.setBest(GameMode::Game1, -1);
        rig.host.clearLog();
        // Taken as a baseline because the preparation may already have lost a game, with its
        // buzzer and its record.
        const int buzzers = rig.host.buzzers();
        const int writes = rig.host.writes();

        c.action(rig);

        EXPECT_FALSE(rig.game.busy());
        EXPECT_EQ(rig.game.inGame(), c.inGameAfter);
        EXPECT_EQ(rig.host.buzzers(), buzzers);
        EXPECT_EQ(rig.host.writes(), writes);
        // Without a melody no game was played, as with the two invitations, and the menu may never
        // have been set.
        if (!c.inGameAfter && rig.game.length() != 0) {
            EXPECT_EQ(rig.host.menuItem(GameCommand::New1), true);
            EXPECT_EQ(rig.host.menuItem(GameCommand::Again), true);
        }
        // Once threads can be started again, everything works as before.
        rig.host.setRunner(Runner::Inline);
        // Only the New 1 case still has a game running. Thirty ticks use up its time limit, so its
        // game over plays inline before the log is cleared.
        if (rig.game.inGame())
            rig.ticks(30);
        rig.host.clearLog();
        rig.game.newGame1();
        EXPECT_EQ(rig.host.log().at(0), "sleep 800");
        EXPECT_FALSE(rig.game.busy());
        EXPECT_TRUE(rig.game.inGame());
    }
}

// The number blockingCalls is the count for an uninterrupted run, so the test can cut the sequence
// after each one in turn.
struct StopCase {
    const char* name;
    std::function<void(GameRig&)> leavePending;
    int blockingCalls;
    bool gameOver;
};

TEST(StopRequest, EverySequenceStopsAtOnceAndLowersItsFlags)
{
    // The third correct key completes the melody under the pending runner, so the waiting replay
    // has a pause and four flashes: 1 + 4.
    const auto replayInAGame = [](GameRig& r) {
        r.playUntilLength(GameMode::Game1, 3);
        r.pressCorrect();
        r.pressCorrect();
        r.host.setRunner(Runner::Pending);
        r.pressCorrect();
    };
    const auto lastAfterAGame = [](GameRig& r) {
        r.playUntilLength(GameMode::Game2, 3);
        r.pressWrong();
        r.host.setRunner(Runner::Pending);
        r.game.last();
    };
    // The loss at three tones scores 2. A best of 0 is beaten, giving buzzer, pause, two dialogs
    // and eight flashes, 12 calls; a best of 2 is only equalled, so the dialogs drop out and 10
    // remain.
    const auto lose = [](int best) {
        return [best](GameRig& r) {
            r.host.setBest(GameMode::Game1, best);
            r.playUntilLength(GameMode::Game1, 3);
            r.host.setRunner(Runner::Pending);
            r.pressWrong();
        };
    };
    const StopCase cases[] = {
        {"the invitation",
         [](GameRig& r) {
             r.host.setRunner(Runner::Pending);
             r.game.startInvitation();
         },
         4, false},
        {"the replay of a growing melody", replayInAGame, 1 + 4, false},
        {"Last after a game", lastAfterAGame, 1 + 3, false},
        {"a game over with a new best", lose(0), 4 + 8, true},
        {"a game over without a new best", lose(2), 2 + 8, true},
    };
    for (const StopCase& c : cases) {
        for (int cut = 1; cut <= c.blockingCalls; ++cut) {
            SCOPED_TRACE(std::string(c.name) + ", stop after blocking call " + std::to_string(cut));
            GameRig rig;
            c.leavePending(rig);
            const bool inGameBefore = rig.game.inGame();
            ASSERT_TRUE(rig.host.hasPending());
            rig.host.clearLog();
            rig.host.stopAfterBlockingCalls(cut);

            rig.host.runPending();

            EXPECT_FALSE(rig.game.busy());
            // A game over ends the game even when the stop comes right after the buzzer, while a
            // stopped replay leaves the game on.
            EXPECT_EQ(rig.game.inGame(), inGameBefore && !c.gameOver);
            EXPECT_EQ(rig.host.blockingCallsAfterStop(), 0);
            const std::vector<std::string> log = rig.host.log();
            // Equality checks both sides: the sequence got as far as the cut and made no blocking
            // call after it.
            EXPECT_EQ(std::count_if(log.begin(), log.end(), isBlocking), cut);
            if (c.gameOver) {
                // A name already asked for keeps its score.
                const auto dialog = std::find(log.begin(), log.end(), "newRecordDialog 0");
                // With a new best the dialog is the third blocking call, so cuts 1 and 2 write
                // nothing and later cuts write once.
                if (dialog != log.end()) {
                    ASSERT_NE(dialog + 1, log.end());
                    EXPECT_EQ(dialog[1], "write 0 2");
                }
                EXPECT_EQ(rig.host.writes(), dialog != log.end() ? 1 : 0);
                EXPECT_EQ(rig.host.menuItem(GameCommand::New1), true);
                EXPECT_EQ(rig.host.menuItem(GameCommand::Last), true);
            }
        }
    }
}

TEST_F(EngineTest, AStopDuringTheNameDialogStillStoresTheResult)
{
    playUntilLength(GameMode::Game1, 6);
    host.setRunner(Runner::Pending);
    pressWrong();
    host.clearLog();
    host.stopAfterBlockingCalls(3);  // buzzer, pause, then the name dialog
    host.runPending();
    // After the stop the score is written and the menu set free, but the results table and the
    // verdict flashes are skipped.
    EXPECT_EQ(host.log(), (std::vector<std::string>{"buzzer", "sleep 500", "read 0", "newRecordDialog 0", "write 0 5",
                                                    "menu 32775 on", "menu 32771 on", "menu 32772 on", "menu 32774 on",
                                                    "menu 32773 on"}));
    EXPECT_EQ(host.best(GameMode::Game1), 5);
    EXPECT_FALSE(game.inGame());
    EXPECT_FALSE(game.busy());
}

}  // namespace
