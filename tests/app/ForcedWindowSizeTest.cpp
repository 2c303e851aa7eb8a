// A window manager may force the fixed-size window larger (one made it 1024 x 768 full screen):
// the board and its menu bar stay together in the middle, on a dark ground, and the window comes
// back to its own size when released.
#include "AppTestSupport.h"
#include "app/StartupAssets.h"
#include "tests/support/Timeouts.h"
#include "tests/support/XDisplay.h"

#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Whether every pixel of `image` outside `kept` is dark.
bool darkAround(const QImage& image, QRect kept, QPoint* light)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (kept.contains(x, y))
                continue;
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 40 || qGreen(pixel) > 40 || qBlue(pixel) > 40) {
                *light = {x, y};
                return false;
            }
        }
    return true;
}

// Whether the window shows the board picture, lamps dark, from `at` on.
bool boardAt(const QImage& image, QPoint at, const QImage& board)
{
    if (!image.rect().contains(QRect(at, QSize(512, 512))))
        return false;
    for (int y = 0; y < 512; y += 16)
        for (int x = 0; x < 512; x += 16)
            if (image.pixel(at + QPoint(x, y)) != board.pixel(x, y))
                return false;
    return true;
}

TEST(ForcedWindowSize, TheBoardAndItsMenuStayCentredOnDarkAndTheWindowComesBack)
{
    struct Row {
        const char* name;
        QSize forced;
        std::function<void(CMainFrame*)> force;
        std::function<void(CMainFrame*)> release;
    };
    const Row rows[] = {
        // The whole screen of Qt's offscreen platform.
        {"full screen",
         {},
         [](CMainFrame* frame) { frame->showFullScreen(); },
         [](CMainFrame* frame) { frame->showNormal(); }},
        // As a window manager does it, past the window's fixed size.
        {"resized by the window manager",
         {1024, 768},
         [](CMainFrame* frame) { frame->windowHandle()->resize(1024, 768); },
         [](CMainFrame* frame) { frame->windowHandle()->resize(512, 531); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunningGame running;
        CMainFrame* frame = running.frame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        running.waitWhileBusy();
        const QImage board = frame->board()->pictures().board;
        ASSERT_EQ(frame->size(), QSize(512, 531));

        const QSize forced = row.forced.isValid() ? row.forced : frame->screen()->size();
        row.force(frame);
        ASSERT_TRUE(waitUntil([&] { return frame->size() == forced; })) << frame->width() << "x" << frame->height();
        QApplication::processEvents();
        // The menu bar's 19 pixels and the board's 512 below it, in the middle.
        const QPoint corner((forced.width() - 512) / 2, (forced.height() - 531) / 2);
        EXPECT_EQ(frame->menuBar()->mapTo(frame, QPoint(0, 0)), corner);
        EXPECT_EQ(frame->menuBar()->size(), QSize(512, 19));
        EXPECT_EQ(frame->board()->mapTo(frame, QPoint(0, 0)), corner + QPoint(0, 19));
        const QImage shown = frame->grab().toImage();
        QPoint light;
        EXPECT_TRUE(darkAround(shown, QRect(corner, QSize(512, 531)), &light))
            << "light at " << light.x() << "," << light.y();
        EXPECT_TRUE(boardAt(shown, corner + QPoint(0, 19), board));

        row.release(frame);
        ASSERT_TRUE(waitUntil([&] { return frame->size() == QSize(512, 531); }))
            << frame->width() << "x" << frame->height();
        QApplication::processEvents();
        EXPECT_EQ(frame->board()->mapTo(frame, QPoint(0, 0)), QPoint(0, 19));
        EXPECT_TRUE(boardAt(frame->grab().toImage(), QPoint(0, 19), board));
    }
}

// What `window` shows, as the X server holds it; empty when it cannot be read.
QImage contents(const XClient& client, XWindow window)
{
    const std::optional<XArea> area = client.area(window);
    if (!area)
        return {};
    const std::vector<unsigned long> pixels = client.pixels(window, *area);
    if (pixels.size() != size_t(area->width) * size_t(area->height))
        return {};
    QImage image(area->width, area->height, QImage::Format_RGB32);
    for (int y = 0; y < area->height; ++y)
        for (int x = 0; x < area->width; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0) | QRgb(pixels[size_t(y) * size_t(area->width) + size_t(x)]));
    return image;
}

// The real program on an X server: a window manager resizes its fixed-size window to 1024 x 768
// and later gives it back its own size.
TEST(ForcedWindowSize, OnAnXServerTheResizedWindowShowsTheBoardInTheMiddleOnDark)
{
    // A private X server with no window manager: the test resizes the game's window as one would.
    std::string why;
    const auto server = XvfbServer::start(&why);
    if (!server)
        GTEST_SKIP() << why;
    const auto x = XClient::connect(server->display(), &why);
    ASSERT_TRUE(x) << why;
    QTemporaryDir home;
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server->display()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    game.setProcessEnvironment(environment);
    game.start(QStringLiteral(VINDREL_PROGRAM), QStringList{});
    ASSERT_TRUE(game.waitForStarted());

    LoadedPictures loaded = startLoadingBoardPictures(AssetPaths::compiledIn()).get();
    const QImage board = loaded.pictures.board;
    const std::optional<XWindow> window =
        x->waitForWindow(pid_t(game.processId()), "Vindrel", XWindowKind::Main, timeouts::kWindow);
    ASSERT_TRUE(window) << "the game's window never showed";
    EXPECT_EQ(contents(*x, *window).size(), QSize(512, 531));
    ASSERT_TRUE(waitUntil([&] { return boardAt(contents(*x, *window), {0, 19}, board); }, 40000));

    x->place(*window, {0, 0, 1024, 768});
    // The menu bar and the board, 512 x 531 together, from (256, 118) on.
    QImage shown;
    QPoint light;
    const bool centred = waitUntil(
        [&] {
            shown = contents(*x, *window);
            return shown.size() == QSize(1024, 768) && boardAt(shown, {256, 137}, board) &&
                   darkAround(shown, QRect(256, 118, 512, 531), &light);
        },
        40000);
    EXPECT_TRUE(centred) << "window " << shown.width() << "x" << shown.height() << ", light at " << light.x() << ","
                         << light.y();

    x->place(*window, {0, 0, 512, 531});
    EXPECT_TRUE(waitUntil([&] { return boardAt(contents(*x, *window), {0, 19}, board); }, 40000));

    game.terminate();
    EXPECT_TRUE(game.waitForFinished(20000));
}

}  // namespace
