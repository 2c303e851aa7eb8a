#include "TickTimer.h"

#include "engine/Game.h"

#include <algorithm>

TickTimer::TickTimer(Game& game, QObject* parent) : QObject(parent), game_(game), schedule_(kTickPeriod)
{
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, [this] {
        deliverDue();
        arm();
    });
}

void TickTimer::start()
{
    running_ = true;
    restartPeriod();
}

void TickTimer::stop()
{
    running_ = false;
    wake_.stop();
}

void TickTimer::restartPeriod()
{
    schedule_.restart(TickSchedule::Clock::now());
}

void TickTimer::sequenceEnded()
{
    sequenceEndedAt_.store(TickSchedule::Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    sequenceEndPending_.store(true, std::memory_order_release);
}

void TickTimer::settleEndedSequence()
{
    if (!sequenceEndPending_.exchange(false, std::memory_order_acquire))
        return;
    const TickSchedule::Clock::time_point endedAt{
        TickSchedule::Clock::duration{sequenceEndedAt_.load(std::memory_order_relaxed)}};
    schedule_.take(schedule_.dueAt(endedAt));
    // Thirty ticks are then exactly three seconds from the end of the replay,
    // and ninety exactly nine from the end of the invitation or the game.
    const bool countStartsAfresh = game_.inGame() ? game_.waitTicks() == 0 : game_.idleTicks() == 0;
    if (!game_.busy() && countStartsAfresh)
        schedule_.restart(endedAt);
}

void TickTimer::deliverDue()
{
    if (!running_)
        return;
    settleEndedSequence();
    // One at a time, so each sees the state the previous one left.
    const int due = schedule_.dueAt(TickSchedule::Clock::now());
    for (int tick = 0; tick < due; ++tick) {
        schedule_.take(1);
        game_.onTick();
    }
}

void TickTimer::arm()
{
    wake_.stop();
    if (running_)
        settleEndedSequence();
    const std::optional<int> ticks = game_.ticksUntilLimit();
    if (!running_ || !ticks)
        return;
    using namespace std::chrono;
    const auto wait = schedule_.dueTimeOf(*ticks) - TickSchedule::Clock::now();
    // Rounded up: a timer that fires early only has to sleep again.
    wake_.start(std::max(ceil<milliseconds>(wait), 0ms));
}
