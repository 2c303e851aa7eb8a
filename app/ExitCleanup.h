#pragma once

class CGameApp;

// Qt's X11 platform ends the process with exit(1) when the display connection breaks, whatever
// the game is doing. The playback worker would then go on playing while static destructors run,
// OpenAL Soft's clean-up among them, and the library aborts. The hook registered here runs before
// them, on the thread that called exit: it stops the worker and closes the sound device.
namespace exitCleanup {

// The application to clean up if the process exits before it is destroyed.
void watch(CGameApp* app);
// No longer, if `app` is the one watched.
void forget(CGameApp* app);
// The clean-up, now and once, for a caller about to exit. At exit it may come too late: statics
// built after the hook was registered are gone by then, and a stopped worker may still need them.
void runNow();

}  // namespace exitCleanup
