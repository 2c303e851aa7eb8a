#include "tests/dialogs/OffscreenFonts.h"

#include <QApplication>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // Headless unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    provideFontsForOffscreen();
    QApplication application(argc, argv);
    if (QFontDatabase::families().isEmpty())
        std::fputs("vindrel_dialog_tests: no font found, so every text is measured as empty boxes and the "
                   "layouts are meaningless (on Windows, point QT_QPA_FONTDIR at a folder of fonts)\n",
                   stderr);
    // As the game names itself; the dialogs' message boxes take it for their caption.
    QApplication::setApplicationName(QStringLiteral("Vindrel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
