#pragma once

#include <QString>

// A lock file is created empty and gets its owner's id at once; one that stays
// empty was left by a process killed in between, and Qt would honour it for
// 30 s. The same goes for the "<lock>.rmlock" that Qt takes while it removes a
// dead owner's lock. Waits a moment for an empty lock at `lockPath`, or in its
// chain of removal locks, to name its owner, then removes those still empty.
// Returns at once when there is no empty lock (Qt itself sees whether a named
// owner still lives).
void clearAbandonedLock(const QString& lockPath);
