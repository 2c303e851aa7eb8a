#include "platform/system/DisplayLoss.h"

// Without X11 the toolkit reports a lost display in its own way, if at all.
void reportDisplayLossInOneLine(void (*)())
{}
