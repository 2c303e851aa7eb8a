/*
 * Plays games on the fake host up to a chosen melody length, loses them, and checks the order of
 * the engine's calls that follow. A loss leads through the buzzer, a pause and the read of the
 * stored best, then the dialogs and the write if the score beats it, to the menu, the verdict
 * flashes and the announcement. With the inline runner all this has ended when the losing key or
 * tick returns; one test holds it back to watch the game's flags.
 */
#include "GameTestSupport.h"

namespace {

// The score is lengthAtLoss − 1, and newBest needs it to be greater than storedBest: a loss at 6
// tones scores 5, which beats 3 but not 5.
struct GameOverCase {
    const char* name;
    GameMode mode;
    int lengthAtLoss;
    int storedBest;
    bool newBest;
    Tone verdict;
};

TEST(GameOver, CallsAndWritesInOrder)
{
    const GameOverCase cases[] = {
        {"a new best asks the name, stores it, shows the table", GameMode::Game1, 6, 3, true, 0},
        {"a new best in Game 2 touches Game 2 only", GameMode::Game2, 5, 0, true, 0},
        {"a score equal to the best shows no dialog", GameMode::Game1, 6, 5, false, 0},
        {"a score of 0 with nothing stored is no best", GameMode::Game1, 1, 0, false, 0},
        {"a score of 0 beats a stored -1", GameMode::Game1, 1, -1, true, 0},
        {"a melody of 8 tones earns lamp 0", GameMode::Game1, 8, 100, false, 0},
        {"a melody of 9 tones earns lamp 1", GameMode::Game1, 9, 100, false, 1},
    };
    for (const GameOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        rig.host.setBest(c.mode, c.storedBest);
        rig.host.setTypedName("Jana Nováková");
        rig.playUntilLength(c.mode, c.lengthAtLoss);
        ASSERT_EQ(rig.game.length(), c.lengthAtLoss);
        rig.host.clearLog();

        rig.pressWrong();

        const std::string mode = std::to_string(static_cast<int>(c.mode));
        const int score = c.lengthAtLoss - 1;
        std::vector<std::string> expected = {"buzzer", "sleep 500", "read " + mode};
        if (c.newBest) {
            expected.push_back("newRecordDialog " + mode);
            expected.push_back("write " + mode + " " + std::to_string(score));
            expected.push_back("bestResultsDialog");
        }
        // The lost melody still exists, so all five items come back on, 32774 and 32773 included.
        for (const std::string& item : menuEvents(false, true))
            expected.push_back(item);
        for (int i = 0; i < 8; ++i)
            expected.push_back("flash " + std::to_string(c.verdict));
        expected.push_back("announce " + mode + " " + std::to_string(score) + (c.newBest ? " record" : ""));
        EXPECT_EQ(rig.host.log(), expected);
        EXPECT_EQ(rig.host.best(c.mode), c.newBest ? score : c.storedBest);
        EXPECT_EQ(rig.host.holder(c.mode), c.newBest ? "Jana Nováková" : "");
        EXPECT_FALSE(rig.game.inGame());
        EXPECT_FALSE(rig.game.busy());
    }
}

TEST_F(EngineTest, InGameFallsAfterThePauseAndBusyFallsLast)
{
    host.setBest(GameMode::Game1, 100);
    playUntilLength(GameMode::Game1, 3);
    // Set only now: the replays on the way to 3 tones must run inline, or the melody would not
    // grow.
    host.setRunner(FakeGameHost::Runner::Pending);
    pressWrong();
    EXPECT_TRUE(game.busy());
    EXPECT_TRUE(game.inGame());

    std::vector<std::string> flags;
    host.onEvent = [&](const std::string& event) {
        flags.push_back(event + (game.inGame() ? " inGame" : "") + (game.busy() ? " busy" : ""));
    };
    host.clearLog();
    host.runPending();
    // The callback refers to the local `flags`, while the host belongs to the fixture and outlives
    // it.
    host.onEvent = nullptr;

    ASSERT_EQ(flags.size(), 3u + 5u + 8u + 1u);
    EXPECT_EQ(flags[0], "buzzer inGame busy");
    EXPECT_EQ(flags[1], "sleep 500 inGame busy");
    EXPECT_EQ(flags[2], "read 0 busy");
    EXPECT_EQ(flags[flags.size() - 2], "flash 0 busy");
    // The result is told once the verdict's last tone has ended.
    EXPECT_EQ(flags.back(), "announce 0 2 busy");
    EXPECT_FALSE(game.busy());
}

TEST_F(EngineTest, TheTimeLimitEndsTheGameLikeAWrongKey)
{
    host.setBest(GameMode::Game1, 0);
    playUntilLength(GameMode::Game1, 4);
    pressCorrect();
    host.clearLog();
    ticks(30);
    const std::vector<std::string> log = host.log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "buzzer");
    EXPECT_EQ(log[3], "newRecordDialog 0");
    // 4 tones less one; the tone already repeated in this round adds nothing.
    EXPECT_EQ(host.best(GameMode::Game1), 3);
    EXPECT_EQ(game.pos(), 1);
}

}  // namespace
