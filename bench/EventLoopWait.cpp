/*
 * Blocks the caller in a local event loop that a timer ends, so Qt events go on being handled
 * during the wait.
 */
#include "EventLoopWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr std::chrono::milliseconds kCheckInterval{1};

}  // namespace

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QElapsedTimer clock;
    clock.start();
    bool satisfied = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        // `done` is tested before the clock, so a condition first found true on the check after
        // the time limit still counts as met.
        if (done()) {
            satisfied = true;
            loop.quit();
        } else if (clock.elapsed() > timeout.count()) {
            loop.quit();
        }
    });
    check.start(kCheckInterval);
    loop.exec();
    return satisfied;
}

void runFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
