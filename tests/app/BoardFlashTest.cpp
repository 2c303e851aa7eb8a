/*
 * Checks pixel by pixel what the board paints with its lamps dark and lit, and times the lamp
 * changes that a flash makes. The fixture lets the opening invitation finish first, so no test
 * starts while it is still lighting lamps. The painting tests grab the board and compare it with
 * the pictures the board itself holds. The flash tests attach a LampLog before flashing, then read
 * the order and spacing of its events, in which tone -1 means dark.
 */
#include "AppTestSupport.h"

#include <QImage>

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

// Number of pixels in which two pictures of the same size differ.
int differingPixels(const QImage& a, const QImage& b)
{
    // A size mismatch counts as every pixel of the first picture, since pixel by pixel reading
    // needs equal bounds.
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
    return count;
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
        const QImage shown = shownBoard(running);
        const LampSquare at = kLampSquareOf[tone];
        int differing = 0;
        for (int y = 0; y < 512; ++y) {
            for (int x = 0; x < 512; ++x) {
                const int lx = x - at.x, ly = y - at.y;
                // The range checks come first so that the mask is never read outside its 32 x 32
                // pixels. For tone 0, board pixel (190, 185) becomes (6, 5).
                const bool insideDisc = lx >= 0 && ly >= 0 && lx < kLampSide && ly < kLampSide && inDisc(mask, lx, ly);
                const QRgb expected = insideDisc ? lit.pixel(lx, ly) : dark.pixel(x, y);
                if (shown.pixel(x, y) != expected)
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
        board->darkenLamps();
        EXPECT_EQ(differingPixels(shownBoard(running), dark), 0);
    }
}

TEST_F(BoardFlash, FlashFromWorkerLightsThenDarkensItsLamp)
{
    CMainFrame* frame = running.frame();
    LampLog log(frame->board());
    std::atomic<bool> done{false};
    // Declared after the log and the flag, the worker is stopped and joined before they are
    // destroyed, even when an assertion leaves the test early.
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
    // Stops here on a wrong count, because the lines below index the events.
    ASSERT_EQ(log.events.size(), 4u);
    const double litMs = (log.events[1].atNs - log.events[0].atNs) / 1e6;
    const double darkMs = (log.events[2].atNs - log.events[1].atNs) / 1e6;
    EXPECT_GE(litMs, 190.0);  // BEEP3 lasts 206 ms
    EXPECT_GE(darkMs, 15.0);  // the 20 ms gap between two equal tones is seen dark
    EXPECT_EQ(frame->board()->litLamp(), std::nullopt);
    EXPECT_EQ(differingPixels(shownBoard(running), pictureArea(frame->board()->pictures().board)), 0);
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
    // repaint() paints at once, without waiting for the event loop.
    board->repaint();
    const QImage shown = shownBoard(running);
    EXPECT_EQ(differingPixels(shown.copy(185, 304, 32, 32), board->pictures().litSquare(1)), 0);
    board->darkenLamps();
}

}  // namespace
