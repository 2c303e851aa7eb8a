// Another copy of the game writing records into the settings file given:
//   race FILE COUNT        says "ready", waits for a line, then writes Game2's
//                          values COUNT times, as fast as it can
//   record FILE NAME TONES stores a Game1 record and prints how it went
//   climb FILE             says "ready", waits for a line, then stores ever
//                          better Game1 records "Hrac <n>" with n tones until killed,
//                          saying "stored" after each
//   hold-lock FILE [LOCK]  takes the record lock, or the lock file LOCK, says
//                          "locked", and holds it until its input ends or it is killed

#include "records/RecordStore.h"
#include "records/RecordWriteReport.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kUsageError = 2;
constexpr int kNoGo = 3;
constexpr int kWriteFailed = 4;

bool sayAndWait(const char* word)
{
    std::puts(word);
    std::fflush(stdout);
    char line[8];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

const char* outcomeName(RecordWriteOutcome outcome)
{
    switch (outcome) {
    case RecordWriteOutcome::Written:
        return "written";
    case RecordWriteOutcome::KeptBetter:
        return "kept";
    case RecordWriteOutcome::Failed:
        break;
    }
    return "failed";
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3)
        return kUsageError;
    const char* command = argv[1];
    RecordStore store(QString::fromLocal8Bit(argv[2]));

    if (std::strcmp(command, "race") == 0 && argc == 4) {
        const int count = QString::fromLatin1(argv[3]).toInt();
        if (!sayAndWait("ready"))
            return kNoGo;
        for (int i = 1; i <= count; ++i) {
            store.writeHolderName(GameMode::Game2, QStringLiteral("Druhý %1").arg(i));
            store.writeBestTones(GameMode::Game2, i);
        }
        return 0;
    }
    if (std::strcmp(command, "record") == 0 && argc == 5) {
        const RecordWrite written =
            store.writeRecord(GameMode::Game1, QString::fromLocal8Bit(argv[3]), QString::fromLatin1(argv[4]).toInt());
        std::puts(outcomeName(written.outcome));
        return 0;
    }
    if (std::strcmp(command, "climb") == 0 && argc == 3) {
        if (!sayAndWait("ready"))
            return kNoGo;
        for (;;) {
            const int tones = store.readBestTones(GameMode::Game1) + 1;
            const RecordWrite written = store.writeRecord(GameMode::Game1, QStringLiteral("Hrac %1").arg(tones), tones);
            if (written.outcome != RecordWriteOutcome::Written) {
                std::fprintf(stderr, "climb to %d: %s\n", tones, outcomeName(written.outcome));
                if (written.outcome == RecordWriteOutcome::Failed)
                    printRecordWriteFailure(written);
                return kWriteFailed;
            }
            std::puts("stored");
            std::fflush(stdout);
        }
    }
    if (std::strcmp(command, "hold-lock") == 0 && (argc == 3 || argc == 4)) {
        QLockFile lock(argc == 4 ? QString::fromLocal8Bit(argv[3]) : store.recordLockFile());
        if (!lock.lock())
            return kWriteFailed;
        sayAndWait("locked");
        return 0;
    }
    return kUsageError;
}
