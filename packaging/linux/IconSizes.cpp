// vindrel-icon-sizes DIRECTORY SIZE...: writes the program's icon as DIRECTORY/vindrel-SIZE.png
// for each size, the same pictures its windows carry, for the desktop's icon theme.
#include "resources/AppIcon.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: vindrel-icon-sizes DIRECTORY SIZE...\n", stderr);
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    if (!directory.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vindrel-icon-sizes: cannot create %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString path = directory.filePath(QStringLiteral("vindrel-%1.png").arg(size));
        const QImage image = assets::iconImage(size);
        if (image.size() != QSize(size, size) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "vindrel-icon-sizes: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
