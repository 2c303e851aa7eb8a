// The game's icon at every size a desktop asks for, on every window of the game, set only once
// the board is on the screen.
#include "AppTestSupport.h"

#include <QIcon>

#include <functional>

namespace {

// The sizes the package installs into the icon theme, 16 to 256 pixels square.
const QList<QSize> kEverySize = {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};

TEST(WindowIcon, TheMainWindowAndEveryDialogCarryEverySize)
{
    RunningGame running;
    running.waitForInvitation();
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), kEverySize);
    EXPECT_EQ(running.frame()->windowIcon().availableSizes(), kEverySize);
    // The 32-pixel one is the drawn one, not the large one scaled down: its corners are clear.
    const QImage small = running.frame()->windowIcon().pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(small.pixel(16, 16)), 255);
    running.waitWhileBusy();

    struct Row {
        const char* name;
        int dialogs;                             // how many modal windows it opens in turn
        std::function<void(RunningGame&)> open;  // from the event loop
        std::function<void(QDialog*)> close;
    };
    const auto escape = [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); };
    const auto enter = [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); };
    const Row rows[] = {
        {"about box", 1, [](RunningGame& game) { game.app->showAboutBox(); }, escape},
        {"best results from the menu", 1, [](RunningGame& game) { game.frame()->commandAction(32775)->trigger(); },
         escape},
        {"capacity message", 1, [](RunningGame& game) { game.frame()->showCapacityMessage(); }, enter},
        // A new best result: the name dialog, then the table of best results.
        {"name dialog and best results after a game", 2, [](RunningGame& game) { loseWithScoreOne(game); }, enter},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<QList<QSize>> seen;
        const auto step = [&](QDialog* dialog) {
            seen.push_back(dialog->windowIcon().availableSizes());
            row.close(dialog);
        };
        DialogScript script(std::vector<DialogScript::Step>(row.dialogs, step));
        QTimer::singleShot(0, [&] { row.open(running); });
        ASSERT_TRUE(waitUntil([&] { return script.finished(); }, 30000));
        running.waitWhileBusy(20000);
        for (const QList<QSize>& sizes : seen)
            EXPECT_EQ(sizes, kEverySize);
    }
}

TEST(WindowIcon, ComesAfterTheFirstPaintedBoard)
{
    // Left over from an earlier window of this test program.
    QApplication::setWindowIcon(QIcon());
    struct FirstPaint : QObject {
        bool painted = false;
        bool iconThen = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<BoardView*>(watched) && !painted) {
                painted = true;
                iconThen = !QApplication::windowIcon().isNull();
            }
            return false;
        }
    } firstPaint;
    // From before the window exists, wherever its first paint comes from.
    qApp->installEventFilter(&firstPaint);
    RunningGame running;
    ASSERT_TRUE(waitUntil([&] { return firstPaint.painted; }));
    qApp->removeEventFilter(&firstPaint);
    EXPECT_FALSE(firstPaint.iconThen);
    running.waitForInvitation();
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), kEverySize);
}

}  // namespace
