#pragma once

#include "TickSchedule.h"

#include <QTimer>

#include <atomic>

class Game;

// The game's 100 ms tick without waking every 100 ms: the ticks are counted
// on the clock, and the timer sleeps until the tick on which the game's
// count would reach its limit. Whatever may change a count or whether ticks
// count (a key, a command, a sequence ending, a dialog) first takes the ticks
// due so far (`Handling`), and the timer is armed anew after it.
class TickTimer : public QObject {
    Q_OBJECT
public:
    explicit TickTimer(Game& game, QObject* parent = nullptr);

    // As a periodic timer started now; nothing is delivered before this.
    void start();
    void stop();
    // The period starts now, as a restarted timer's does.
    void restartPeriod();

    // Delivers the ticks due so far to the game, one by one.
    void deliverDue();
    // Sleeps until the tick that would act, if any tick can act now.
    void arm();

    // A playback sequence has just ended (it lowered `busy` as its last
    // step). Any thread; the user-interface thread settles it before it next
    // delivers ticks: those that fell due while the sequence played were
    // ignored, and a count that starts afresh starts its period at the end.
    void sequenceEnded();

    // Runs `blocking`, which holds up the user-interface thread: of the
    // ticks it misses, one stays pending, as with any timer.
    template <typename Blocking>
    void whileHeldUp(Blocking&& blocking)
    {
        deliverDue();
        blocking();
        schedule_.collapseMissed(TickSchedule::Clock::now());
    }

    // Takes the due ticks on entry and arms the timer again on exit.
    class Handling {
    public:
        explicit Handling(TickTimer& timer) : timer_(timer) { timer_.deliverDue(); }
        ~Handling() { timer_.arm(); }
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        TickTimer& timer_;
    };

private:
    void settleEndedSequence();

    Game& game_;
    TickSchedule schedule_;
    QTimer wake_;
    bool running_ = false;
    std::atomic<TickSchedule::Clock::rep> sequenceEndedAt_{0};
    std::atomic<bool> sequenceEndPending_{false};
};
