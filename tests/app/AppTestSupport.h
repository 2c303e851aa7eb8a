#pragma once

#include "app/CGameApp.h"
#include "app/CMainFrame.h"
#include "board/BoardView.h"
#include "records/RecordStore.h"

#include <QAction>
#include <QPointer>
#include <QTimer>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// Keeps the event loop running until `condition` holds or `timeoutMs` passes.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(1);
    }
    return true;
}

inline QDialog* activeDialog()
{
    return qobject_cast<QDialog*>(QApplication::activeModalWidget());
}

// Runs one step on each new modal dialog in turn, from inside the dialog's own
// modal loop (a test waiting outside is held up until the dialog closes).
class DialogScript {
public:
    using Step = std::function<void(QDialog*)>;

    explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
    }
    bool finished() const { return next_ == steps_.size(); }

private:
    void poll()
    {
        QDialog* dialog = activeDialog();
        if (!dialog || !dialog->isVisible() || dialog == handled_ || finished())
            return;
        handled_ = dialog;
        steps_[next_++](dialog);
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    QPointer<QDialog> handled_;
    QTimer timer_;
};

// Records every lamp change the board paints, with the time it was shown.
struct LampLog {
    explicit LampLog(BoardView* board)
    {
        clock.start();
        connection = QObject::connect(board, &BoardView::lampShown, board, [this](int tone) {
            events.push_back({tone, clock.nsecsElapsed()});
        });
    }
    ~LampLog() { QObject::disconnect(connection); }
    LampLog(const LampLog&) = delete;
    LampLog& operator=(const LampLog&) = delete;

    // The lamps shown in order; -1 is "all dark".
    std::vector<int> tones() const
    {
        std::vector<int> shown;
        for (const Event& event : events)
            shown.push_back(event.tone);
        return shown;
    }

    struct Event {
        int tone;
        qint64 atNs;
    };
    QElapsedTimer clock;
    std::vector<Event> events;
    QMetaObject::Connection connection;
};

// The real application with its real window, sound on the null driver and its
// settings in the test's own config directory, emptied for every test.
class RunningGame {
public:
    RunningGame()
    {
        QSettings(QStringLiteral("Quarnsoft"), QStringLiteral("Vindrel")).clear();
        app = std::make_unique<CGameApp>();
        app->InitInstance();
        frame()->activateWindow();
    }

    CMainFrame* frame() const { return app->mainFrame(); }
    Game& game() const { return frame()->game(); }

    // Also waits out the start-up pause, in which no key or command acts, and
    // the last lamp's darkening, which reaches the window just after `busy` falls.
    void waitWhileBusy(int timeoutMs = 15000) const
    {
        ASSERT_TRUE(waitUntil(
            [this] { return !game().heldUntilInvitation() && !game().busy() && !frame()->board()->litLamp(); },
            timeoutMs));
    }

    // Waits until the start-up invitation has begun.
    void waitForInvitation() const
    {
        ASSERT_TRUE(waitUntil([this] { return !game().heldUntilInvitation() && game().busy(); }));
    }

    void type(char key) const { QTest::keyClick(frame(), key); }

    std::unique_ptr<CGameApp> app;
};

// Number of pixels in which two pictures of the same size differ.
inline int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
    return count;
}

// The key that plays `tone` from the first set: r, f, g, t.
inline char keyOf(Tone tone)
{
    static constexpr char kKeys[] = {'r', 'f', 'g', 't'};
    return kKeys[tone];
}

// A key of the first set that does not play `tone`.
inline char wrongKeyOf(Tone tone)
{
    return keyOf((tone + 1) % 4);
}

// New 1 from the keyboard, once nothing plays.
inline void startGame1(const RunningGame& running)
{
    running.waitWhileBusy();
    running.type('q');
}

// New 1, one correct repetition, then a wrong key: a game over with a score of 1.
inline void loseWithScoreOne(const RunningGame& running)
{
    startGame1(running);
    running.waitWhileBusy();
    running.type(keyOf(running.game().tone(0)));
    running.waitWhileBusy();
    running.type(wrongKeyOf(running.game().tone(0)));
}
