#pragma once

// The dialog tests measure text, so the offscreen platform must find real fonts. Without any it
// draws every letter as an empty box whose ink rectangle is a placeholder far off to the right, and
// the layouts come out hundreds of thousands of pixels wide. Call before the application is made.
void provideFontsForOffscreen();
