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

} // namespace

void clearAbandonedLock(const QString& lockPath)
{
    for (;;) {
        const QFileInfo lock(lockPath);
        if (!lock.exists() || lock.size() > 0)
            return;
        const qint64 ageMs = lock.lastModified().msecsTo(QDateTime::currentDateTime());
        if (ageMs >= kFillTimeMs) {
            QFile::remove(lockPath);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kLookAgainMs, kFillTimeMs - ageMs)));
    }
}
