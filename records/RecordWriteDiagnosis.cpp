/*
 * Works out from the present state of the disk why a settings file could not be written. It looks
 * at the path first and the file's own permissions last. The first match is returned, so each test
 * counts on the earlier ones having found nothing.
 */
#include "records/RecordWriteDiagnosis.h"

#include <QDir>
#include <QFileInfo>

namespace {

FailedRecordWrite failure(RecordWriteFailure reason, const QString& settingsFile, const QString& subject)
{
    return {reason, settingsFile, subject};
}

// The nearest directory level of `path` that exists, or `path` itself.
QString nearestExisting(QString path)
{
    // With only "/a" present, "/a/b/c" climbs to "/a/b", then "/a". A root is its own parent,
    // which ends the loop.
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

}  // namespace

std::optional<FailedRecordWrite> diagnoseRecordWriteFailure(const QString& settingsFile)
{
    const QFileInfo file(settingsFile);
    if (file.isDir())
        return failure(RecordWriteFailure::DirectoryAtFilePath, settingsFile, settingsFile);

    const QString directory = file.absolutePath();
    const QFileInfo directoryInfo(directory);
    if (!directoryInfo.exists()) {
        // A missing directory: either a file is in the way, or its parent is read-only.
        const QString existing = nearestExisting(directory);
        if (!QFileInfo(existing).isDir())
            return failure(RecordWriteFailure::FileInPath, settingsFile, existing);
        return failure(RecordWriteFailure::DirectoryNotCreatable, settingsFile, directory);
    }
    if (!directoryInfo.isDir())
        return failure(RecordWriteFailure::FileInPath, settingsFile, directory);
    if (!directoryInfo.isWritable())
        return failure(RecordWriteFailure::ReadOnlyDirectory, settingsFile, directory);
    // exists() comes first because isWritable() is also false for a file not yet created, which
    // would then be reported as read-only.
    if (file.exists() && !file.isWritable())
        return failure(RecordWriteFailure::ReadOnlyFile, settingsFile, settingsFile);
    if (file.exists() && !file.isReadable())
        return failure(RecordWriteFailure::UnreadableFile, settingsFile, settingsFile);
    return std::nullopt;
}
