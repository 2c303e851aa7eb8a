#include "AppTestSupport.h"
#include "RepeatedTones.h"
#include "app/StartupAssets.h"
#include "tests/support/Timeouts.h"
#include "tests/support/XDisplay.h"

#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

QImage shownBoard(const RunningGame& running)
{
    return running.frame()->board()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage pictureArea(const QImage& board)
{
    return board.copy(0, 0, 512, 512).convertToFormat(QImage::Format_RGB32);
}

// The top-left corner of each tone's 32 x 32 lamp square: yellow top-left,
// blue bottom-left, orange bottom-right, red top-right.
struct LampSquare {
    int x;
    int y;
};
// Indexed by tone. Tone 2, for example, covers x 309 to 340 and y 303 to 334.
constexpr LampSquare kLampSquareOf[] = {{184, 180}, {185, 304}, {309, 303}, {308, 179}};
constexpr int kLampSide = 32;

bool inDisc(const QImage& mask, int x, int y)
{
    // Only pure white counts as disc; any grey in the mask is outside. The caller must keep x and
    // y within the mask.
    return (mask.pixel(x, y) & 0xffffff) == 0xffffff;
}

class BoardFlash : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(running.frame()));
        // The invitation has to be awaited first, or the wait for the end of playing could return
        // before it has begun.
        running.waitForInvitation();
        running.waitWhileBusy();
        QApplication::processEvents();
        ASSERT_TRUE(running.frame()->board()->pictures().complete());
    }

    RunningGame running;
};

TEST_F(BoardFlash, BoardShowsThePictureWithoutItsTwoExtraColumnsAndNoRed)
{
    const QImage shown = shownBoard(running);
    EXPECT_EQ(differingPixels(shown, pictureArea(running.frame()->board()->pictures().board)), 0);
    // The comparison above would still pass if the picture itself held pure red, so the grab is
    // searched for it separately.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_NE(shown.pixel(x, y) & 0xffffff, 0xff0000u) << x << "," << y;
}

TEST_F(BoardFlash, LitLampChangesOnlyItsDisc)
{
    BoardView* board = running.frame()->board();
    const BoardPictures& pictures = board->pictures();
    const QImage dark = pictureArea(pictures.board);
    const QImage mask = pictures.lampMask.convertToFormat(QImage::Format_RGB32);
    const QImage lit = pictures.litLamp.convertToFormat(QImage::Format_RGB32);

    for (Tone tone = 0; tone < 4; ++tone) {
        SCOPED_TRACE(tone);
        board->lightLamp(tone);
        ASSERT_TRUE(waitUntil([&] { return board->litLamp() == tone; }));
        const QImage shown = shownBoard(running);
        const LampSquare at = kLampSquareOf[tone];
        int differing = 0;
        for (int y = 0; y < 512; ++y) {
            for (int x = 0; x < 512; ++x) {
                const int lx = x - at.x, ly = y - at.y;
                const bool insideDisc = lx >= 0 && ly >= 0 && lx < kLampSide && ly < kLampSide && inDisc(mask, lx, ly);
                const QRgb expected = insideDisc ? lit.pixel(lx, ly) : dark.pixel(x, y);
                if (shown.pixel(x, y) != expected)
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
        board->darkenLamps();
        ASSERT_TRUE(waitUntil([&] { return !board->litLamp(); }));
        EXPECT_EQ(differingPixels(shownBoard(running), dark), 0);
    }
}

TEST_F(BoardFlash, FlashFromWorkerLightsThenDarkensItsLamp)
{
    CMainFrame* frame = running.frame();
    LampLog log(frame->board());
    std::atomic<bool> done{false};
    std::jthread worker([&](std::stop_token stop) {
        frame->flashTone(2, stop);
        frame->flashTone(2, stop);  // the same tone twice must be seen twice
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    QApplication::processEvents();

    std::vector<int> tones;
    for (const auto& event : log.events)
        tones.push_back(event.tone);
    EXPECT_EQ(tones, (std::vector<int>{2, -1, 2, -1}));
    ASSERT_EQ(log.events.size(), 4u);
    const double litMs = (log.events[1].atNs - log.events[0].atNs) / 1e6;
    const double darkMs = (log.events[2].atNs - log.events[1].atNs) / 1e6;
    EXPECT_GE(litMs, 190.0);  // BEEP3 lasts 206 ms
    EXPECT_GE(darkMs, 16.0);  // the 20 ms gap between two equal tones is seen dark
    EXPECT_EQ(frame->board()->litLamp(), std::nullopt);
    EXPECT_EQ(differingPixels(shownBoard(running), pictureArea(frame->board()->pictures().board)), 0);
}

// Showing a lamp change lets the display's events in, and with them the next change a worker has
// posted meanwhile (as when the window was held up): it is shown after the change before it, and
// for its own moment, not inside it.
TEST_F(BoardFlash, AChangeArrivingWhileOneIsShownWaitsItsTurn)
{
    BoardView* board = running.frame()->board();
    LampLog log(board);
    board->lightLamp(0);
    ASSERT_TRUE(waitUntil([&] { return !board->lampChangeWaiting(); }));
    // Lit for longer than a frame's moment (18 ms), so that the darkening is shown at once.
    ASSERT_TRUE(waitUntil([&] { return log.clock.nsecsElapsed() - log.events.back().atNs > 40'000'000; }));
    log.events.clear();

    // The next tone's lamp is posted while the darkened board is painted.
    struct PostOnPaint : QObject {
        bool posted = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !posted) {
                posted = true;
                auto* board = static_cast<BoardView*>(watched);
                QMetaObject::invokeMethod(board, [board] { board->lightLamp(1); }, Qt::QueuedConnection);
            }
            return false;
        }
    } postOnPaint;
    board->installEventFilter(&postOnPaint);
    board->darkenLamps();
    board->removeEventFilter(&postOnPaint);
    ASSERT_TRUE(postOnPaint.posted);
    ASSERT_TRUE(waitUntil([&] { return log.events.size() >= 2 && !board->lampChangeWaiting(); }));
    EXPECT_EQ(log.tones(), (std::vector<int>{-1, 1}));
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_GE(double(log.events[1].atNs - log.events[0].atNs) / 1e6, 16.0) << "the dark moment between the two";
    EXPECT_EQ(board->litLamp(), std::optional<Tone>(1)) << "the lamp shown last is the lamp lit";
}

TEST_F(BoardFlash, FlashOnTheUserInterfaceThreadReturnsWithTheLampDark)
{
    CMainFrame* frame = running.frame();
    LampLog log(frame->board());
    QElapsedTimer clock;
    clock.start();
    // An empty stop token never asks for a stop, so the flash runs its full length.
    frame->flashTone(0, {});
    EXPECT_GE(clock.elapsed(), 195);  // BEEP1 lasts 200 ms
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].tone, 0);
    EXPECT_EQ(log.events[1].tone, -1);
    EXPECT_EQ(differingPixels(shownBoard(running), pictureArea(frame->board()->pictures().board)), 0);
}

TEST_F(BoardFlash, RepaintDuringAFlashKeepsTheLampLit)
{
    BoardView* board = running.frame()->board();
    board->lightLamp(1);
    ASSERT_TRUE(waitUntil([&] { return board->litLamp() == 1; }));
    board->repaint();
    const QImage shown = shownBoard(running);
    EXPECT_EQ(differingPixels(shown.copy(185, 304, 32, 32), board->pictures().litSquare(1)), 0);
    board->darkenLamps();
    ASSERT_TRUE(waitUntil([&] { return !board->litLamp(); }));
}

// --- Dark moments of a melody full of repeats ---------------------------------

// Two threads spinning on the processor for as long as they live.
class BusyLoops {
public:
    explicit BusyLoops(bool enabled)
    {
        for (int i = 0; enabled && i < 2; ++i)
            loops_.emplace_back([](std::stop_token stop) {
                volatile unsigned long spin = 0;
                while (!stop.stop_requested())
                    spin = spin + 1;
            });
    }

private:
    std::vector<std::jthread> loops_;
};

// One look at the screen: the lamp lit there, -1 when all are dark, -2 when it cannot tell.
struct Sight {
    qint64 atNs;  // when the look had been taken
    int lamp;
    qint64 fromNs = atNs;  // when the look began
};

// What a watcher of the screen saw of a melody.
struct DarkMoments {
    std::vector<int> litTones;  // each lit frame seen, in order
    int seen = 0;               // joins at which the lamps were seen dark
    int seenBetweenRepeats = 0;
    int seenFor16Ms = 0;        // of them, dark for 16 ms or more
    double shortestDarkMs = 1e9;  // from the first dark sight to the next lit one
    // From the start of the last lit look to the end of the next lit one: for a watcher held up
    // now and then under load, the most the dark moment can have lasted.
    double shortestUnlitMs = 1e9;

    // The melody has 19 joins, 10 of them between two tones of one lamp.
    std::string summary() const
    {
        return std::to_string(seen) + " of 19 dark moments seen (" + std::to_string(seenBetweenRepeats) +
               " of 10 between repeats), " + std::to_string(seenFor16Ms) + " of them >= 16 ms, shortest " +
               std::to_string(shortestDarkMs) + " ms (" + std::to_string(shortestUnlitMs) + " ms from the last lit look)";
    }
};

DarkMoments darkMomentsIn(const std::vector<Sight>& sights)
{
    DarkMoments moments;
    int lastLit = -1;
    qint64 lastLitFrom = 0;
    std::optional<qint64> darkSince;
    for (const Sight& sight : sights) {
        if (sight.lamp == -2)
            continue;
        if (sight.lamp == -1) {
            if (lastLit >= 0 && !darkSince)
                darkSince = sight.atNs;
            continue;
        }
        const bool changed = moments.litTones.empty() || darkSince || sight.lamp != lastLit;
        if (!changed) {
            lastLitFrom = sight.fromNs;
            continue;
        }
        if (!moments.litTones.empty() && darkSince) {
            const double darkMs = (sight.atNs - *darkSince) / 1e6;
            ++moments.seen;
            moments.seenBetweenRepeats += sight.lamp == lastLit;
            moments.seenFor16Ms += darkMs >= 16.0;
            moments.shortestDarkMs = std::min(moments.shortestDarkMs, darkMs);
            moments.shortestUnlitMs = std::min(moments.shortestUnlitMs, (sight.atNs - lastLitFrom) / 1e6);
        }
        moments.litTones.push_back(sight.lamp);
        lastLit = sight.lamp;
        lastLitFrom = sight.fromNs;
        darkSince.reset();
    }
    return moments;
}

// The lamp shown in the window's pixels (`pixelAt` gives 0xRRGGBB at a client position of the board).
template <typename PixelAt>
int lampShownBy(const BoardPictures& pictures, PixelAt&& pixelAt)
{
    int lit = -1;
    for (Tone tone = 0; tone < 4; ++tone) {
        const LampSquare at = kLampSquareOf[tone];
        const QRgb shown = pixelAt(at.x + 16, at.y + 16) & 0xffffff;
        if (shown == (pictures.litSquare(tone).pixel(16, 16) & 0xffffff))
            lit = lit == -1 ? tone : -2;
        else if (shown != (pictures.board.pixel(at.x + 16, at.y + 16) & 0xffffff))
            return -2;
    }
    return lit;
}

struct RepeatsCase {
    const char* name;
    bool busyLoops;
    bool holdAtDarkenings;
};
void PrintTo(const RepeatsCase& repeats, std::ostream* out)
{
    *out << repeats.name;
}

const RepeatsCase kRepeatsCases[] = {
    {"quiet", false, false},
    {"beside_two_busy_loops", true, false},
    {"held_up_at_darkenings", false, true},
    {"held_up_beside_two_busy_loops", true, true},
};

// `shortest` is the figure that holds the dark moment's length.
void expectEveryDarkMoment(const DarkMoments& moments, double DarkMoments::*shortest)
{
    std::cout << "[ figures  ] " << moments.summary() << std::endl;
    // Every lit frame, none skipped, and a dark one between each two.
    EXPECT_EQ(moments.litTones, std::vector<int>(kRepeatedTones.begin(), kRepeatedTones.end()));
    EXPECT_EQ(moments.seen, 19);
    EXPECT_EQ(moments.seenBetweenRepeats, 10);
    EXPECT_GE(moments.*shortest, 16.0);  // of the 20 ms silence between two tones
}

class RepeatedTones : public BoardFlash, public testing::WithParamInterface<RepeatsCase> {};

// In the window's own pixels, looked at as each lamp change is shown.
TEST_P(RepeatedTones, EveryDarkMomentIsShownForMostOfTheSilence)
{
    CMainFrame* frame = running.frame();
    BoardView* board = frame->board();
    const BoardPictures& pictures = board->pictures();
    QScreen* screen = frame->screen();
    const QPoint boardAt = board->mapTo(frame, QPoint(0, 0));
    std::vector<Sight> sights;
    QElapsedTimer clock;
    clock.start();
    const QMetaObject::Connection looking = QObject::connect(board, &BoardView::lampShown, board, [&](int) {
        const QImage shown = screen->grabWindow(frame->winId(), boardAt.x(), boardAt.y(), 512, 512).toImage();
        sights.push_back({clock.nsecsElapsed(), lampShownBy(pictures, [&](int x, int y) { return shown.pixel(x, y); })});
    });

    const BusyLoops loops(GetParam().busyLoops);
    HoldsAtDarkenings holds(board, GetParam().holdAtDarkenings);
    holds.start();
    std::atomic<bool> done{false};
    std::jthread worker([&](std::stop_token stop) {
        for (const Tone tone : kRepeatedTones)
            frame->flashTone(tone, stop);
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done && !board->litLamp() && !board->lampChangeWaiting(); }, 30000));
    QObject::disconnect(looking);
    if (GetParam().holdAtDarkenings) {
        EXPECT_GE(holds.holds(), 6);
    }
    // Each change is looked at as it is shown.
    expectEveryDarkMoment(darkMomentsIn(sights), &DarkMoments::shortestDarkMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatedTones, testing::ValuesIn(kRepeatsCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RepeatedTonesOnX : public testing::TestWithParam<RepeatsCase> {};

// The real window on an X server, watched from outside as often as the server answers.
TEST_P(RepeatedTonesOnX, AWatcherOfTheScreenSeesEveryDarkMoment)
{
    std::string why;
    const auto server = XvfbServer::start(&why);
    if (!server)
        GTEST_SKIP() << why;
    const auto x = XClient::connect(server->display(), &why);
    ASSERT_TRUE(x) << why;
    auto pictures = startLoadingBoardPictures(AssetPaths::compiledIn()).get().pictures;
    pictures.composeLitLamps();

    QTemporaryDir home;
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server->display()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments;
    if (GetParam().holdAtDarkenings)
        arguments << QStringLiteral("--hold-at-darkenings");
    game.start(QStringLiteral(VINDREL_REPEATED_TONES), arguments);
    ASSERT_TRUE(game.waitForStarted());
    const std::optional<XWindow> window =
        x->waitForWindow(pid_t(game.processId()), "Vindrel", XWindowKind::Main, timeouts::kWindow);
    ASSERT_TRUE(window) << "the game's window never showed";

    // The watcher looks at the four bulbs' centres, on a connection of its own.
    const auto watcherX = XClient::connect(server->display(), &why);
    ASSERT_TRUE(watcherX) << why;
    std::vector<Sight> sights;
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> watching{false};
    std::jthread watcher([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            const bool keep = watching;
            const qint64 from = clock.nsecsElapsed();
            const int lamp = lampShownBy(pictures, [&](int bx, int by) -> QRgb {
                const std::vector<unsigned long> pixel = watcherX->pixels(*window, {bx, by + 19, 1, 1});
                return pixel.size() == 1 ? QRgb(pixel[0]) : QRgb(0x1000000);
            });
            if (keep)
                sights.push_back({clock.nsecsElapsed(), lamp, from});
        }
    });

    const BusyLoops loops(GetParam().busyLoops);
    QByteArray said;
    ASSERT_TRUE(waitUntil(
        [&] {
            said += game.readAllStandardOutput();
            if (said.contains("playing\n"))
                watching = true;
            return said.contains("played\n");
        },
        40000))
        << "the melody was never played: " << said.toStdString();
    watching = false;
    watcher.request_stop();
    watcher.join();
    EXPECT_TRUE(game.waitForFinished(20000));
    expectEveryDarkMoment(darkMomentsIn(sights), &DarkMoments::shortestUnlitMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatedTonesOnX, testing::ValuesIn(kRepeatsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing the window in the middle of a melody, with a lamp change waiting on its moment, leaves
// nothing waiting and the lamps dark; nothing fires into the window once it has gone.
TEST_F(BoardFlash, ClosingMidMelodyLeavesNothingWaitingAndTheLampsDark)
{
    CMainFrame* frame = running.frame();
    QPointer<BoardView> board = frame->board();
    HoldsAtDarkenings holds(board, true);
    holds.start();
    std::atomic<int> played{0};
    frame->startWorker([&](std::stop_token stop) {
        for (const Tone tone : kRepeatedTones) {
            frame->flashTone(tone, stop);
            ++played;
        }
    });
    // A lit lamp waits on its moment after a darkening shown late.
    ASSERT_TRUE(waitUntil([&] { return played >= 1 && board->lampChangeWaiting(); }, 20000));
    frame->close();
    EXPECT_FALSE(board->lampChangeWaiting());
    EXPECT_EQ(board->litLamp(), std::nullopt);
    running.app.reset();
    EXPECT_TRUE(board.isNull());
    QTest::qWait(100);  // a timer left behind would fire into the destroyed board here
}

}  // namespace
