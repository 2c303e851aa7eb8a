#pragma once

#include "records/RecordWrite.h"

class QWidget;

// Tells that a record could not be stored, naming the file and the reason.
// One line on standard error, from any thread:
void printRecordWriteFailure(const FailedRecordWrite& failed);
// The modal message box, captioned "Vindrel", on the user-interface thread:
void showRecordWriteFailure(const FailedRecordWrite& failed, QWidget* parent);
