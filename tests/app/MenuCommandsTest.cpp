/*
 * Drives the game through its menu actions and checks when they are enabled and what they do. The
 * states are read after the menu is told it is about to open, since that is when a player would
 * see them. Some tests enable an item by force first, to reach the game's own guard behind the
 * disabled item.
 */
#include "AppTestSupport.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// The command identifiers of the menu items.
constexpr int kNew1 = 32771;
constexpr int kNew2 = 32772;
constexpr int kAgain = 32773;
constexpr int kLast = 32774;
constexpr int kBest = 32775;
constexpr int kAbout = 57664;
constexpr int kExit = 57665;

QMenu* gameMenu(const RunningGame& running)
{
    return running.frame()->menuBar()->actions().front()->menu();
}

// What the items show right after the "Hra" pop-up was asked to open.
std::vector<bool> shownStates(const RunningGame& running)
{
    // Emitting the signal lets the window refresh the items without a real pop-up, which would
    // take the keyboard and mouse.
    emit gameMenu(running)->aboutToShow();
    QApplication::processEvents();
    std::vector<bool> states;
    // This order must match the columns of the expected vectors in the test below.
    for (int command : {kNew1, kNew2, kAgain, kLast, kBest, kExit, kAbout})
        states.push_back(running.frame()->commandAction(command)->isEnabled());
    return states;
}

// Qt ignores trigger() on an action that was explicitly disabled, so a caller that wants the
// command to arrive has to enable it first.
void choose(const RunningGame& running, int command)
{
    running.frame()->commandAction(command)->trigger();
}

void finishGameOver(RunningGame& running)
{
    // A score of 0 shows no dialog; the verdict follows the buzzer.
    running.waitWhileBusy(20000);
}

TEST(GameMenu, ItemsFollowTheGameThroughEverySituation)
{
    //                                  New1   New2   Again  Last   Best   Konec Nápověda
    const std::vector<bool> idleNoMelody{true, true, false, false, true, true, true};
    const std::vector<bool> inGame{false, false, false, false, false, true, true};
    const std::vector<bool> idleWithMelody{true, true, true, true, true, true, true};

    RunningGame running;
    EXPECT_EQ(shownStates(running), idleNoMelody) << "start-up";
    running.waitWhileBusy();

    choose(running, kNew2);
    EXPECT_EQ(shownStates(running), inGame) << "replay";
    running.waitWhileBusy();
    EXPECT_EQ(shownStates(running), inGame) << "player's turn";

    const char wrong[] = {'f', 'g', 't', 'r'};  // any key but the right one
    // If the first tone is 0, whose key is r, this types f; the last entry wraps round to r.
    running.type(wrong[running.game().tone(0)]);
    EXPECT_EQ(shownStates(running), inGame) << "game-over buzzer";
    finishGameOver(running);
    EXPECT_EQ(shownStates(running), idleWithMelody) << "after the first game";
}

TEST(GameMenu, GameCommandsDoNothingWhileASequencePlays)
{
    RunningGame running;
    running.waitForInvitation();
    // Best results is left out on purpose: it may open while a sequence plays.
    for (int command : {kNew1, kNew2, kAgain, kLast}) {
        SCOPED_TRACE(command);
        running.frame()->commandAction(command)->setEnabled(true);
        choose(running, command);
        EXPECT_FALSE(running.game().inGame());
        EXPECT_EQ(running.game().length(), 0);
    }
}

TEST(GameMenu, AgainAndLastWithoutAMelodySoundTheBuzzerOnly)
{
    RunningGame running;
    running.waitWhileBusy();
    for (int command : {kAgain, kLast}) {
        SCOPED_TRACE(command);
        running.frame()->commandAction(command)->setEnabled(true);
        QElapsedTimer clock;
        clock.start();
        choose(running, command);
        // The buzzer lasts 2.397 s, so 2300 ms leaves a small margin. A command that returned at
        // once would fail here.
        EXPECT_GE(clock.elapsed(), 2300);  // the buzzer held up the window
        EXPECT_FALSE(running.game().busy());
        EXPECT_FALSE(running.game().inGame());
        EXPECT_EQ(running.game().length(), 0);
    }
}

TEST(GameMenu, BestResultsOpenWhileTheInvitationPlays)
{
    RunningGame running;
    running.waitForInvitation();
    bool shown = false;
    DialogScript script({[&](QDialog* dialog) {
        shown = dialog->windowTitle() == QString::fromUtf8("Nejlepší výsledky");
        QTest::keyClick(dialog, Qt::Key_Escape);
    }});
    // Queued, so that the command runs from the event loop inside waitUntil, as a choice by the
    // player would. The dialog then opens while the invitation is still playing.
    QTimer::singleShot(0, [&] { choose(running, kBest); });
    ASSERT_TRUE(waitUntil([&] { return script.finished(); }));
    EXPECT_TRUE(shown);
}

TEST(GameMenu, ExitInTheMiddleOfAMelodyEndsPromptly)
{
    RunningGame running;
    running.waitWhileBusy();
    choose(running, kNew1);
    // Without this wait the exit would fall into the silent lead-in before the first tone.
    ASSERT_TRUE(waitUntil([&] { return running.frame()->board()->litLamp().has_value(); }));  // into the melody
    QElapsedTimer clock;
    clock.start();
    choose(running, kExit);
    EXPECT_FALSE(running.frame()->isVisible());
    // Destroying the application is part of the measured time, so closing the window quickly is
    // not enough: the playing has to stop quickly too.
    running.app.reset();
    EXPECT_LT(clock.elapsed(), 500);
}

}  // namespace
