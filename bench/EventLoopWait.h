#pragma once

#include <chrono>
#include <functional>

// Keeps the user-interface thread's event loop running (the game's lamps,
// ticks and dialogs need it) until `done` holds, checked every millisecond;
// false when `timeout` passes first.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Keeps the event loop running for `duration`.
void runFor(std::chrono::milliseconds duration);
