#pragma once

#include "records/RecordWrite.h"

#include <optional>

// Looks at the settings file and its directories after a write went wrong
// and names the first reason found, with the path it is about; nothing when
// none of the reasons it knows is there.
std::optional<FailedRecordWrite> diagnoseRecordWriteFailure(const QString& settingsFile);
