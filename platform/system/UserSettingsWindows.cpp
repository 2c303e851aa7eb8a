/*
 * Reports the registry as the settings' home and creates a group's key under the current user on
 * request.
 */
#include "platform/system/UserSettings.h"

#include <windows.h>

namespace userSettings {

bool inRegistry()
{
    return true;
}

bool havePlace()
{
    return true;
}

void createGroup(const QString& organization, const QString& application, const QString& group)
{
    // QSettings creates keys only when it writes a value.
    const QString path = QStringLiteral("Software\\%1\\%2\\%3").arg(organization, application, group);
    HKEY key = nullptr;
    // A key that exists is opened with its values kept; missing parent keys are created along the
    // way.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(path.utf16()), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key, nullptr) == ERROR_SUCCESS)
        RegCloseKey(key);
}

}  // namespace userSettings
