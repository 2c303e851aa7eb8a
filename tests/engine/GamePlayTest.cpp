/*
 * Plays whole games through key presses and ticks and checks the melody, the position and the
 * logged events after each step. With the inline runner a replay has ended when the key press
 * returns, so the next key can follow at once. The tests of ignored input need the opposite: they
 * leave a sequence pending, or the game held before its invitation, then act and expect no trace.
 * Events are compared as whole lists where order matters, so the log is cleared right before the
 * step under test.
 */
#include "GameTestSupport.h"

#include <algorithm>
#include <functional>

namespace {

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The entry lengths[n] is the melody length at the start of round n; the last entry is still
// repeated once more and grows the melody again.
struct GrowthCase {
    const char* name;
    GameMode mode;
    std::vector<int> lengths;
};

TEST(GamePlay, TheMelodyGrowsByOneInGame1AndByTwoInGame2)
{
    const GrowthCase cases[] = {
        {"Game 1: the computer adds a tone", GameMode::Game1, {1, 2, 3, 4, 5, 6}},
        {"Game 2: the player adds one, then the computer", GameMode::Game2, {1, 3, 5, 7, 9, 11}},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        rig.game.onChar(c.mode == GameMode::Game1 ? U'q' : U'c');
        for (std::size_t round = 0; round < c.lengths.size(); ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            ASSERT_EQ(rig.game.length(), c.lengths[round]);
            ASSERT_EQ(rig.game.pos(), 0);
            const std::vector<Tone> melody = melodyOf(rig.game);
            // Reads past the end of the melody, where a tone is already drawn. In Game 2 with
            // three tones the player's own tone takes index 3 and the computer's comes from index
            // 4, so that drawn tone must survive the player's key.
            const Tone predrawnAfterOwn = rig.game.tone(rig.game.length() + 1);
            // Cycles through the four lamps so that the player's tone is not the same each round.
            // Game 1 ignores it, since repeatMelody presses it only in Game 2.
            const Tone ownTone = static_cast<Tone>(round % 4);
            rig.host.clearLog();

            rig.repeatMelody(ownTone);

            const std::vector<Tone> grown = melodyOf(rig.game);
            ASSERT_TRUE(std::equal(melody.begin(), melody.end(), grown.begin()));
            std::vector<std::string> expected = flashesOf(melody);
            if (c.mode == GameMode::Game2) {
                EXPECT_EQ(rig.game.tone(static_cast<int>(melody.size())), ownTone);
                EXPECT_EQ(rig.game.tone(static_cast<int>(melody.size()) + 1), predrawnAfterOwn);
                expected.push_back("flash " + std::to_string(ownTone));
            }
            expected.push_back("sleep 800");
            // Each key lights its lamp first, then comes the pause, then the replay of the whole
            // grown melody and not just of the new tones.
            EXPECT_EQ(rig.host.log(), joined(expected, flashesOf(grown)));
            EXPECT_TRUE(rig.game.inGame());
            EXPECT_EQ(rig.game.waitTicks(), 0);
        }
    }
}

TEST_F(EngineTest, InGame2ACompletedRepetitionWaitsForThePlayersTone)
{
    playUntilLength(GameMode::Game2, 3);
    for (int i = 0; i < 3; ++i)
        pressCorrect();
    EXPECT_EQ(game.pos(), game.length());
    EXPECT_EQ(game.length(), 3);
    // The time limit also covers the wait for the player's own tone: the game survives 29 ticks
    // and ends on the 30th.
    ticks(29);
    EXPECT_TRUE(game.inGame());
    ticks(1);
    EXPECT_FALSE(game.inGame());
}

// The wrong key comes after correctKeysFirst right ones, so that number is also the position the
// game must keep after the loss.
struct WrongKeyCase {
    const char* name;
    GameMode mode;
    int length;
    int correctKeysFirst;
};

TEST(GamePlay, AWrongKeyEndsTheGameWithoutLightingItsLamp)
{
    const WrongKeyCase cases[] = {
        {"Game 1 at the first tone", GameMode::Game1, 1, 0},
        {"Game 1 in the middle of the melody", GameMode::Game1, 4, 2},
        {"Game 1 at the last tone", GameMode::Game1, 4, 3},
        {"Game 2 in the middle of the melody", GameMode::Game2, 5, 3},
    };
    for (const WrongKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        rig.playUntilLength(c.mode, c.length);
        for (int i = 0; i < c.correctKeysFirst; ++i)
            rig.pressCorrect();
        rig.host.clearLog();

        rig.pressWrong();

        const std::vector<std::string> log = rig.host.log();
        ASSERT_FALSE(log.empty());
        // A flash of the wrongly pressed lamp would stand before the buzzer, so checking the first
        // event is enough.
        EXPECT_EQ(log.front(), "buzzer");
        EXPECT_FALSE(rig.game.inGame());
        EXPECT_EQ(rig.game.length(), c.length);
        EXPECT_EQ(rig.game.pos(), c.correctKeysFirst);
    }
}

TEST(GamePlay, AgainPlaysTheSameTonesInTheGameLastPlayed)
{
    for (const GameMode mode : {GameMode::Game1, GameMode::Game2}) {
        SCOPED_TRACE(mode == GameMode::Game1 ? "Game 1" : "Game 2, with the players' own tones");
        GameRig rig;
        rig.playUntilLength(mode, 7);
        rig.loseGame();
        const std::vector<Tone> lost = melodyOf(rig.game);

        rig.game.again();

        EXPECT_TRUE(rig.game.inGame());
        EXPECT_EQ(rig.game.mode(), mode);
        EXPECT_EQ(rig.game.length(), 1);
        // Event 0 is the pause before the replay. The log holds nothing older because loseGame
        // cleared it.
        EXPECT_EQ(rig.host.log().at(1), "flash " + std::to_string(lost[0]));
        // Playing on follows the lost melody tone for tone.
        while (rig.game.inGame() && rig.game.length() < static_cast<int>(lost.size()))
            rig.repeatMelody(lost[static_cast<std::size_t>(rig.game.length())]);
        // In Game 2 the tone at index length is the player's, so the loop presses lost[1], lost[3]
        // and lost[5], and the tones between them must come back from the game itself. In Game 1
        // the argument has no effect.
        EXPECT_EQ(melodyOf(rig.game), lost);
    }
}

TEST_F(EngineTest, LastReplaysTheWholeLostMelodyAndChangesNothing)
{
    playUntilLength(GameMode::Game2, 5);
    pressCorrect();
    pressCorrect();
    loseGame();
    // Gives the idle count a value other than zero, so that a reset by Last would show. The two
    // correct keys above do the same for the position.
    ticks(10);
    const std::vector<Tone> melody = melodyOf(game);
    const int pos = game.pos();

    game.last();

    EXPECT_EQ(host.log(), joined({"sleep 800"}, flashesOf(melody)));
    EXPECT_EQ(melodyOf(game), melody);
    EXPECT_EQ(game.pos(), pos);
    EXPECT_EQ(game.mode(), GameMode::Game2);
    EXPECT_FALSE(game.inGame());
    EXPECT_EQ(game.idleTicks(), 10);
    EXPECT_FALSE(game.busy());
}

struct WhileBusyCase {
    const char* name;
    bool duringAGame;
    std::function<void(GameRig&)> action;
};

TEST(GamePlay, NothingActsWhileASequencePlays)
{
    const WhileBusyCase cases[] = {
        {"the right key during the replay is lost", true, [](GameRig& r) { r.pressCorrect(); }},
        {"a wrong key during the replay is lost", true, [](GameRig& r) { r.pressWrong(); }},
        {"q during the invitation", false, [](GameRig& r) { r.game.onChar(U'q'); }},
        {"p during the invitation", false, [](GameRig& r) { r.game.onChar(U'p'); }},
        {"New 1 during the invitation", false, [](GameRig& r) { r.game.newGame1(); }},
        {"New 2 during the invitation", false, [](GameRig& r) { r.game.newGame2(); }},
        {"Again during the invitation", false, [](GameRig& r) { r.game.again(); }},
        {"Last during the invitation", false, [](GameRig& r) { r.game.last(); }},
        {"a tone passed to keyPress directly", true, [](GameRig& r) { r.game.keyPress(0); }},
    };
    for (const WhileBusyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        // The sequence stays queued while the action runs, which keeps the game busy for as long
        // as the test needs.
        rig.host.setRunner(FakeGameHost::Runner::Pending);
        if (c.duringAGame)
            rig.game.newGame1();
        else
            rig.game.startInvitation();
        rig.host.clearLog();
        const int starts = rig.host.startWorkerCalls();

        c.action(rig);
        EXPECT_TRUE(rig.host.log().empty());
        // An unchanged start count shows that the action did not begin a second sequence, which an
        // empty log alone would not prove while the runner only queues.
        EXPECT_EQ(rig.host.startWorkerCalls(), starts);

        // Lost, not queued: nothing happens after the sequence either.
        rig.host.runPending();
        EXPECT_EQ(rig.game.pos(), 0);
        EXPECT_EQ(rig.game.length(), c.duringAGame ? 1 : 0);
        EXPECT_EQ(rig.game.inGame(), c.duringAGame);
        EXPECT_EQ(rig.host.startWorkerCalls(), starts);
    }
}

struct HeldInputCase {
    const char* name;
    std::function<void(GameRig&)> action;
};

TEST(StartupHold, NothingActsUntilTheInvitationStartsAndTheInvitationAlwaysPlays)
{
    const HeldInputCase cases[] = {
        {"the keys q r c f g m p t",
         [](GameRig& r) {
             // The range covers the literal's terminating NUL as well, so nine characters are
             // sent; NUL is not a tone key.
             for (const char32_t key : U"qrcfgmpt")
                 r.game.onChar(key);
         }},
        {"a tone passed to keyPress", [](GameRig& r) { r.game.keyPress(0); }},
        {"New 1", [](GameRig& r) { r.game.newGame1(); }},
        {"New 2", [](GameRig& r) { r.game.newGame2(); }},
        {"Again", [](GameRig& r) { r.game.again(); }},
        {"Last", [](GameRig& r) { r.game.last(); }},
        {"ninety ticks", [](GameRig& r) { r.ticks(90); }},
    };
    for (const HeldInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        // Without the hold, q would start a game and ninety idle ticks would start the invitation;
        // with it, even the idle count must stay at 0.
        rig.game.holdUntilInvitation();

        c.action(rig);

        EXPECT_TRUE(rig.host.log().empty());
        EXPECT_EQ(rig.host.startWorkerCalls(), 0);
        EXPECT_FALSE(rig.game.inGame());
        EXPECT_EQ(rig.game.length(), 0);
        EXPECT_EQ(rig.game.idleTicks(), 0);

        // Starting the invitation lifts the hold by itself, and inline it has played its four
        // lamps when the call returns.
        rig.game.startInvitation();
        EXPECT_FALSE(rig.game.heldUntilInvitation());
        EXPECT_EQ(rig.host.log(), flashesOf({0, 1, 2, 3}));
        // From then on keys act as usual.
        rig.game.onChar(U'q');
        EXPECT_TRUE(rig.game.inGame());
    }
}

}  // namespace
