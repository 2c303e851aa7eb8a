#pragma once

#include <QString>

// Where the user's native settings live: an INI file under the config directory on Linux, the
// registry under HKEY_CURRENT_USER\Software on Windows.
namespace userSettings {

// Whether they are the registry: no file to create, to lock beside, or to diagnose.
bool inRegistry();
// Whether the user has a place for them at all (on Linux a config directory the environment names).
bool havePlace();
// Makes sure the settings' group exists, so that it is there from the first read on, as a registry
// key is expected to be; a file of settings needs nothing. Failure is silent: reads give defaults.
void createGroup(const QString& organization, const QString& application, const QString& group);

}  // namespace userSettings
