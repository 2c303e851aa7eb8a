#include "DisplayLoss.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#ifdef VINDREL_WITH_X11
#include <X11/Xlib.h>

namespace {

int exitOnLostDisplay(Display*)
{
    std::fputs("vindrel: the connection to the display broke\n", stderr);
    // The exit-time clean-up stops the playback and closes the sound device.
    std::exit(1);
}

}  // namespace
#endif

void reportDisplayLossInOneLine()
{
#ifdef VINDREL_WITH_X11
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        XSetIOErrorHandler(exitOnLostDisplay);
#endif
}
