// The board on dense screens: run as its own entries, under QT_SCALE_FACTOR=2 and 1.5, and on
// two offscreen screens of ratios 1 and 2 (see CMakeLists.txt).
#include "AppTestSupport.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QScreen>

#include <cmath>

namespace {

// A picture of the resources as stored, in 0xffRRGGBB.
QImage resourcePicture(const char* path)
{
    QImageReader reader(QString::fromLatin1(path), "BMP");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// The picture's part that the client area shows.
QImage shownPart(const QImage& picture, int side)
{
    return picture.copy(0, 0, side, side);
}

// The whole window as the screen has it now, in device pixels: what the offscreen platform
// keeps of it. (Its grabWindow() crops to the window's size in logical pixels.)
QImage windowOnScreen(const RunningGame& running)
{
    QBackingStore* store = running.frame()->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return {};
    // A copy of its own: the image may wrap the platform's pixels, which go on changing.
    return static_cast<const QImage*>(device)->copy().convertToFormat(QImage::Format_RGB32);
}

// The board's part of it at a whole ratio, where the board starts on a whole device pixel.
QImage boardOnScreen(const RunningGame& running, int ratio = 2)
{
    CMainFrame* frame = running.frame();
    const QPoint at = frame->board()->mapTo(frame, QPoint(0, 0)) * ratio;
    return windowOnScreen(running).copy(QRect(at, QSize(512, 512) * ratio));
}

bool white(const QImage& mask, int x, int y)
{
    return x >= 0 && y >= 0 && x < mask.width() && y < mask.height() && (mask.pixel(x, y) & 0xffffff) == 0xffffff;
}

// The lamp squares' top-left corners in logical pixels, by tone.
constexpr QPoint kLampCorner[] = {{184, 180}, {185, 304}, {309, 303}, {308, 179}};

class DenseScreenBoard : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(running.frame()));
        running.waitForInvitation();
        running.waitWhileBusy();
        QApplication::processEvents();
    }

    void light(Tone tone)
    {
        BoardView* board = running.frame()->board();
        board->lightLamp(tone);
        ASSERT_TRUE(waitUntil([&] { return board->litLamp() == tone; }));
    }

    void darken()
    {
        BoardView* board = running.frame()->board();
        board->darkenLamps();
        ASSERT_TRUE(waitUntil([&] { return !board->litLamp(); }));
    }

    RunningGame running;
};

TEST_F(DenseScreenBoard, AtRatioTwoTheBoardIsTheLargePicturePixelForPixel)
{
    ASSERT_EQ(running.frame()->board()->devicePixelRatio(), 2.0);
    const QImage large = resourcePicture(":/bitmap/135@2x");
    ASSERT_EQ(large.size(), QSize(1028, 1024));
    const QImage expected = shownPart(large, 1024);

    const QImage grabbed = running.frame()->board()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(grabbed.size(), QSize(1024, 1024));
    EXPECT_EQ(differingPixels(grabbed, expected), 0);
    const QImage onScreen = boardOnScreen(running);
    ASSERT_EQ(onScreen.size(), QSize(1024, 1024));
    EXPECT_EQ(differingPixels(onScreen, expected), 0);
}

TEST_F(DenseScreenBoard, AtRatioTwoALitLampChangesOnlyItsDiscToTheLargeLitLamp)
{
    ASSERT_EQ(running.frame()->board()->devicePixelRatio(), 2.0);
    const QImage mask = resourcePicture(":/bitmap/137@2x");
    const QImage lit = resourcePicture(":/bitmap/136@2x");
    ASSERT_EQ(mask.size(), QSize(64, 64));
    ASSERT_EQ(lit.size(), QSize(64, 64));
    const QImage dark = boardOnScreen(running);
    ASSERT_EQ(dark.size(), QSize(1024, 1024));

    for (Tone tone = 0; tone < 4; ++tone) {
        SCOPED_TRACE(tone);
        light(tone);
        const QImage shown = boardOnScreen(running);
        ASSERT_EQ(shown.size(), QSize(1024, 1024));
        const QPoint corner = kLampCorner[tone] * 2;
        int wrongOutside = 0, wrongInside = 0, inside = 0;
        for (int y = 0; y < 1024; ++y) {
            for (int x = 0; x < 1024; ++x) {
                const int mx = x - corner.x(), my = y - corner.y();
                const QRgb pixel = shown.pixel(x, y);
                if (white(mask, mx, my)) {
                    ++inside;
                    wrongInside += pixel != lit.pixel(mx, my);
                } else {
                    wrongOutside += pixel != dark.pixel(x, y);
                }
            }
        }
        EXPECT_GT(inside, 1000);
        EXPECT_EQ(wrongInside, 0);
        EXPECT_EQ(wrongOutside, 0);
        darken();
        EXPECT_EQ(differingPixels(boardOnScreen(running), dark), 0);
    }
}

TEST_F(DenseScreenBoard, AtRatioOneAndAHalfTheWindowIs768By797AndALampLightsOnlyItsDisc)
{
    CMainFrame* frame = running.frame();
    ASSERT_EQ(frame->board()->devicePixelRatio(), 1.5);
    EXPECT_EQ(frame->grab().toImage().size(), QSize(768, 797));
    // Drawn down from the large pictures, not up from the small ones.
    EXPECT_EQ(frame->board()->pictures().board.size(), QSize(1028, 1024));
    const QImage dark = windowOnScreen(running);
    ASSERT_EQ(dark.size(), QSize(768, 797));

    // The large mask, 64 x 64 over a lamp square that is 48 x 48 device pixels here; the board
    // starts below the menu bar, half-way into a device pixel.
    const QImage mask = resourcePicture(":/bitmap/137@2x");
    const QPoint boardAt = frame->board()->mapTo(frame, QPoint(0, 0));
    for (Tone tone = 0; tone < 4; ++tone) {
        SCOPED_TRACE(tone);
        light(tone);
        const QImage shown = windowOnScreen(running);
        const QPoint corner = boardAt + kLampCorner[tone];
        // Whether a device pixel, give or take one, falls on the large mask's disc.
        const auto nearDisc = [&](int x, int y) {
            for (const double dy : {-1.0, 0.0, 1.0})
                for (const double dx : {-1.0, 0.0, 1.0})
                    if (white(mask, int(std::floor(((x + 0.5 + dx) / 1.5 - corner.x()) * 2)),
                              int(std::floor(((y + 0.5 + dy) / 1.5 - corner.y()) * 2))))
                        return true;
            return false;
        };
        int changed = 0, changedAwayFromDisc = 0, brightRed = 0;
        for (int y = 0; y < 797; ++y) {
            for (int x = 0; x < 768; ++x) {
                const QRgb pixel = shown.pixel(x, y);
                if (pixel == dark.pixel(x, y))
                    continue;
                ++changed;
                changedAwayFromDisc += !nearDisc(x, y);
                brightRed += qRed(pixel) > 200 && qGreen(pixel) < 100;
            }
        }
        // The disc's 353 logical pixels are about 794 device pixels.
        EXPECT_GT(changed, 600);
        EXPECT_GT(brightRed, 300);
        EXPECT_EQ(changedAwayFromDisc, 0);
        darken();
        EXPECT_EQ(differingPixels(windowOnScreen(running), dark), 0);
    }
}

// The board as the widget paints it, in device pixels.
QImage boardAsPainted(const RunningGame& running)
{
    return running.frame()->board()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Two offscreen screens side by side, of ratios 1 and 2. That platform keeps a window's pixels
// at its size in logical pixels on a screen with a ratio of its own: the widget's own painting
// is looked at instead.
TEST_F(DenseScreenBoard, MovedToAScreenOfAnotherRatioTheBoardSwapsItsPictures)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens[0]->devicePixelRatio(), 1.0);
    ASSERT_EQ(screens[1]->devicePixelRatio(), 2.0);
    CMainFrame* frame = running.frame();
    BoardView* board = frame->board();
    ASSERT_EQ(frame->screen(), screens[0]);
    const QImage small = shownPart(resourcePicture(":/bitmap/135"), 512);
    const QImage large = shownPart(resourcePicture(":/bitmap/135@2x"), 1024);
    ASSERT_EQ(differingPixels(boardAsPainted(running), small), 0);
    EXPECT_EQ(board->pictures().board.size(), QSize(514, 512));

    const struct {
        int screen;
        int ratio;
        const QImage& picture;
        QSize held;
    } moves[] = {{1, 2, large, {1028, 1024}}, {0, 1, small, {514, 512}}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.screen);
        frame->setScreen(screens[move.screen]);
        frame->move(screens[move.screen]->geometry().topLeft() + QPoint(40, 40));
        // Only the pictures of the ratio in use are held, swapped without being asked.
        EXPECT_TRUE(waitUntil([&] { return board->pictures().board.size() == move.held; }));
        EXPECT_EQ(board->pictures().litLamp.size(), QSize(32, 32) * move.ratio);
        EXPECT_EQ(board->devicePixelRatio(), move.ratio);
        EXPECT_EQ(differingPixels(boardAsPainted(running), move.picture), 0);
    }
}

}  // namespace
