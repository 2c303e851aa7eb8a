#pragma once

#include <QWidget>

#include <functional>

class QAccessibleEvent;

// Tells a screen reader a short message without moving the focus: a notification whose text is
// the message, shown to the reader as it changes. It takes one pixel and paints nothing.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    void announce(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Holds back what would make a screen reader speak (focus, window activation, changed names,
// texts and values, shown objects) while `tonesPlay` says so: the tones are the game, and speech
// over them would mask them. When they have ended, `release` tells the focus held back
// meanwhile, unless an announcement has been made since, which tells the player enough. What a
// reader only keeps in its model (objects made or gone, enabled states) passes at once.
// Announcements always pass. One gate at a time, on the user-interface thread.
class SpeechGate {
public:
    explicit SpeechGate(std::function<bool()> tonesPlay);
    ~SpeechGate();
    SpeechGate(const SpeechGate&) = delete;
    SpeechGate& operator=(const SpeechGate&) = delete;

    void release();
    bool holdsFocus() const { return focusHeld_; }

private:
    static void onEvent(QAccessibleEvent* event);
    void handle(QAccessibleEvent* event);
    void pass(QAccessibleEvent* event);

    std::function<bool()> tonesPlay_;
    bool focusHeld_ = false;
    bool announcedSinceHeld_ = false;
};
