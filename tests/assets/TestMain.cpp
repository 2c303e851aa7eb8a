#include <QGuiApplication>

#include <gtest/gtest.h>

// Image plugins (the icon reader) need an application object; no display is used.
int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");  // also when CTest lists the tests
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
