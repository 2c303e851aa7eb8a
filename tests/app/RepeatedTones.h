#pragma once

#include "board/BoardView.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <chrono>
#include <thread>

// A melody full of repeated tones: 10 of its 19 joins are between two tones of one lamp.
inline constexpr std::array<Tone, 20> kRepeatedTones{0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 0, 0, 1, 1, 1, 3, 2, 2, 3, 0};

// Holds the user-interface thread up for 30 ms, from 5 ms before the end of every third lit tone:
// its darkening and the next tone's lighting, 20 ms later, both arrive while it is held up.
class HoldsAtDarkenings {
public:
    HoldsAtDarkenings(BoardView* board, bool enabled) : enabled_(enabled)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
        connection_ = QObject::connect(board, &BoardView::lampShown, board, [this](int tone) {
            if (!started_ || !enabled_ || tone < 0 || lit_++ % 3 != 0)
                return;
            // BEEP1 to BEEP4 last 200, 205, 206 and 194 ms.
            static constexpr int kToneMs[] = {200, 205, 206, 194};
            timer_.start(kToneMs[tone] - 5);
        });
    }
    ~HoldsAtDarkenings() { QObject::disconnect(connection_); }
    HoldsAtDarkenings(const HoldsAtDarkenings&) = delete;
    HoldsAtDarkenings& operator=(const HoldsAtDarkenings&) = delete;

    // From the next lit tone on.
    void start() { started_ = true; }
    int holds() const { return (lit_ + 2) / 3; }

private:
    bool enabled_;
    bool started_ = false;
    int lit_ = 0;
    QTimer timer_;
    QMetaObject::Connection connection_;
};
