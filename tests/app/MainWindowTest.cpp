#include "AppTestSupport.h"

#include "resources/MenuTable.h"

#include <QMenu>
#include <QMenuBar>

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
    EXPECT_EQ(frame->board()->mapTo(frame, QPoint(0, 0)).y(), frame->menuBar()->height());
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Vindrel"));
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowIcon().isNull());
    EXPECT_FALSE(frame->menuBar()->isNativeMenuBar());
}

TEST(MainWindow, MenuBarHoldsEveryItemInOrder)
{
    RunningGame running;
    const QList<QAction*> bar = running.frame()->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0]->text(), QString::fromUtf8(kGameMenuTitle));
    EXPECT_EQ(bar[1]->text(), QString::fromUtf8(kHelpItemText));
    EXPECT_EQ(bar[1]->menu(), nullptr);

    const QList<QAction*> items = bar[0]->menu()->actions();
    ASSERT_EQ(items.size(), qsizetype(kGameMenu.size()));
    for (size_t i = 0; i < kGameMenu.size(); ++i) {
        SCOPED_TRACE(i);
        if (kGameMenu[i].command == 0) {
            EXPECT_TRUE(items[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(kGameMenu[i].text));
        EXPECT_EQ(items[i], running.frame()->commandAction(kGameMenu[i].command));
        EXPECT_TRUE(items[i]->shortcut().isEmpty());
    }
}

TEST(MainWindow, MouseClickChangesNothing)
{
    RunningGame running;
    running.waitWhileBusy();
    QTest::mouseClick(running.frame()->board(), Qt::LeftButton, {}, QPoint(200, 196));
    QApplication::processEvents();
    EXPECT_FALSE(running.game().busy());
    EXPECT_FALSE(running.game().inGame());
    EXPECT_EQ(running.game().length(), 0);
}

}  // namespace
