#pragma once

#include <cstdlib>
#include <string>

// The OpenAL Soft driver list of this run (ALSOFT_DRIVERS), empty when unset. The library chooses its
// driver once per process, so CTest runs a test once per driver it needs, and the test skips itself
// under any other.
inline std::string openAlDrivers()
{
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    return drivers ? drivers : "";
}

inline bool openAlDriverIs(const std::string& driver)
{
    return openAlDrivers() == driver;
}
