#pragma once

#include <QString>

#include <optional>
#include <utility>

// How storing a new record ended.
enum class RecordWriteOutcome {
    Written,     // name and result are stored together
    KeptBetter,  // another copy of the game stored an equal or better result first
    Failed,      // nothing was stored; the failure says why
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

// A record that was not stored: why, and what the player is told about.
struct FailedRecordWrite {
    RecordWriteFailure reason;
    QString settingsFile;  // where the record belongs
    QString subject;       // the directory, file or lock the reason is about
};

// How a write went. Only a failed write carries a failure, so no reason is
// ever read from a write that succeeded.
class RecordWrite {
public:
    static RecordWrite written() { return RecordWrite(RecordWriteOutcome::Written, std::nullopt); }
    static RecordWrite keptBetter() { return RecordWrite(RecordWriteOutcome::KeptBetter, std::nullopt); }
    static RecordWrite failed(FailedRecordWrite failure)
    {
        return RecordWrite(RecordWriteOutcome::Failed, std::move(failure));
    }

    RecordWriteOutcome outcome() const { return outcome_; }
    // Set exactly when outcome() is Failed.
    const std::optional<FailedRecordWrite>& failure() const { return failure_; }

private:
    RecordWrite(RecordWriteOutcome outcome, std::optional<FailedRecordWrite> failure)
        : outcome_(outcome), failure_(std::move(failure))
    {}

    RecordWriteOutcome outcome_;
    std::optional<FailedRecordWrite> failure_;
};
