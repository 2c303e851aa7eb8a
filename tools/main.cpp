// vindrel-assetgen: draws the board's pictures and icon and synthesises its
// sounds into the given directory. Usage: vindrel-assetgen OUTPUT-DIRECTORY

#include "tools/AssetGenerator.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argv[0]);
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
        generateAssets(directory.toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vindrel-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
