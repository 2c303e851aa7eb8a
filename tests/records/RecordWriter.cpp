// Another copy of the game writing records into the settings file given:
//   race FILE ROUNDS       says "ready"; then in each round n from 1 waits for a
//                          line, stores the Game1 record "Druhý <2n>" and the
//                          Game2 record "Druhý <n>", and says "stored"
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
    case RecordWriteOutcome::Written: return "written";
    case RecordWriteOutcome::KeptBetter: return "kept";
    case RecordWriteOutcome::Failed: break;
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
        const int rounds = QString::fromLatin1(argv[3]).toInt();
        const char* said = "ready";
        for (int round = 1; round <= rounds; ++round) {
            if (!sayAndWait(said))
                return kNoGo;
            said = "stored";
            const RecordWrite first =
                store.writeRecord(GameMode::Game1, QStringLiteral("Druhý %1").arg(2 * round), 2 * round);
            // Game2 is this copy's alone, so each of its records is a new best.
            const RecordWrite second = store.writeRecord(GameMode::Game2, QStringLiteral("Druhý %1").arg(round), round);
            if (first.failure() || second.outcome() != RecordWriteOutcome::Written) {
                std::fprintf(stderr, "round %d: Game1 %s, Game2 %s\n", round, outcomeName(first.outcome()),
                             outcomeName(second.outcome()));
                for (const RecordWrite& write : {first, second}) {
                    if (write.failure())
                        printRecordWriteFailure(*write.failure());
                }
                return kWriteFailed;
            }
        }
        std::puts("stored");
        std::fflush(stdout);
        return 0;
    }
    if (std::strcmp(command, "record") == 0 && argc == 5) {
        const RecordWrite written =
            store.writeRecord(GameMode::Game1, QString::fromLocal8Bit(argv[3]), QString::fromLatin1(argv[4]).toInt());
        std::puts(outcomeName(written.outcome()));
        return 0;
    }
    if (std::strcmp(command, "climb") == 0 && argc == 3) {
        if (!sayAndWait("ready"))
            return kNoGo;
        for (;;) {
            const int tones = store.readBestTones(GameMode::Game1) + 1;
            const RecordWrite written = store.writeRecord(GameMode::Game1, QStringLiteral("Hrac %1").arg(tones), tones);
            if (written.outcome() != RecordWriteOutcome::Written) {
                std::fprintf(stderr, "climb to %d: %s\n", tones, outcomeName(written.outcome()));
                if (written.failure())
                    printRecordWriteFailure(*written.failure());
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
