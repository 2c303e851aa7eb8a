/*
 * Holds the watched application in one atomic pointer; whichever caller swaps it for null first
 * runs the clean-up, and later ones find nothing.
 */
#include "ExitCleanup.h"

#include "CGameApp.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<CGameApp*> watched{nullptr};

void cleanUpAtExit()
{
    if (CGameApp* app = watched.exchange(nullptr))
        app->endPlayback();
}

}  // namespace

namespace exitCleanup {

void watch(CGameApp* app)
{
    static const bool registered = std::atexit(cleanUpAtExit) == 0;
    (void)registered;
    watched = app;
}

void forget(CGameApp* app)
{
    CGameApp* expected = app;
    // Clears the pointer only while it still holds this application.
    watched.compare_exchange_strong(expected, nullptr);
}

void runNow()
{
    cleanUpAtExit();
}

}  // namespace exitCleanup
