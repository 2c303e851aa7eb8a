/*
 * The warning threshold keeps debug-level milestones silent until a rule enables them.
 */
#include "StartupTrace.h"

Q_LOGGING_CATEGORY(lcStartup, "vindrel.startup", QtWarningMsg)
