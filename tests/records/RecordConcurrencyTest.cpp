#include "records/CBestResultsDlg.h"
#include "records/RecordStore.h"
#include "records/RecordWriteReport.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/records/RecordTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using dialogTest::MessageBoxAnswerer;
using recordTest::readRawFile;
using recordTest::StderrCapture;

constexpr int kProcessWaitMs = 30000;

QString writerPath()
{
    return QStringLiteral(RECORD_WRITER_PATH);
}

class RecordConcurrencyTest : public testing::Test {
protected:
    QString settingsPath(const QString& name = QStringLiteral("Vindrel.conf")) const
    {
        return directory_.filePath(QStringLiteral("Quarnsoft/") + name);
    }

    // Another copy of the game storing a Game1 record to its end; its outcome.
    static QByteArray storeFromAnotherCopy(const QString& path, const QString& name, int tones)
    {
        QProcess other;
        other.start(writerPath(), {QStringLiteral("record"), path, name, QString::number(tones)});
        if (!other.waitForFinished(kProcessWaitMs) || other.exitStatus() != QProcess::NormalExit)
            return "crashed";
        return other.readAllStandardOutput().trimmed();
    }

    QTemporaryDir directory_;
};

QStringList bestResultsShown(const RecordStore& store)
{
    CBestResultsDlg table(store);
    if (!table.Create())
        return {};
    QStringList shown;
    // Game 1's holder and tones, then Game 2's.
    for (int id : {1000, 1001, 1002, 1003}) {
        const auto* field = qobject_cast<QLineEdit*>(table.GetDlgItem(id));
        shown << (field ? field->text() : QStringLiteral("<no field %1>").arg(id));
    }
    return shown;
}

struct RaceCase {
    const char* name;
    int theirs;
    int ours;
    RecordWriteOutcome ourOutcome;
    QStringList table;
};

// Both copies read the old best of 1 at their game over; the other one stores
// its record first, between our read and our write.
TEST_F(RecordConcurrencyTest, AnotherCopysRecordStoredMeanwhileIsOverwrittenOnlyByABetterOne)
{
    const RaceCase cases[] = {
        {"theirs is better", 3, 2, RecordWriteOutcome::KeptBetter, {"Druhá kopie", "3", "Anonym", "0"}},
        {"ours is better", 2, 3, RecordWriteOutcome::Written, {"První kopie", "3", "Anonym", "0"}},
        {"an equal score keeps theirs", 3, 3, RecordWriteOutcome::KeptBetter, {"Druhá kopie", "3", "Anonym", "0"}},
    };
    int row = 0;
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = settingsPath(QStringLiteral("race-%1.conf").arg(++row));
        RecordStore store(path);
        ASSERT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("Stará"), 1).outcome(),
                  RecordWriteOutcome::Written);
        ASSERT_LT(store.readBestTones(GameMode::Game1), c.ours);  // our game over: a new best

        ASSERT_EQ(storeFromAnotherCopy(path, QStringLiteral("Druhá kopie"), c.theirs), "written");
        EXPECT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("První kopie"), c.ours).outcome(), c.ourOutcome);

        EXPECT_EQ(bestResultsShown(store), c.table);
    }
}

TEST_F(RecordConcurrencyTest, ALockHeldByAHungCopyEndsInAMessageAndADeadCopysLockIsTakenOver)
{
    RecordStore store(settingsPath());
    ASSERT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("Stará"), 1).outcome(), RecordWriteOutcome::Written);
    const QByteArray before = readRawFile(settingsPath());

    QProcess hung;
    hung.start(writerPath(), {QStringLiteral("hold-lock"), settingsPath()});
    ASSERT_TRUE(hung.waitForReadyRead(kProcessWaitMs));
    ASSERT_EQ(hung.readLine().trimmed(), "locked");

    const RecordWrite written = store.writeRecord(GameMode::Game1, QStringLiteral("Nová"), 2);
    ASSERT_EQ(written.outcome(), RecordWriteOutcome::Failed);
    ASSERT_TRUE(written.failure().has_value());
    StderrCapture errors;
    printRecordWriteFailure(*written.failure());
    EXPECT_EQ(errors.text().toStdString(),
              QStringLiteral("vindrel: the record could not be saved to %1: another program holds its lock "
                             "%1.record.lock\n")
                  .arg(QDir::toNativeSeparators(settingsPath()))
                  .toStdString());
    MessageBoxAnswerer answerer;
    showRecordWriteFailure(*written.failure(), nullptr);
    EXPECT_EQ(answerer.text().toStdString(), QStringLiteral("Rekord se nepodařilo uložit do souboru\n%1\n\nSoubor má "
                                                            "zamčený jiný program (zámek %1.record.lock).")
                                                 .arg(QDir::toNativeSeparators(settingsPath()))
                                                 .toStdString());
    EXPECT_EQ(readRawFile(settingsPath()), before);

    // Killed while holding it: the lock is stale at once.
    hung.kill();
    ASSERT_TRUE(hung.waitForFinished(kProcessWaitMs));
    ASSERT_TRUE(QFile::exists(settingsPath() + QStringLiteral(".record.lock")));
    EXPECT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("Nová"), 2).outcome(), RecordWriteOutcome::Written);
    EXPECT_EQ(bestResultsShown(store), (QStringList{"Nová", "2", "Anonym", "0"}));
}

// A writer killed between creating a lock file and writing its id into it
// leaves the lock empty, and Qt would honour an empty lock for 30 s. So it
// would an empty removal lock, left by a writer killed while it removed the
// lock of one killed before. A clock set back must not make one look young
// for ever.
TEST_F(RecordConcurrencyTest, AnEmptyLockLeftByAKilledWriterHoldsTheNextRecordOffOnlyForAMoment)
{
    struct LeftLock {
        const char* suffix;
        bool ownerKilled;
        bool stampedAnHourAhead = false;
    };
    const LeftLock leftLocks[] = {
        {".record.lock", false}, {".lock", false}, {".record.lock", true}, {".lock", true}, {".lock", false, true}};
    int row = 0;
    for (const LeftLock& left : leftLocks) {
        const QString lockSuffix = QString::fromLatin1(left.suffix);
        SCOPED_TRACE(lockSuffix.toStdString() + (left.ownerKilled ? ", its owner killed" : ", empty") +
                     (left.stampedAnHourAhead ? ", stamped an hour ahead" : ""));
        const QString path = settingsPath(QStringLiteral("left-%1.conf").arg(++row));
        RecordStore store(path);
        const auto plainFrom = std::chrono::steady_clock::now();
        ASSERT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("Stará"), 1).outcome(),
                  RecordWriteOutcome::Written);
        const auto plainWrite = std::chrono::steady_clock::now() - plainFrom;
        QString emptyLock = path + lockSuffix;
        if (left.ownerKilled) {
            QProcess owner;
            owner.start(writerPath(), {QStringLiteral("hold-lock"), path, emptyLock});
            ASSERT_TRUE(owner.waitForReadyRead(kProcessWaitMs));
            ASSERT_EQ(owner.readLine().trimmed(), "locked");
            owner.kill();
            ASSERT_TRUE(owner.waitForFinished(kProcessWaitMs));
            emptyLock += QStringLiteral(".rmlock");
        }
        QFile lock(emptyLock);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        if (left.stampedAnHourAhead) {
            ASSERT_TRUE(
                lock.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        }
        lock.close();

        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("Nová"), 2).outcome(), RecordWriteOutcome::Written);
        // A moment: the lock is watched for its fill time, 1 s, then the record is written as usual
        // (a synced write, slow on a busy machine).
        EXPECT_LT(std::chrono::steady_clock::now() - started,
                  std::chrono::seconds(1) + 2 * plainWrite + std::chrono::seconds(1));
        EXPECT_EQ(store.readBestTones(GameMode::Game1), 2);
        EXPECT_FALSE(QFile::exists(path + lockSuffix));
    }
}

// What the file holds for Game1, read from its bytes: the tones and the
// number in the holder's name "Hrac <n>"; -1 where absent.
struct StoredPair {
    int tones = -1;
    int nameNumber = -1;
};

StoredPair storedPair(const QByteArray& content)
{
    StoredPair pair;
    const QString text = QString::fromUtf8(content);
    const auto tones =
        QRegularExpression(QStringLiteral("^tonu%201=(\\d+)\\r?$"), QRegularExpression::MultilineOption).match(text);
    const auto name =
        QRegularExpression(QStringLiteral("^jmeno%201=Hrac (\\d+)\\r?$"), QRegularExpression::MultilineOption).match(text);
    if (tones.hasMatch())
        pair.tones = tones.captured(1).toInt();
    if (name.hasMatch())
        pair.nameNumber = name.captured(1).toInt();
    return pair;
}

// A copy of the game storing ever better records is killed at spread moments;
// each time the file holds one whole record, never a name with another score.
TEST_F(RecordConcurrencyTest, AKillAtAnyMomentLeavesTheOldRecordOrTheNewOne)
{
    constexpr int kKills = 60;
    constexpr int kDelaySpreadUs = 40000;
    RecordStore store(settingsPath());
    ASSERT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("Hrac 1"), 1).outcome(), RecordWriteOutcome::Written);

    int previous = 1;
    int killsAfterAWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const int delayUs = (kill * 7919) % kDelaySpreadUs;
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delayUs) + " us");
        QProcess writer;
        writer.start(writerPath(), {QStringLiteral("climb"), settingsPath()});
        ASSERT_TRUE(writer.waitForReadyRead(kProcessWaitMs));
        ASSERT_EQ(writer.readLine().trimmed(), "ready");
        writer.write("go\n");
        writer.waitForBytesWritten();
        // Every other kill counts its delay from the writer's first stored
        // record, so that some land between later writes however slow the
        // machine; the others count from the start of its writing.
        if (kill % 2 == 1) {
            ASSERT_TRUE(writer.canReadLine() || writer.waitForReadyRead(kProcessWaitMs))
                << "exit " << writer.exitCode() << ": " << writer.readAllStandardError().toStdString();
            ASSERT_EQ(writer.readLine().trimmed(), "stored");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(kProcessWaitMs));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer stopped storing by itself";

        const StoredPair pair = storedPair(readRawFile(settingsPath()));
        ASSERT_GE(pair.tones, previous);
        ASSERT_EQ(pair.nameNumber, pair.tones);
        killsAfterAWrite += pair.tones > previous ? 1 : 0;
        previous = pair.tones;
    }
    // Some kills came before a writer had finished a record, some after.
    EXPECT_GT(killsAfterAWrite, 0);
    EXPECT_LT(killsAfterAWrite, kKills);
}

}  // namespace
