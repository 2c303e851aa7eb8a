#include "platform/system/DisplayLoss.h"

#include <QGuiApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {

QtMessageHandler toolkitsHandler = nullptr;
void (*cleanUpBeforeExit)() = nullptr;

[[noreturn]] void endOnLostDisplay()
{
    if (cleanUpBeforeExit)
        cleanUpBeforeExit();
    std::fputs("vindrel: the connection to the display broke\n", stderr);
    std::exit(1);
}

int exitOnLostDisplay(Display*)
{
    endOnLostDisplay();
}

bool displayConnectionBroken()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

// Qt's event processing warns of the broken connection and exits right after; its warning is
// the moment to take over. Only on the user-interface thread, where the clean-up may read a dialog.
void takeOverToolkitsLastWords(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && qGuiApp && QThread::currentThread() == qGuiApp->thread() && displayConnectionBroken())
        endOnLostDisplay();
    if (toolkitsHandler)
        toolkitsHandler(type, context, message);
}

}  // namespace

void reportDisplayLossInOneLine(void (*cleanUp)())
{
    cleanUpBeforeExit = cleanUp;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    XSetIOErrorHandler(exitOnLostDisplay);
    static const bool installed = [] {
        toolkitsHandler = qInstallMessageHandler(takeOverToolkitsLastWords);
        return true;
    }();
    (void)installed;
}
