// Another instance of the game writing records: says "ready", waits for a
// line on its input, then writes Game2's values `count` times into the
// settings file given, as fast as it can.

#include "records/RecordStore.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    RecordStore store(QString::fromLocal8Bit(argv[1]));
    const int count = QString::fromLatin1(argv[2]).toInt();

    std::puts("ready");
    std::fflush(stdout);
    char go[8];
    if (std::fgets(go, sizeof go, stdin) == nullptr)
        return 3;

    for (int i = 1; i <= count; ++i) {
        store.writeHolderName(GameMode::Game2, QStringLiteral("Druhý %1").arg(i));
        store.writeBestTones(GameMode::Game2, i);
    }
    return 0;
}
