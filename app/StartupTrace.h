#pragma once

#include <QLoggingCategory>

// Milestones of the start-up on the "vindrel.startup" logging category, off
// unless enabled (QT_LOGGING_RULES="vindrel.startup=true"); the benchmark
// times them to see where the way to the first picture goes. With
// "vindrel.startup.memory=true" each milestone is also logged there with the
// resident set at that moment, for the benchmark's account of the memory.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
Q_DECLARE_LOGGING_CATEGORY(lcStartupMemory)

// "VmRSS <kB> VmHWM <kB>" of this process, read from /proc only when its category is on.
void traceStartupMemory(const char* milestone);

inline void traceStartup(const char* milestone)
{
    qCDebug(lcStartup, "%s", milestone);
    if (lcStartupMemory().isDebugEnabled())
        traceStartupMemory(milestone);
}
