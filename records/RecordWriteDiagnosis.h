#pragma once

#include "records/RecordWrite.h"

// Looks at the settings file and its directories after a write failed and
// names the first reason found, with the path it is about.
RecordWrite diagnoseRecordWriteFailure(const QString& settingsFile);
