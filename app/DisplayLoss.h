#pragma once

// When the X11 connection breaks inside an Xlib call (the toolkit makes some, with a dialog open
// for one), Xlib's own handler adds two lines of its own to the toolkit's before it exits. This
// replaces it, on the X11 platform only, with one line and the same exit with status 1.
void reportDisplayLossInOneLine();
