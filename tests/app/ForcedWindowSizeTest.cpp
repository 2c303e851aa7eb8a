// A window manager may force the fixed-size window larger (one made it 1024 x 768 full screen):
// the board and its menu bar stay together in the middle, on a dark ground, and the window comes
// back to its own size when released.
#include "AppTestSupport.h"
#include "app/StartupAssets.h"

#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <optional>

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

// A private X server with no window manager: the test resizes the game's window as one would.
class XServer {
public:
    // Empty when the server runs, else why not.
    QString start()
    {
        // The server picks a free display and writes its number to the descriptor given.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000))
            return QStringLiteral("Xvfb cannot be started");
        if (!waitUntil([this] { return server_.canReadLine() || server_.state() != QProcess::Running; }, 30000) ||
            !server_.canReadLine())
            return QStringLiteral("Xvfb did not start");
        name_ = QStringLiteral(":") + QString::fromLatin1(server_.readLine().trimmed());
        display_ = XOpenDisplay(qPrintable(name_));
        return display_ ? QString() : QStringLiteral("cannot open ") + name_;
    }
    ~XServer()
    {
        if (display_)
            XCloseDisplay(display_);
        server_.kill();
        server_.waitForFinished();
    }

    const QString& name() const { return name_; }
    Display* display() const { return display_; }

    // The mapped top-level window of the process `pid`.
    std::optional<Window> windowOf(qint64 pid) const
    {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::optional<Window> found;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return found;
        for (unsigned i = 0; i < count && !found; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XWindowAttributes attributes;
            if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid) &&
                XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
        return found;
    }

    QSize sizeOf(Window window) const
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display_, window, &attributes) ? QSize(attributes.width, attributes.height)
                                                                   : QSize();
    }

    // What the window shows, as the server holds it.
    QImage contents(Window window) const
    {
        const QSize size = sizeOf(window);
        XImage* image = size.isValid()
                            ? XGetImage(display_, window, 0, 0, size.width(), size.height(), AllPlanes, ZPixmap)
                            : nullptr;
        if (!image)
            return {};
        QImage copy(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                copy.setPixel(x, y, qRgb(0, 0, 0) | (XGetPixel(image, x, y) & 0xffffff));
        XDestroyImage(image);
        return copy;
    }

private:
    QProcess server_;
    QString name_;
    Display* display_ = nullptr;
};

// The real program on an X server: a window manager resizes its fixed-size window to 1024 x 768
// and later gives it back its own size.
TEST(ForcedWindowSize, OnAnXServerTheResizedWindowShowsTheBoardInTheMiddleOnDark)
{
    XServer server;
    const QString why = server.start();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir home;
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    game.setProcessEnvironment(environment);
    game.start(QStringLiteral(VINDREL_PROGRAM), QStringList{});
    ASSERT_TRUE(game.waitForStarted());

    LoadedPictures loaded = startLoadingBoardPictures(AssetPaths::compiledIn()).get();
    const QImage board = loaded.pictures.board;
    std::optional<Window> window;
    ASSERT_TRUE(waitUntil([&] { return (window = server.windowOf(game.processId())).has_value(); }, 40000));
    EXPECT_EQ(server.sizeOf(*window), QSize(512, 531));
    ASSERT_TRUE(waitUntil([&] { return boardAt(server.contents(*window), {0, 19}, board); }, 40000));

    XMoveResizeWindow(server.display(), *window, 0, 0, 1024, 768);
    XSync(server.display(), False);
    // The menu bar and the board, 512 x 531 together, from (256, 118) on.
    QImage shown;
    QPoint light;
    const bool centred = waitUntil(
        [&] {
            shown = server.contents(*window);
            return shown.size() == QSize(1024, 768) && boardAt(shown, {256, 137}, board) &&
                   darkAround(shown, QRect(256, 118, 512, 531), &light);
        },
        40000);
    EXPECT_TRUE(centred) << "window " << shown.width() << "x" << shown.height() << ", light at " << light.x() << ","
                         << light.y();

    XMoveResizeWindow(server.display(), *window, 0, 0, 512, 531);
    XSync(server.display(), False);
    EXPECT_TRUE(waitUntil([&] { return boardAt(server.contents(*window), {0, 19}, board); }, 40000));

    game.terminate();
    EXPECT_TRUE(game.waitForFinished(20000));
}

}  // namespace
