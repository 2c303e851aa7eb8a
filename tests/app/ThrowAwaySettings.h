#pragma once

#include <memory>

// While it lives, the user's settings that the game reads and writes are a throw-away copy of this
// test process's own, so that no real best result is touched and test processes running side by
// side do not meet: a config directory of its own on Linux, a registry tree of its own (the
// process's view of HKEY_CURRENT_USER) on Windows.
class ThrowAwaySettings {
public:
    ThrowAwaySettings();
    ~ThrowAwaySettings();

    ThrowAwaySettings(const ThrowAwaySettings&) = delete;
    ThrowAwaySettings& operator=(const ThrowAwaySettings&) = delete;

    bool ready() const;

private:
    struct Place;
    std::unique_ptr<Place> place_;
};
