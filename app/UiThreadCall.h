#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

// Runs `call` on the thread of `context` (the user-interface thread) and waits
// until it has returned, or until `stop` is requested. The wait never holds up
// the user-interface thread: when a stop ends it early, the call still runs
// (or is dropped with `context`) on its own and nobody waits for it any more.
inline void runOnUiThreadAndWait(QObject* context, std::function<void()> call, std::stop_token stop)
{
    if (QThread::currentThread() == context->thread()) {
        call();
        return;
    }
    struct Completion {
        std::mutex mutex;
        std::condition_variable_any done;
        bool finished = false;
    };
    auto completion = std::make_shared<Completion>();
    QMetaObject::invokeMethod(
        context,
        [completion, call = std::move(call)] {
            call();
            {
                std::lock_guard lock(completion->mutex);
                completion->finished = true;
            }
            completion->done.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(completion->mutex);
    completion->done.wait(lock, stop, [&] { return completion->finished; });
}

// Posts `call` to the thread of `context` and returns at once; runs it
// directly when already there.
inline void runOnUiThread(QObject* context, std::function<void()> call)
{
    if (QThread::currentThread() == context->thread())
        call();
    else
        QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}
