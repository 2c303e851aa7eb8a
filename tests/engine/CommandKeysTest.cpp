/*
 * Presses each command key outside a game, once in a fresh rig and once after a lost Game 2, and
 * checks the result. Each case snapshots the tones and the length, sends one key and then compares
 * the state and the complete host log with what its Effect predicts. The snapshot is what tells a
 * restart, which keeps the tones, from a new game, which draws them again.
 */
#include "GameTestSupport.h"

#include <array>

namespace {

enum class Effect { StartsGame1, StartsGame2, Buzzer, ReplaysMelody, RestartsGame };

struct CommandKeyCase {
    const char* name;
    bool afterAGame;
    char32_t key;
    Effect effect;
    bool resetsIdleTicks;
};

// Any value above 0 would show a reset; it has to stay below the idle limit, or the ticks
// themselves would act.
constexpr int kIdleTicksBefore = 5;

TEST(CommandKeys, OutsideAGameTheKeysGiveTheGameCommands)
{
    const CommandKeyCase cases[] = {
        {"q before any game: New 1", false, U'q', Effect::StartsGame1, false},
        {"r before any game: New 1", false, U'r', Effect::StartsGame1, false},
        {"c before any game: New 2", false, U'c', Effect::StartsGame2, false},
        {"f before any game: New 2", false, U'f', Effect::StartsGame2, false},
        {"g before any game: Last, buzzer", false, U'g', Effect::Buzzer, false},
        {"m before any game: Last, buzzer", false, U'm', Effect::Buzzer, false},
        {"p before any game: Again, buzzer", false, U'p', Effect::Buzzer, true},
        {"t before any game: Again, buzzer", false, U't', Effect::Buzzer, true},
        {"q after a game: New 1 draws anew", true, U'q', Effect::StartsGame1, false},
        {"f after a game: New 2 draws anew", true, U'f', Effect::StartsGame2, false},
        {"g after a game: Last replays", true, U'g', Effect::ReplaysMelody, false},
        {"m after a game: Last replays", true, U'm', Effect::ReplaysMelody, false},
        {"p after a game: Again restarts", true, U'p', Effect::RestartsGame, true},
        {"t after a game: Again restarts", true, U't', Effect::RestartsGame, true},
    };
    for (const CommandKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        if (c.afterAGame) {
            // A lost Game 2 whose melody holds a tone of the player's.
            rig.playUntilLength(GameMode::Game2, 3);
            rig.loseGame();
        }
        rig.ticks(kIdleTicksBefore);
        // Setting up has filled the log, and the comparison at the end expects nothing but the
        // key's own events.
        rig.host.clearLog();
        // The whole store of 1024 tones is compared, not just the melody: a new game has length 1,
        // and its single tone could match the old one by chance.
        std::array<Tone, 1024> before{};
        for (int i = 0; i < 1024; ++i)
            before[static_cast<std::size_t>(i)] = rig.game.tone(i);
        const int lengthBefore = rig.game.length();

        rig.game.onChar(c.key);

        std::array<Tone, 1024> after{};
        for (int i = 0; i < 1024; ++i)
            after[static_cast<std::size_t>(i)] = rig.game.tone(i);
        // Again sets the idle count back to 0; the other commands leave it at 5, even when they
        // start a game.
        EXPECT_EQ(rig.game.idleTicks(), c.resetsIdleTicks ? 0 : kIdleTicksBefore);
        EXPECT_FALSE(rig.game.busy());
        std::vector<std::string> expected;
        switch (c.effect) {
        case Effect::StartsGame1:
        case Effect::StartsGame2:
        case Effect::RestartsGame: {
            // Again keeps the game last played, here Game 2.
            const GameMode mode = c.effect == Effect::StartsGame1 ? GameMode::Game1 : GameMode::Game2;
            EXPECT_TRUE(rig.game.inGame());
            EXPECT_EQ(rig.game.mode(), mode);
            EXPECT_EQ(rig.game.length(), 1);
            EXPECT_EQ(rig.game.pos(), 0);
            if (c.afterAGame) {
                // After a Game 2, both New 2 and Again lead to Game 2 at length 1, so the tones
                // are what separates them. Before any game there is no earlier draw to compare
                // with, and the check is skipped.
                EXPECT_EQ(after == before, c.effect == Effect::RestartsGame);
            }
            // A start pauses, plays the first tone and then reports the menu, in that order.
            expected = {"sleep 800", "flash " + std::to_string(rig.game.tone(0))};
            for (const std::string& item : menuEvents(true, true))
                expected.push_back(item);
            break;
        }
        case Effect::Buzzer:
        case Effect::ReplaysMelody:
            EXPECT_FALSE(rig.game.inGame());
            EXPECT_EQ(rig.game.length(), lengthBefore);
            EXPECT_EQ(after, before);
            if (c.effect == Effect::Buzzer) {
                expected = {"buzzer"};
            } else {
                expected = {"sleep 800"};
                // A replay flashes the melody from its first tone and changes no menu item.
                for (const std::string& flash : flashesOf(melodyOf(rig.game)))
                    expected.push_back(flash);
            }
            break;
        }
        // Comparing the whole log also catches extra events, such as a buzzer after a replay.
        EXPECT_EQ(rig.host.log(), expected);
    }
}

}  // namespace
