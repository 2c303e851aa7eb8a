#pragma once

#include <QString>

// A lock file is created empty and gets its owner's id at once; one that stays
// empty was left by a process killed in between, and Qt would honour it for
// 30 s. Waits a moment for an empty lock at `lockPath` to name its owner, then
// removes it if it is still empty. Returns at once when there is no lock or
// when it names its owner (Qt itself sees whether that owner still lives).
void clearAbandonedLock(const QString& lockPath);
