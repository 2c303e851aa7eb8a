/*
 * Keeps Qt's accessibility events that would be spoken from reaching the screen reader while tones
 * play, and provides a widget whose messages get through regardless. Qt calls the static onEvent,
 * which hands the event to the gate in charge, and handle either passes it on or drops it. A
 * dropped focus move survives only as a flag, which release turns into a fresh focus event once
 * the tones are over.
 */
#include "Announcer.h"

#include "BoardAccessible.h"

#include <QAccessible>
#include <QApplication>

#include <utility>

namespace {

// Qt's update handler is a plain function without a context argument, so onEvent finds its gate
// here.
SpeechGate* activeGate = nullptr;
QAccessible::UpdateHandler handlerBefore = nullptr;

// What makes a screen reader speak, of a focused object or of any.
bool makesSpeech(const QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::Focus:
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::ValueChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::Alert:
    case QAccessible::ObjectShow:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
    case QAccessible::ActiveDescendantChanged:
    case QAccessible::PopupMenuStart:
    case QAccessible::MenuStart:
    case QAccessible::DialogStart:
    case QAccessible::ForegroundChanged: return true;
    case QAccessible::StateChanged: {
        const QAccessible::State changed = static_cast<const QAccessibleStateChangeEvent&>(event).changedStates();
        return changed.focused || changed.active || changed.checked || changed.pressed || changed.expanded;
    }
    default: return false;
    }
}

// Narrower than makesSpeech: a checked box counts as speech but not as focus, so during tones it
// is dropped and release has nothing to tell of it.
bool movesFocus(const QAccessibleEvent& event)
{
    if (event.type() == QAccessible::Focus)
        return true;
    if (event.type() != QAccessible::StateChanged)
        return false;
    const QAccessible::State changed = static_cast<const QAccessibleStateChangeEvent&>(event).changedStates();
    return changed.focused || changed.active;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    installBoardAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
}

void Announcer::announce(const QString& message)
{
    // Stored before the event goes out, because the reader's interface takes its name from
    // message().
    message_ = message;
    // A changed name reaches the reader as an object reference, not as text; a notification
    // shown anew is spoken.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

SpeechGate::SpeechGate(std::function<bool()> tonesPlay) : tonesPlay_(std::move(tonesPlay))
{
    // A second window's gate (tests make several) leaves the first one in charge.
    if (activeGate)
        return;
    activeGate = this;
    handlerBefore = QAccessible::installUpdateHandler(&SpeechGate::onEvent);
}

SpeechGate::~SpeechGate()
{
    if (activeGate != this)
        return;
    QAccessible::installUpdateHandler(handlerBefore);
    handlerBefore = nullptr;
    activeGate = nullptr;
}

void SpeechGate::onEvent(QAccessibleEvent* event)
{
    if (activeGate)
        activeGate->handle(event);
}

void SpeechGate::handle(QAccessibleEvent* event)
{
    if (qobject_cast<Announcer*>(event->object())) {
        // Counts only when focus is already held: focus then message keeps release silent, while
        // focus, message, focus makes it speak, as the later move clears the flag.
        announcedSinceHeld_ = focusHeld_;
        pass(event);
        return;
    }
    if (!makesSpeech(*event) || !tonesPlay_()) {
        pass(event);
        return;
    }
    if (movesFocus(*event)) {
        focusHeld_ = true;
        announcedSinceHeld_ = false;
    }
}

void SpeechGate::release()
{
    // While tones still play the flag stays set, so a later call can deliver the focus.
    if (!focusHeld_ || tonesPlay_())
        return;
    focusHeld_ = false;
    if (std::exchange(announcedSinceHeld_, false))
        return;
    // Tells of the widget focused now, which need not be the one whose event was dropped.
    if (QWidget* focused = QApplication::focusWidget()) {
        QAccessibleEvent focus(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void SpeechGate::pass(QAccessibleEvent* event)
{
    if (handlerBefore) {
        handlerBefore(event);
        return;
    }
    // Qt hands an event to the screen reader's bridge only when no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    // With onEvent still installed this call would come straight back to it and recurse without
    // end.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&SpeechGate::onEvent);
}
