#pragma once

#include <QLoggingCategory>

// Milestones of the start-up on the "vindrel.startup" logging category, off
// unless enabled (QT_LOGGING_RULES="vindrel.startup=true"); the benchmark
// times them to see where the way to the first picture goes.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

inline void traceStartup(const char* milestone)
{
    qCDebug(lcStartup, "%s", milestone);
}
