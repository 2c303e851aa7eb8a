#include "platform/system/UserSettings.h"

#include <QtGlobal>

namespace userSettings {

bool inRegistry()
{
    return false;
}

bool havePlace()
{
    // Without both, Qt would put the user's settings under "/.config".
    return !qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") || !qEnvironmentVariableIsEmpty("HOME");
}

void createGroup(const QString&, const QString&, const QString&)
{}

}  // namespace userSettings
