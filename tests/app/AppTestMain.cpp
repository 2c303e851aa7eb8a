// Runs the application tests inside one QApplication, headless, with throw-away settings so no
// real best result is touched.
#include "ThrowAwaySettings.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("ALSOFT_DRIVERS"))
        qputenv("ALSOFT_DRIVERS", "null");
    const ThrowAwaySettings settings;
    if (!settings.ready()) {
        std::fputs("no throw-away settings for the tests\n", stderr);
        return 1;
    }

    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    // Closing a test's window must not end the event loops of the tests after it.
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
