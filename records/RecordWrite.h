#pragma once

#include <QString>

// How storing a new record ended.
enum class RecordWriteOutcome {
    Written,     // name and result are stored together
    KeptBetter,  // another copy of the game stored an equal or better result first
    Failed,      // nothing was stored; `failure` says why
};

// Why a record could not be stored; each has its own message.
enum class RecordWriteFailure {
    NoConfigDirectory,      // neither HOME nor XDG_CONFIG_HOME is set
    DirectoryAtFilePath,    // a directory stands where the settings file belongs
    FileInPath,             // a regular file stands where a directory of the path belongs
    DirectoryNotCreatable,  // the settings file's directory is missing and cannot be made
    ReadOnlyDirectory,
    ReadOnlyFile,
    UnreadableFile,
    Locked,       // another program has held the record lock for too long
    WriteFailed,  // the system refused for a reason not told apart above
};

struct RecordWrite {
    RecordWriteOutcome outcome = RecordWriteOutcome::Written;
    RecordWriteFailure failure = RecordWriteFailure::WriteFailed;
    QString settingsFile;  // where the record belongs
    QString subject;       // the directory, file or lock the failure is about
};
