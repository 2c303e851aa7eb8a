/*
 * Checks that ticksUntilLimit() names the very tick on which the game acts: 90 less the idle count
 * outside a game, 30 less the waiting count on the player's turn, and no value while a sequence is
 * pending. The table test brings a fresh rig into a state, then ticks it up to the predicted limit
 * and watches worker starts, buzzers and flashes.
 */
#include "GameTestSupport.h"

#include <functional>
#include <optional>

namespace {

struct UntilLimitCase {
    const char* name;
    // Runs with the rig's default runner, so a replay it starts is over before the countdown is
    // read.
    std::function<void(GameRig&)> reach;
    std::optional<int> expected;
    bool endsGame;  // otherwise the limit starts the invitation
};

// A host that sleeps until the limit must see it come on exactly that tick:
// one tick fewer acts on nothing, the last one acts.
TEST(TicksUntilLimit, CountsDownToTheTickThatActs)
{
    const UntilLimitCase cases[] = {
        {"idle from the start", [](GameRig&) {}, 90, false},
        {"idle after 37 ticks", [](GameRig& rig) { rig.ticks(37); }, 53, false},
        {"the player's turn after the replay", [](GameRig& rig) { rig.game.newGame1(); }, 30, true},
        {"the player's turn after 12 ticks",
         [](GameRig& rig) {
             rig.game.newGame1();
             rig.ticks(12);
         },
         18, true},
        {"a correct key after 25 ticks",
         [](GameRig& rig) {
             rig.playUntilLength(GameMode::Game1, 3);
             rig.ticks(25);
             rig.pressCorrect();
         },
         30, true},
        {"Last keeps the idle count it found",
         [](GameRig& rig) {
             rig.game.newGame1();
             rig.pressWrong();
             rig.ticks(50);
             // 50 idle ticks are already counted and last() leaves them, so 90 - 50 = 40 remain.
             rig.game.last();
         },
         40, false},
        {"Again starts the idle count afresh on a buzzer",
         [](GameRig& rig) {
             rig.ticks(50);
             rig.game.again();
         },
         90, false},
    };
    for (const UntilLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        c.reach(rig);
        rig.host.clearLog();
        // Baselines, since reaching the state may itself have started the worker or sounded a
        // buzzer.
        const int starts = rig.host.startWorkerCalls();
        const int buzzers = rig.host.buzzers();
        ASSERT_EQ(rig.game.ticksUntilLimit(), c.expected);

        rig.ticks(*c.expected - 1);
        EXPECT_EQ(rig.host.startWorkerCalls(), starts);
        EXPECT_EQ(rig.game.ticksUntilLimit(), 1);
        rig.ticks(1);
        EXPECT_EQ(rig.host.startWorkerCalls(), starts + 1);
        EXPECT_EQ(rig.host.buzzers(), buzzers + (c.endsGame ? 1 : 0));
        // The invitation flashes 3 once, while the end of a game flashes nothing, which tells the
        // two limits apart.
        EXPECT_EQ(rig.host.count("flash 3"), c.endsGame ? 0 : 1);
    }
}

TEST_F(EngineTest, NothingToWaitForWhileTicksAreIgnored)
{
    host.setRunner(FakeGameHost::Runner::Pending);
    game.startInvitation();
    EXPECT_EQ(game.ticksUntilLimit(), std::nullopt);
    host.runPending();
    EXPECT_EQ(game.ticksUntilLimit(), 90);

    game.newGame1();
    EXPECT_EQ(game.ticksUntilLimit(), std::nullopt);
    host.runPending();
    EXPECT_EQ(game.ticksUntilLimit(), 30);
}

}  // namespace
