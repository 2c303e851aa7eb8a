#include "tests/dialogs/OffscreenFonts.h"

// Here the offscreen platform asks fontconfig, which knows the system's fonts.
void provideFontsForOffscreen()
{}
