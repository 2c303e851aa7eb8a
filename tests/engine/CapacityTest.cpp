/*
 * Plays a melody up to 1019 tones, repeats it once more and checks that the game ends exactly
 * once. While the capacity message is open, a callback sends ticks, a key and a New command into
 * the game, which must all be ignored. The cases differ in mode and in whether the closing
 * sequence runs at once or waits for runPending.
 */
#include "GameTestSupport.h"

#include <algorithm>
#include <optional>

namespace {

struct CapacityCase {
    const char* name;
    GameMode mode;
    FakeGameHost::Runner runner;
    int finalLength;
};

// More than the 90 ticks that the fuzz test sets as the bound of idleTicks, so a limit that still
// acted would be reached.
constexpr int kTicksWhileMessageOpen = 100;

TEST(Capacity, AFullMelodyEndsTheGameOnceEvenWhileTicksArrive)
{
    const CapacityCase cases[] = {
        {"Game 1 after repeating 1019 tones", GameMode::Game1, FakeGameHost::Runner::Inline, 1020},
        {"Game 2 after adding a tone to 1019", GameMode::Game2, FakeGameHost::Runner::Inline, 1021},
        {"Game 1, game over left pending", GameMode::Game1, FakeGameHost::Runner::Pending, 1020},
        {"Game 2, game over left pending", GameMode::Game2, FakeGameHost::Runner::Pending, 1021},
    };
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        rig.host.setLogging(false);
        rig.playUntilLength(c.mode, 1019);
        ASSERT_EQ(rig.game.length(), 1019);
        rig.host.setLogging(true);
        rig.host.clearLog();
        rig.host.setRunner(c.runner);
        // The message box's own loop delivers ticks, and perhaps a stray key; a window that sleeps until
        // a tick can act has nothing to wait for meanwhile.
        std::optional<int> ticksUntilLimitWhileOpen = 0;
        rig.host.whileCapacityMessageOpen = [&rig, &ticksUntilLimitWhileOpen] {
            ticksUntilLimitWhileOpen = rig.game.ticksUntilLimit();
            rig.ticks(kTicksWhileMessageOpen);
            rig.game.onChar(U'q');
            rig.game.newGame1();
        };

        rig.repeatMelody();

        EXPECT_EQ(rig.host.capacityMessages(), 1);
        // The variable starts at 0, so an empty value also proves that the callback ran.
        EXPECT_EQ(ticksUntilLimitWhileOpen, std::nullopt);
        EXPECT_EQ(rig.host.overlappingStarts(), 0);
        // An inline sequence has finished by now, while a pending one keeps the game busy until
        // runPending below.
        EXPECT_EQ(rig.game.busy(), c.runner == FakeGameHost::Runner::Pending);
        rig.host.runPending();
        EXPECT_EQ(rig.host.buzzers(), 1);
        // New games and replays open with this sleep, so none of them began during the message.
        EXPECT_EQ(rig.host.count("sleep 800"), 0);
        EXPECT_EQ(rig.game.length(), c.finalLength);
        EXPECT_EQ(rig.game.pos(), 1019);
        EXPECT_FALSE(rig.game.inGame());
        EXPECT_FALSE(rig.game.busy());
        // The last tone does not count: a final length of 1020 scores 1019.
        EXPECT_EQ(rig.host.best(c.mode), c.finalLength - 1);
        // The message comes right after the player's last tone, the buzzer right after it.
        const std::vector<std::string> log = rig.host.log();
        const auto message = std::find(log.begin(), log.end(), "capacityMessage");
        ASSERT_NE(message, log.end());
        ASSERT_NE(message, log.begin());
        // Searching backwards from position 0 makes this a prefix test. The two assertions above
        // keep the index -1 inside the log.
        EXPECT_EQ(message[-1].rfind("flash ", 0), 0u);
        ASSERT_NE(message + 1, log.end());
        EXPECT_EQ(message[1], "buzzer");
    }
}

}  // namespace
