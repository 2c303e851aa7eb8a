/*
 * Checks which of the five game items are enabled in each state of the game. Each case brings a
 * fresh rig into a situation, some with a sequence left pending so that the menu opens in the
 * middle of it. The result is then read twice: from the last five menu events in the log, which
 * fixes their order, and from the state the host keeps for each item.
 */
#include "GameTestSupport.h"

#include <functional>

namespace {

// The two flags are the whole rule: an item is off during a game, and Last and Again also need a
// melody to play.
struct MenuCase {
    const char* name;
    std::function<void(GameRig&)> situation;
    bool playing;
    bool hasMelody;
};

void loseAGame(GameRig& rig)
{
    rig.playUntilLength(GameMode::Game1, 2);
    rig.pressWrong();
}

void openTheMenu(GameRig& rig)
{
    rig.game.updateMenu();
}

TEST(MenuRule, TheFiveGameItemsFollowTheState)
{
    using Runner = FakeGameHost::Runner;
    // Being busy does not count. During the buzzer the game is still on, so the items stay off;
    // while Last replays the game is over, so they stay on.
    const MenuCase cases[] = {
        {"start-up", openTheMenu, false, false},
        {"a game started with New 1", [](GameRig& r) { r.game.newGame1(); }, true, true},
        {"a game started with the key c", [](GameRig& r) { r.game.onChar(U'c'); }, true, true},
        {"opened during the replay",
         [](GameRig& r) {
             r.host.setRunner(Runner::Pending);
             r.game.newGame2();
             openTheMenu(r);
         },
         true, true},
        {"opened during the player's turn",
         [](GameRig& r) {
             r.game.newGame1();
             openTheMenu(r);
         },
         true, true},
        {"opened during the game-over buzzer",
         [](GameRig& r) {
             r.playUntilLength(GameMode::Game1, 2);
             // Set after the rounds, so that only the game over waits and the menu opens before
             // its first event.
             r.host.setRunner(Runner::Pending);
             r.pressWrong();
             openTheMenu(r);
         },
         true, true},
        {"after a game", loseAGame, false, true},
        {"opened after a game",
         [](GameRig& r) {
             loseAGame(r);
             openTheMenu(r);
         },
         false, true},
        {"opened while Last replays after a game",
         [](GameRig& r) {
             loseAGame(r);
             r.host.setRunner(Runner::Pending);
             r.game.last();
             openTheMenu(r);
         },
         false, true},
        {"Again after a game",
         [](GameRig& r) {
             loseAGame(r);
             r.game.again();
         },
         true, true},
        {"opened after Again and Last without a melody",
         [](GameRig& r) {
             r.game.again();
             r.game.last();
             openTheMenu(r);
         },
         false, false},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        c.situation(rig);

        const std::vector<std::string> expected = menuEvents(c.playing, c.hasMelody);
        std::vector<std::string> menuLog;
        for (const std::string& event : rig.host.log()) {
            if (event.rfind("menu ", 0) == 0)
                menuLog.push_back(event);
        }
        // Earlier steps may have logged menu events of their own, so only the last five are
        // compared. Fewer than five would make the iterator arithmetic below run before the
        // beginning.
        ASSERT_GE(menuLog.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(menuLog.end() - static_cast<std::ptrdiff_t>(expected.size()), menuLog.end()),
                  expected);
        const bool free = !c.playing;
        // An item that was never set holds no value and equals neither true nor false, so it fails
        // here too.
        EXPECT_EQ(rig.host.menuItem(GameCommand::BestResults), free);
        EXPECT_EQ(rig.host.menuItem(GameCommand::New1), free);
        EXPECT_EQ(rig.host.menuItem(GameCommand::New2), free);
        EXPECT_EQ(rig.host.menuItem(GameCommand::Last), free && c.hasMelody);
        EXPECT_EQ(rig.host.menuItem(GameCommand::Again), free && c.hasMelody);
    }
}

}  // namespace
