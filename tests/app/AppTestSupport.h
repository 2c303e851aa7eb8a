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
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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

// Destroys the game, which ends its worker and closes its sound device. A game that never closes
// ends the test program with a line that says so, rather than standing until CTest's time-out.
struct CloseWithinBound {
    static constexpr std::chrono::seconds kBound{60};

    void operator()(CGameApp* app) const
    {
        struct Watch {
            std::mutex mutex;
            std::condition_variable changed;
            bool closed = false;
        };
        auto watch = std::make_shared<Watch>();
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "a test";
        std::thread watchdog([watch, name] {
            std::unique_lock lock(watch->mutex);
            if (!watch->changed.wait_for(lock, kBound, [&] { return watch->closed; })) {
                std::fprintf(stderr, "%s: the game had not closed %lld s after it was asked to (its playback worker "
                             "or sound device never ended)\n", name.c_str(), static_cast<long long>(kBound.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
        delete app;
        {
            std::lock_guard lock(watch->mutex);
            watch->closed = true;
        }
        watch->changed.notify_all();
        watchdog.join();
    }
};

// The real application with its real window, sound on the null driver and its
// settings in the test's own config directory, emptied for every test.
class RunningGame {
public:
    // `clock` must outlive the game.
    explicit RunningGame(SoundClock& clock = SoundClock::steady())
    {
        QSettings(QStringLiteral("Quarnsoft"), QStringLiteral("Vindrel")).clear();
        app.reset(new CGameApp(clock));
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
            timeoutMs))
            << "the game was still busy (start-up pause, a sequence or a lit lamp) after " << timeoutMs << " ms";
    }

    // Waits until the start-up invitation has begun.
    void waitForInvitation() const
    {
        ASSERT_TRUE(waitUntil([this] { return !game().heldUntilInvitation() && game().busy(); }))
            << "the start-up invitation had not begun after 10 s";
    }

    void type(char key) const { QTest::keyClick(frame(), key); }

    std::unique_ptr<CGameApp, CloseWithinBound> app;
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
