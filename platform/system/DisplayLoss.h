#pragma once

// On the X11 platform, a broken display connection ends the game with status 1 and one line of its
// own, after `cleanUp` has run (the game's stops its playback worker, which stores a record whose
// name dialog was open) while everything it needs still exists. The toolkit notices the
// break in one of two places, each with exit(1) of its own: Xlib's I/O error handler, whose
// default adds lines of its own, and Qt's event processing, which warns first. Both are taken
// over here. Elsewhere this does nothing.
void reportDisplayLossInOneLine(void (*cleanUp)());
