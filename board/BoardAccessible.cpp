/*
 * Describes the board to assistive technology through Qt's accessibility interfaces. Qt calls the
 * installed factory with a class name and an object, and gets an interface for the board or the
 * announcer, or null. The board's interface creates and registers one interface per pad, lists
 * them ahead of its real child widgets and deletes them with itself.
 */
#include "BoardAccessible.h"

#include "Announcer.h"
#include "BoardView.h"
#include "ButtonPositions.h"
#include "resources/Strings.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <array>

namespace {

// One pad: the quarter of the board around its lamp. It has no widget of its own.
class PadAccessible : public QAccessibleInterface {
public:
    PadAccessible(BoardView* board, Tone tone) : board_(board), tone_(tone) {}

    // The QPointer turns null when the board is destroyed, so a pad still held by a reader reports
    // itself invalid instead of reaching a dead widget.
    bool isValid() const override { return board_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return board_ ? board_->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(board_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? QString::fromUtf8(kPadAccessibleNames[tone_]) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!board_)
            return {};
        const LampPosition lamp = ButtonPositions[tone_];
        const int half = BoardView::kClientSize / 2;
        // The lamp's corner picks the quarter: with half at 256, a lamp at (200, 300) gives the
        // square from (0, 256), 256 wide and high.
        const QRect quarter(lamp.x < half ? 0 : half, lamp.y < half ? 0 : half, half, half);
        return {board_->mapToGlobal(quarter.topLeft()), quarter.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !board_ || !board_->isVisible();
        return state;
    }

private:
    QPointer<BoardView> board_;
    Tone tone_;
};

// The board: its name tells what it is, its description the pads' keys; the pads come first
// among its children.
class BoardAccessible : public QAccessibleWidget {
public:
    explicit BoardAccessible(BoardView* board) : QAccessibleWidget(board, QAccessible::Grouping)
    {
        for (Tone tone = 0; tone < kToneCount; ++tone) {
            auto* pad = new PadAccessible(board, tone);
            // A pad has no QObject through which Qt could find it, so it is registered by hand.
            // From then on Qt's cache owns it, and the destructor frees it by its id rather than
            // with delete.
            QAccessible::registerAccessibleInterface(pad);
            pads_[tone] = pad;
        }
    }
    ~BoardAccessible() override
    {
        for (QAccessibleInterface* pad : pads_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(pad));
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return QString::fromUtf8(kBoardAccessibleName);
        case QAccessible::Description: return QString::fromUtf8(kBoardAccessibleDescription);
        default: return QAccessibleWidget::text(t);
        }
    }
    int childCount() const override { return kToneCount + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index >= 0 && index < kToneCount)
            return pads_[index];
        // Widget children follow the pads: with four pads, index 5 is the widget's own child 1.
        return QAccessibleWidget::child(index - kToneCount);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < kToneCount; ++i) {
            if (pads_[i] == child)
                return i;
        }
        const int widget = QAccessibleWidget::indexOfChild(child);
        // Not found has to stay -1: shifted by four it would become 3, the last pad's index.
        return widget < 0 ? -1 : widget + kToneCount;
    }

private:
    std::array<QAccessibleInterface*, kToneCount> pads_{};
};

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        // Read from the widget at each query, so the reader gets the latest message without this
        // object being told of it.
        return t == QAccessible::Name ? static_cast<Announcer*>(widget())->message() : QString();
    }
};

// The casts rest on the class name, which Qt takes from the object's own meta-object chain, so a
// subclass matches as well. Null lets Qt try its other factories.
QAccessibleInterface* boardAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("BoardView"))
        return new BoardAccessible(static_cast<BoardView*>(object));
    if (className == QLatin1String("Announcer"))
        return new AnnouncerAccessible(static_cast<Announcer*>(object));
    return nullptr;
}

}  // namespace

void installBoardAccessibility()
{
    // A function-local static is initialized once, on the first call, so later boards and
    // announcers add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(&boardAccessibleFactory);
        return true;
    }();
    (void)installed;
}
