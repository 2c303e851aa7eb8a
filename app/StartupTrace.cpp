/*
 * Defines the two start-up logging categories and logs the process's resident set, current and
 * peak, at a milestone.
 */
#include "StartupTrace.h"

#include <QFile>

Q_LOGGING_CATEGORY(lcStartup, "vindrel.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStartupMemory, "vindrel.startup.memory", QtWarningMsg)

void traceStartupMemory(const char* milestone)
{
    // Linux only; elsewhere the file is missing and the figures stay empty.
    QFile status(QStringLiteral("/proc/self/status"));
    QByteArray rss, hwm;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // Both prefixes are six characters long, so mid(6) leaves the figure with its unit,
            // such as "51200 kB".
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed();
            else if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed();
        }
    }
    qCDebug(lcStartupMemory, "%s: VmRSS %s VmHWM %s", milestone, rss.constData(), hwm.constData());
}
