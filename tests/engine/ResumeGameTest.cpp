/*
 * Hands the engine a melody and a turn through resumeGame and checks what follows. An accepted
 * call plays nothing, grays the menu and waits at the given tone with a full time limit; from
 * there the usual rules apply. A refused call returns false and leaves the game as it was. The
 * cases mark the limits: 1 to 1019 tones, each from 0 to 3, and a turn below the length in Game 1
 * but up to it in Game 2.
 */
#include "GameTestSupport.h"

#include <vector>

namespace {

TEST_F(EngineTest, AResumedGameWaitsForThePlayersKeyAtTheGivenTone)
{
    const std::vector<Tone> melody{2, 0, 3};

    ASSERT_TRUE(game.resumeGame(GameMode::Game1, melody, 1));

    EXPECT_TRUE(game.inGame());
    EXPECT_FALSE(game.busy());
    EXPECT_EQ(game.mode(), GameMode::Game1);
    EXPECT_EQ(melodyOf(game), melody);
    EXPECT_EQ(game.pos(), 1);
    // No replay: only the menu is grayed for the game.
    EXPECT_EQ(host.log(), menuEvents(true, true));
    host.clearLog();

    press(0);
    press(3);

    // Its last tone repeated, the melody grows by a fresh tone and is played again.
    ASSERT_EQ(game.length(), 4);
    EXPECT_EQ(game.pos(), 0);
    std::vector<std::string> expected = flashesOf({0, 3});
    expected.push_back("sleep 800");
    // Read after the keys, so the fresh fourth tone is included without the test knowing it: 2 key
    // flashes, the pause and 4 replay flashes make 7 events.
    const std::vector<std::string> replay = flashesOf(melodyOf(game));
    expected.insert(expected.end(), replay.begin(), replay.end());
    EXPECT_EQ(host.log(), expected);
    EXPECT_EQ(game.tone(0), 2);
    EXPECT_EQ(game.tone(1), 0);
    EXPECT_EQ(game.tone(2), 3);
}

TEST_F(EngineTest, AResumedGameGivesThePlayerThreeSecondsFromNow)
{
    playUntilLength(GameMode::Game1, 2);
    // Uses up 20 of the old game's 30 ticks. Were the count carried over, the resumed game would
    // end after 10 more instead of 30.
    ticks(20);
    ASSERT_TRUE(game.resumeGame(GameMode::Game1, std::vector<Tone>{1, 1, 1}, 0));

    ticks(29);
    EXPECT_TRUE(game.inGame());
    ticks(1);
    EXPECT_FALSE(game.inGame());
    EXPECT_EQ(host.buzzers(), 1);
}

TEST_F(EngineTest, AResumedGame2AtTheMelodysEndTakesThePlayersOwnTone)
{
    // One tone of one is already repeated, so the next key is not compared with the melody but
    // added to it: 3 lands at index 1, and a further tone makes the length 3.
    ASSERT_TRUE(game.resumeGame(GameMode::Game2, std::vector<Tone>{1}, 1));
    host.clearLog();

    press(3);

    EXPECT_EQ(game.mode(), GameMode::Game2);
    ASSERT_EQ(game.length(), 3);
    EXPECT_EQ(game.tone(0), 1);
    EXPECT_EQ(game.tone(1), 3);
    EXPECT_EQ(host.log().front(), "flash 3");
    EXPECT_EQ(host.count("sleep 800"), 1);
}

TEST_F(EngineTest, AResumedMelodyOf1019TonesReachesTheCapacityWithItsLastKey)
{
    const std::vector<Tone> melody(1019, 2);
    ASSERT_TRUE(game.resumeGame(GameMode::Game1, melody, 1018));

    press(2);

    EXPECT_EQ(host.capacityMessages(), 1);
    EXPECT_FALSE(game.inGame());
    // The whole melody was repeated, so the score is its full length, not one less as after a
    // loss.
    EXPECT_EQ(host.best(GameMode::Game1), 1019);
}

struct RefusedCase {
    const char* name;
    GameMode mode;
    std::vector<Tone> melody;
    int repeated;
};

TEST(ResumeGame, BadMelodiesAndTurnsChangeNothing)
{
    const RefusedCase cases[] = {
        {"an empty melody", GameMode::Game1, {}, 0},
        {"a melody as long as the capacity, 1020 tones", GameMode::Game1, std::vector<Tone>(1020, 0), 0},
        {"a tone after the last pad", GameMode::Game1, {0, 4, 1}, 0},
        {"a tone before the first pad", GameMode::Game2, {-1}, 0},
        {"a turn before the first tone", GameMode::Game1, {0, 1}, -1},
        {"Game 1 at the end of the melody", GameMode::Game1, {0, 1}, 2},
        {"Game 2 past the end of the melody", GameMode::Game2, {0, 1}, 3},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        // Two tones with one repeated is a state that differs from a fresh game, so a refused call
        // that reset the position or swapped the melody would show.
        rig.playUntilLength(GameMode::Game1, 2);
        rig.pressCorrect();
        const std::vector<Tone> before = melodyOf(rig.game);
        rig.host.clearLog();

        EXPECT_FALSE(rig.game.resumeGame(c.mode, c.melody, c.repeated));

        EXPECT_EQ(melodyOf(rig.game), before);
        EXPECT_EQ(rig.game.pos(), 1);
        EXPECT_EQ(rig.game.mode(), GameMode::Game1);
        EXPECT_TRUE(rig.game.inGame());
        EXPECT_TRUE(rig.host.log().empty());
    }
}

TEST(ResumeGame, NothingChangesWhileASequencePlaysOrTheInvitationIsAwaited)
{
    const std::vector<Tone> melody{3, 2};
    {
        SCOPED_TRACE("New 1's replay still pending");
        GameRig rig;
        rig.host.setRunner(FakeGameHost::Runner::Pending);
        rig.game.newGame1();
        // Asks for another mode and another length than the pending game has, so that either one
        // leaking in is noticed below.
        EXPECT_FALSE(rig.game.resumeGame(GameMode::Game2, melody, 0));
        EXPECT_EQ(rig.game.length(), 1);
        EXPECT_EQ(rig.game.mode(), GameMode::Game1);
    }
    {
        SCOPED_TRACE("held until the start-up invitation");
        GameRig rig;
        rig.game.holdUntilInvitation();
        EXPECT_FALSE(rig.game.resumeGame(GameMode::Game1, melody, 0));
        EXPECT_FALSE(rig.game.inGame());
        EXPECT_EQ(rig.game.length(), 0);
    }
}

}  // namespace
