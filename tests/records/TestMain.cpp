#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // Headless unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's own settings live in a directory of their own for the run,
    // so no test can touch the real ones.
    QTemporaryDir configHome;
    if (!configHome.isValid()) {
        std::fprintf(stderr, "no temporary directory for the settings\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());

    QApplication application(argc, argv);
    // As the game names itself; the dialogs' message boxes take it for their caption.
    QApplication::setApplicationName(QStringLiteral("Vindrel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
