/*
 * Checks the window's fixed geometry, its menu bar and its indifference to the mouse. The expected
 * menu is written out as a table and compared position by position with the actions the frame has
 * built, each also looked up by its command number, so text, order and command have to agree.
 */
#include "AppTestSupport.h"

#include <QMenu>
#include <QMenuBar>

#include <iterator>

namespace {

TEST(MainWindow, ClientAreaIsTheBoardSizeAndTheWindowCannotBeResized)
{
    RunningGame running;
    CMainFrame* frame = running.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

    // Opening the menu must not change the client area either.
    for (QAction* action : frame->menuBar()->actions())
        if (action->menu())
            emit action->menu()->aboutToShow();
    QApplication::processEvents();

    EXPECT_EQ(frame->board()->size(), QSize(512, 512));
    // The board begins right below the menu bar, so the bar takes nothing from the 512 by 512
    // pixels.
    EXPECT_EQ(frame->board()->mapTo(frame, QPoint(0, 0)).y(), frame->menuBar()->height());
    // Equal limits are what keep the window from being resized.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Vindrel"));
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowIcon().isNull());
    EXPECT_FALSE(frame->menuBar()->isNativeMenuBar());
}

struct MenuItem {
    const char* text;  // nullptr for a separator
    int command;
};

TEST(MainWindow, MenuBarHoldsEveryItemInOrder)
{
    const MenuItem gameItems[] = {
        {"Nová &1", 32771},
        {"Nová &2", 32772},
        {"&Znovu", 32773},
        {nullptr, 0},
        {"&Poslední", 32774},
        {nullptr, 0},
        {"&Nejlepší výsledky", 32775},
        {nullptr, 0},
        {"&Konec", 57665},
    };
    RunningGame running;
    const QList<QAction*> bar = running.frame()->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0]->text(), QString::fromUtf8("&Hra"));
    EXPECT_EQ(bar[1]->text(), QString::fromUtf8("&Nápověda"));
    // The second entry has no pop-up; choosing it in the bar runs the command itself.
    EXPECT_EQ(bar[1]->menu(), nullptr);
    EXPECT_EQ(bar[1], running.frame()->commandAction(57664));

    const QList<QAction*> items = bar[0]->menu()->actions();
    // Stops the test on a different count, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(items.size(), qsizetype(std::size(gameItems)));
    for (size_t i = 0; i < std::size(gameItems); ++i) {
        SCOPED_TRACE(i);
        if (!gameItems[i].text) {
            EXPECT_TRUE(items[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(gameItems[i].text));
        EXPECT_EQ(items[i], running.frame()->commandAction(gameItems[i].command));
        // The items are reached by the mnemonics in their texts, with no shortcut attached.
        EXPECT_TRUE(items[i]->shortcut().isEmpty());
    }
}

TEST(MainWindow, MouseClickChangesNothing)
{
    RunningGame running;
    running.waitWhileBusy();
    // This point is the centre of the top-left lamp, where a click would be most likely to count
    // as a move.
    QTest::mouseClick(running.frame()->board(), Qt::LeftButton, {}, QPoint(200, 196));
    QApplication::processEvents();
    EXPECT_FALSE(running.game().busy());
    EXPECT_FALSE(running.game().inGame());
    EXPECT_EQ(running.game().length(), 0);
}

}  // namespace
