// vindrel-assetgen: draws the board's pictures and icon and synthesises its
// sounds into the given directory, and writes the Windows program's icon file.
// Usage: vindrel-assetgen OUTPUT-DIRECTORY WINDOWS-ICON-FILE

#include "tools/AssetGenerator.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    // Both named: with the icon file left out, a regeneration would leave a stale one behind.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY WINDOWS-ICON-FILE\n", argv[0]);
        return 2;
    }
    // Fonts are read from their files; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    const QString directory = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    try {
        generateAssets(directory.toStdString(), argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vindrel-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
