#pragma once

#include <chrono>
#include <thread>

// Waits, looking now and then, until `condition` holds; false if it never did within the
// generous wait, which no loaded machine should need.
inline constexpr std::chrono::seconds kGenerousWait{10};

template <typename Condition>
bool eventually(Condition condition)
{
    const auto giveUpAt = std::chrono::steady_clock::now() + kGenerousWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
