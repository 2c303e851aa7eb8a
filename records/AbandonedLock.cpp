#include "records/AbandonedLock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Far longer than a live process takes to write its id into a lock it created.
constexpr qint64 kFillTimeMs = 1000;
constexpr qint64 kLookAgainMs = 20;

// Removes the lock at `path` if it has stayed empty for the fill time, by its
// age or, for one stamped in the future, by how long it has been watched;
// returns how long to look again for it to fill, or 0 when it needs no more looking.
qint64 clearIfAbandoned(const QString& path, bool watchedForFillTime)
{
    const QFileInfo lock(path);
    if (!lock.exists() || lock.size() > 0)
        return 0;
    const qint64 ageMs = lock.lastModified().msecsTo(QDateTime::currentDateTime());
    if (ageMs >= kFillTimeMs || watchedForFillTime) {
        QFile::remove(path);
        return 0;
    }
    return std::min(kLookAgainMs, kFillTimeMs - ageMs);
}

}  // namespace

void clearAbandonedLock(const QString& lockPath)
{
    const auto watchedEnough = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFillTimeMs);
    for (;;) {
        const bool watchedForFillTime = std::chrono::steady_clock::now() >= watchedEnough;
        qint64 waitMs = 0;
        for (QString path = lockPath; QFileInfo::exists(path); path += QStringLiteral(".rmlock"))
            waitMs = std::max(waitMs, clearIfAbandoned(path, watchedForFillTime));
        if (waitMs == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    }
}
