#include "AppTestSupport.h"

#include "resources/MenuTable.h"

#include <QMenu>
#include <QMenuBar>

namespace {

constexpr int kNew1 = int(GameCommand::New1);
constexpr int kNew2 = int(GameCommand::New2);
constexpr int kAgain = int(GameCommand::Again);
constexpr int kLast = int(GameCommand::Last);
constexpr int kBest = int(GameCommand::BestResults);

QMenu* gameMenu(const RunningGame& running)
{
    return running.frame()->menuBar()->actions().front()->menu();
}

// What the items show right after the "Hra" pop-up was asked to open.
std::vector<bool> shownStates(const RunningGame& running)
{
    emit gameMenu(running)->aboutToShow();
    QApplication::processEvents();
    std::vector<bool> states;
    for (int command : {kNew1, kNew2, kAgain, kLast, kBest, kAppExitCommand, kAppAboutCommand})
        states.push_back(running.frame()->commandAction(command)->isEnabled());
    return states;
}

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

    choose(running, kNew2);
    EXPECT_EQ(shownStates(running), inGame) << "replay";
    running.waitWhileBusy();
    EXPECT_EQ(shownStates(running), inGame) << "player's turn";

    const char wrong[] = {'f', 'g', 't', 'r'};  // any key but the right one
    running.type(wrong[running.game().tone(0)]);
    EXPECT_EQ(shownStates(running), inGame) << "game-over buzzer";
    finishGameOver(running);
    EXPECT_EQ(shownStates(running), idleWithMelody) << "after the first game";
}

TEST(GameMenu, GameCommandsDoNothingWhileASequencePlays)
{
    RunningGame running;
    ASSERT_TRUE(waitUntil([&] { return running.game().busy(); }, 2000));  // the invitation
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
        EXPECT_GE(clock.elapsed(), 2300);  // the buzzer held up the window
        EXPECT_FALSE(running.game().busy());
        EXPECT_FALSE(running.game().inGame());
        EXPECT_EQ(running.game().length(), 0);
    }
}

TEST(GameMenu, BestResultsOpenWhileTheInvitationPlays)
{
    RunningGame running;
    ASSERT_TRUE(waitUntil([&] { return running.game().busy(); }, 2000));
    bool shown = false;
    DialogScript script({[&](QDialog* dialog) {
        shown = dialog->windowTitle() == QString::fromUtf8("Nejlepší výsledky");
        QTest::keyClick(dialog, Qt::Key_Escape);
    }});
    QTimer::singleShot(0, [&] { choose(running, kBest); });
    ASSERT_TRUE(waitUntil([&] { return script.finished(); }));
    EXPECT_TRUE(shown);
}

TEST(GameMenu, ExitInTheMiddleOfAMelodyEndsPromptly)
{
    RunningGame running;
    running.waitWhileBusy();
    choose(running, kNew1);
    QTest::qWait(900);  // into the melody
    QElapsedTimer clock;
    clock.start();
    choose(running, kAppExitCommand);
    EXPECT_FALSE(running.frame()->isVisible());
    running.app.reset();
    EXPECT_LT(clock.elapsed(), 500);
}

}  // namespace
