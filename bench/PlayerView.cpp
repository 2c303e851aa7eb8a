/*
 * Posts keys to the main window and keeps the times at which they arrive and at which lamps
 * change. Keys are only queued here, so nothing is recorded until the event loop runs.
 */
#include "PlayerView.h"

#include "AlCallProbe.h"

#include "app/CMainFrame.h"
#include "board/BoardView.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

PlayerView::PlayerView(CMainFrame& frame) : frame_(frame)
{
    frame_.installEventFilter(this);
    // The direct connection runs the slot inside the signal's emission, so the stamp is not
    // delayed by the event queue.
    connect(frame_.board(), &BoardView::lampShown, this, &PlayerView::lampShown, Qt::DirectConnection);
}

PlayerView::~PlayerView()
{
    frame_.removeEventFilter(this);
}

void PlayerView::clear()
{
    keyArrivedAt_.reset();
    lampChanges_.clear();
}

int PlayerView::darkeningsSeen() const
{
    return int(std::count_if(lampChanges_.begin(), lampChanges_.end(),
                             [](const LampChange& change) { return change.tone < 0; }));
}

void PlayerView::postKey(char letter)
{
    const QString text(QChar::fromLatin1(letter));
    // Holds for 'a' to 'z' only: 'c' gives Qt::Key_A + 2, which is Qt::Key_C.
    const int key = Qt::Key_A + (letter - 'a');
    // Qt owns posted events and deletes them after delivery.
    QCoreApplication::postEvent(&frame_, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(&frame_, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

bool PlayerView::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs as the event is delivered, just before the window's own handler.
    if (watched == &frame_ && event->type() == QEvent::KeyPress)
        keyArrivedAt_ = BenchClock::now();
    return QObject::eventFilter(watched, event);
}

void PlayerView::lampShown(int tone)
{
    const BenchClock::time_point now = BenchClock::now();
    lampChanges_.push_back({now, tone, alCallProbe::lastQueueOrPlay()});
}
