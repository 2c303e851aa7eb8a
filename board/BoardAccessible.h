#pragma once

// Makes the board, its four pads and the announcer readable by a screen reader (on Linux
// through AT-SPI, on Windows through UI Automation: Qt bridges both from the same
// interfaces). Once per process; the board and the announcer call it as they are made.
void installBoardAccessibility();
