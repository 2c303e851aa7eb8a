/*
 * Redirects this process's HKEY_CURRENT_USER to a key named after its process id; a non-null
 * handle means the redirection holds, for ready() and the destructor.
 */
#include "ThrowAwaySettings.h"

#include <windows.h>

#include <string>

namespace {

const std::wstring kTestsKey = L"Software\\Vindrel tests";

}  // namespace

struct ThrowAwaySettings::Place {
    std::wstring path;
    HKEY key = nullptr;
};

ThrowAwaySettings::ThrowAwaySettings() : place_(std::make_unique<Place>())
{
    place_->path = kTestsKey + L"\\" + std::to_wstring(GetCurrentProcessId());
    // Process ids are reused: an earlier process that was killed may have left values here.
    RegDeleteTreeW(HKEY_CURRENT_USER, place_->path.c_str());
    if (RegCreateKeyExW(HKEY_CURRENT_USER, place_->path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &place_->key, nullptr) != ERROR_SUCCESS) {
        place_->key = nullptr;
        return;
    }
    // Software\Quarnsoft\Vindrel then lies inside the process's own key.
    if (RegOverridePredefKey(HKEY_CURRENT_USER, place_->key) != ERROR_SUCCESS) {
        RegCloseKey(place_->key);
        place_->key = nullptr;
    }
}

ThrowAwaySettings::~ThrowAwaySettings()
{
    if (!place_->key)
        return;
    // Undone first, because path is relative to the real HKEY_CURRENT_USER; under the redirection
    // the delete would look inside the key itself.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(place_->key);
    RegDeleteTreeW(HKEY_CURRENT_USER, place_->path.c_str());
}

bool ThrowAwaySettings::ready() const
{
    return place_->key != nullptr;
}
