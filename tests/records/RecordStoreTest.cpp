/*
 * Checks RecordStore on real settings files. Values go in through the store, through QSettings or
 * as raw bytes, and are read back through the store and often through a copy of the file, which
 * forces a fresh parse. The table-driven tests give each case a numbered file of its own, so
 * neither a stored best nor Qt's kept state carries over from the case before. Threads and a
 * second process cover access from elsewhere, and the last test leaves the temporary directory to
 * look at the user's own settings.
 */
#include "records/RecordStore.h"
#include "tests/records/RecordTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <thread>

namespace {

using recordTest::storeByHand;

constexpr GameMode kBothModes[] = {GameMode::Game1, GameMode::Game2};

struct Record {
    int bestTones;
    QString holderName;
};

Record readRecord(const RecordStore& store, GameMode mode)
{
    return {store.readBestTones(mode), store.readHolderName(mode)};
}

// Names are compared as UTF-8 strings so that a mismatch is printed as text. The checks are
// EXPECT, so a wrong result does not hide a wrong name.
void expectRecord(const RecordStore& store, GameMode mode, int bestTones, const QString& holderName)
{
    SCOPED_TRACE(mode == GameMode::Game1 ? "Game1" : "Game2");
    EXPECT_EQ(store.readBestTones(mode), bestTones);
    EXPECT_EQ(store.readHolderName(mode).toStdString(), holderName.toStdString());
}

// Each test has a settings file of its own in a directory that does not
// exist yet. Qt keeps parsed settings files per path within a process, so
// reading a copy under a new path is how a later run of the game sees them.
class RecordStoreTest : public testing::Test {
protected:
    QString settingsPath(const QString& name = QStringLiteral("Vindrel.conf")) const
    {
        return directory_.filePath(QStringLiteral("Quarnsoft/") + name);
    }

    // QFile does not create directories, so the path is made first. The file is closed on return,
    // which flushes the bytes before a store reads them. A failed ASSERT leaves just this helper;
    // the calling test goes on.
    void writeRawFile(const QString& path, const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QByteArray readRawFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A store reading what the file holds now, as the next run would.
    RecordStore nextRun(const QString& path)
    {
        // A new number each time, next-run-1.conf, next-run-2.conf and so on: with a used path Qt
        // could answer from what it had parsed before, and QFile::copy refuses to overwrite.
        const QString copy = settingsPath(QStringLiteral("next-run-%1.conf").arg(++copies_));
        EXPECT_TRUE(QFile::copy(path, copy));
        return RecordStore(copy);
    }

    QTemporaryDir directory_;
    int copies_ = 0;
};

TEST_F(RecordStoreTest, NothingStoredGivesZeroAndAnonymAndReadingCreatesNothing)
{
    RecordStore store(settingsPath());
    for (GameMode mode : kBothModes)
        expectRecord(store, mode, 0, QStringLiteral("Anonym"));
    EXPECT_FALSE(QFile::exists(settingsPath()));

    // %20 is the blank of "tonu 1" as Qt escapes it in INI keys. The file has a value for Game1
    // alone, so Game2 must fall back to both defaults.
    writeRawFile(settingsPath(QStringLiteral("other.conf")), "[Rekord]\ntonu%201=3\n");
    RecordStore partial(settingsPath(QStringLiteral("other.conf")));
    expectRecord(partial, GameMode::Game2, 0, QStringLiteral("Anonym"));
    EXPECT_EQ(readRawFile(settingsPath(QStringLiteral("other.conf"))), "[Rekord]\ntonu%201=3\n");
}

TEST_F(RecordStoreTest, ValuesLieUnderTheirNamesInSectionRekord)
{
    RecordStore store(settingsPath());
    ASSERT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("Pepa"), 12).outcome(), RecordWriteOutcome::Written);
    ASSERT_EQ(store.writeRecord(GameMode::Game2, QStringLiteral("Jana"), 7).outcome(), RecordWriteOutcome::Written);

    // Reads past the store, so a key renamed in its write and read code alike would still be
    // noticed.
    QSettings raw(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.childGroups(), QStringList{"Rekord"});
    raw.beginGroup(QStringLiteral("Rekord"));
    EXPECT_EQ(raw.value("tonu 1").toInt(), 12);
    EXPECT_EQ(raw.value("jmeno 1").toString(), "Pepa");
    EXPECT_EQ(raw.value("tonu 2").toInt(), 7);
    EXPECT_EQ(raw.value("jmeno 2").toString(), "Jana");
    // The result is a plain decimal number in the file (whose lines end as the platform's do).
    const QString file = QString::fromUtf8(readRawFile(settingsPath()));
    EXPECT_TRUE(file.contains(QRegularExpression(QStringLiteral("\ntonu%201=12\r?\n")))) << file.toStdString();
}

struct NameCase {
    const char* name;
    QString value;
};

// With result 1 each write must beat the default 0, which works because every case starts on a
// fresh file; a second 1 on the same file would be no new best.
TEST_F(RecordStoreTest, NamesRoundTripUnchanged)
{
    const NameCase cases[] = {
        {"plain", QStringLiteral("Pepa")},
        {"Czech letters", QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy")},
        {"empty", QString()},
        {"blanks around", QStringLiteral("  Pepa  ")},
        {"INI specials", QStringLiteral("a=b;c#d\\e\"f'g[h]")},
        {"looks like a list", QStringLiteral("Novák, Pavel")},
        {"starts like a typed value", QStringLiteral("@Variant(0)")},
        {"control characters", QStringLiteral("tab\there\nnew\rline\x01\x1f")},
        {"very long", QString(100000, QChar(u'ř'))},
    };
    int row = 0;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = settingsPath(QStringLiteral("name-%1.conf").arg(++row));
        RecordStore store(path);
        ASSERT_EQ(store.writeRecord(GameMode::Game1, c.value, 1).outcome(), RecordWriteOutcome::Written);
        // Read twice: the first value may come from Qt's memory, the second has been parsed from
        // the bytes, where faulty escaping would show.
        EXPECT_EQ(store.readHolderName(GameMode::Game1), c.value);
        EXPECT_EQ(nextRun(path).readHolderName(GameMode::Game1), c.value);
    }
}

// The game stores only results above the default 0; the others are put in by hand.
TEST_F(RecordStoreTest, ResultsRoundTripAsSigned32BitIntegers)
{
    int row = 0;
    // INT_MAX and INT_MIN are the last values that fit; one step further, 2147483648 and
    // -2147483649, is read as 0 in the damaged files test.
    for (int tones : {0, 1, 1020, -1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(tones);
        const QString path = settingsPath(QStringLiteral("tones-%1.conf").arg(++row));
        RecordStore store(path);
        if (tones > 0) {
            ASSERT_EQ(store.writeRecord(GameMode::Game2, QStringLiteral("Jana"), tones).outcome(),
                      RecordWriteOutcome::Written);
        } else {
            // Goes through a QSettings of its own after the store was built, and the store must
            // still see the value.
            ASSERT_TRUE(storeByHand(path, QStringLiteral("tonu 2"), tones));
        }
        EXPECT_EQ(store.readBestTones(GameMode::Game2), tones);
        EXPECT_EQ(nextRun(path).readBestTones(GameMode::Game2), tones);
    }
}

TEST_F(RecordStoreTest, TheTwoGamesAreIndependent)
{
    RecordStore store(settingsPath());
    ASSERT_EQ(store.writeRecord(GameMode::Game2, QStringLiteral("Jana"), 9).outcome(), RecordWriteOutcome::Written);
    expectRecord(store, GameMode::Game1, 0, QStringLiteral("Anonym"));

    // Below Game2's best, and still a new best of Game1.
    ASSERT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("Pepa"), 4).outcome(), RecordWriteOutcome::Written);
    expectRecord(store, GameMode::Game1, 4, QStringLiteral("Pepa"));
    expectRecord(store, GameMode::Game2, 9, QStringLiteral("Jana"));
}

// A byte string literal with its zero bytes.
template <std::size_t N>
QByteArray bytes(const char (&literal)[N])
{
    // N counts the closing zero, hence N - 1. For the binary junk below N is 13 and 12 bytes
    // result, where a constructor without a length would stop after 6, at the first zero byte.
    return QByteArray(literal, N - 1);
}

struct FileCase {
    const char* name;
    QByteArray content;
    int tones1;
    QString name1;
    int tones2;
    QString name2;
};

// Each file is read as the game finds it; then a Game2 record is written and
// Game1's values must read as before.
TEST_F(RecordStoreTest, HandWrittenAndDamagedFilesGiveDefaultsOnlyForSpoiledValues)
{
    const QString anonym = QStringLiteral("Anonym");
    // Each value is judged on its own: tonu 1=abc reads as 0 while jmeno 1 beside it stays Pepa.
    // Blanks around a number and a plus sign before it are accepted, so " 13 " is 13 and +5 is 5,
    // but 12abc is 0 and not 12. A number outside 32 bits gives 0 instead of wrapping round. An
    // unquoted comma makes QSettings see a list, so that name falls back to Anonym. After [broken
    // the following tonu 1 no longer belongs to Rekord, so its 12 is not found.
    const FileCase cases[] = {
        {"hand-written plain values", "[Rekord]\ntonu 1=12\njmeno 1=Pepa\ntonu 2 = -3 \njmeno 2=\n", 12, "Pepa", -3,
         ""},
        {"quoted number with blanks", "[Rekord]\ntonu%201=\" 13 \"\ntonu%202=+5\n", 13, anonym, 5, anonym},
        {"not a number", "[Rekord]\ntonu%201=abc\njmeno%201=Pepa\ntonu%202=12abc\njmeno%202=Jana\n", 0, "Pepa", 0,
         "Jana"},
        {"beyond 32 bits", "[Rekord]\ntonu%201=2147483648\ntonu%202=-2147483649\njmeno%202=Jana\n", 0, anonym, 0,
         "Jana"},
        {"a list where a name belongs", "[Rekord]\njmeno%201=Novák, Pavel\ntonu%201=3\n", 3, anonym, 0, anonym},
        {"garbage lines among the values",
         bytes("[Rekord]\njmeno%201=Pepa\n\xff\xfe\x00\x01garbage\ntonu%201=12\n\x80\x81\n"), 12, "Pepa", 0, anonym},
        {"undecodable bytes in a name", "[Rekord]\njmeno%201=Nov\xe1k\ntonu%201=2\n", 2, QStringLiteral("Nov\uFFFDk"),
         0, anonym},
        {"binary junk only", bytes("\x7f\x45\x4c\x46\x02\x01\x00\x00\xff\xd8\xff\xe0"), 0, anonym, 0, anonym},
        {"cut inside the last name", "[Rekord]\njmeno%201=Pepa\ntonu%201=12\njmeno%202=\"Ja", 12, "Pepa", 0, "Ja"},
        {"cut inside the section header", "[Rek", 0, anonym, 0, anonym},
        {"broken section header", "[Rekord]\njmeno%201=Pepa\n[broken\ntonu%201=12\n", 0, "Pepa", 0, anonym},
        {"empty file", "", 0, anonym, 0, anonym},
        {"huge name", "[Rekord]\ntonu%201=1\njmeno%201=" + QByteArray(4 << 20, 'x') + "\n", 1,
         QString(4 << 20, QChar(u'x')), 0, anonym},
    };
    int row = 0;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = settingsPath(QStringLiteral("damaged-%1.conf").arg(++row));
        writeRawFile(path, c.content);
        RecordStore store(path);
        expectRecord(store, GameMode::Game1, c.tones1, c.name1);
        expectRecord(store, GameMode::Game2, c.tones2, c.name2);

        // 99 beats every tones2 in the table, the highest being 5, so nothing but the file's state
        // could stop this write.
        const RecordWrite written = store.writeRecord(GameMode::Game2, QStringLiteral("Nový"), 99);
        EXPECT_EQ(written.outcome(), RecordWriteOutcome::Written);
        EXPECT_FALSE(written.failure().has_value());
        RecordStore later = nextRun(path);
        expectRecord(later, GameMode::Game1, c.tones1, c.name1);
        expectRecord(later, GameMode::Game2, 99, QStringLiteral("Nový"));
    }
}

TEST_F(RecordStoreTest, SettingsThatCannotBeReadOrWrittenGiveDefaultsAndWritesDoNothing)
{
    // Holds even for root: nothing can be created below a regular file, and
    // a directory cannot be read as a file.
    writeRawFile(settingsPath(QStringLiteral("plain-file")), "not a directory");
    QDir().mkpath(settingsPath(QStringLiteral("a-directory.conf")));
    const QString paths[] = {
        settingsPath(QStringLiteral("plain-file/Vindrel.conf")),
        settingsPath(QStringLiteral("a-directory.conf")),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        RecordStore store(path);
        // 5 would beat the default 0, so the refusal comes from the path alone. The reads have to
        // follow the write: a value kept just in memory would then turn up as 5 and Pepa.
        EXPECT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("Pepa"), 5).outcome(), RecordWriteOutcome::Failed);
        for (GameMode mode : kBothModes)
            expectRecord(store, mode, 0, QStringLiteral("Anonym"));
    }
    EXPECT_EQ(readRawFile(settingsPath(QStringLiteral("plain-file"))), "not a directory");
}

TEST_F(RecordStoreTest, AWriteIsVisibleAtOnceOnAnotherThread)
{
    RecordStore store(settingsPath());
    // Empty until the thread sets it, and an empty optional equals no outcome. join() must come
    // before it is read.
    std::optional<RecordWriteOutcome> outcome;
    std::thread writer([&] { outcome = store.writeRecord(GameMode::Game1, QStringLiteral("Z vlákna"), 21).outcome(); });
    writer.join();
    EXPECT_EQ(outcome, RecordWriteOutcome::Written);
    expectRecord(store, GameMode::Game1, 21, QStringLiteral("Z vlákna"));

    ASSERT_EQ(store.writeRecord(GameMode::Game2, QStringLiteral("Jana"), 8).outcome(), RecordWriteOutcome::Written);
    std::optional<Record> seen;
    std::thread reader([&] { seen = readRecord(store, GameMode::Game2); });
    reader.join();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->bestTones, 8);
}

// Two copies store records at the same moment, round after round: the other
// copy Game1's 2n and Game2's n, ours Game1's 2n + 1. Whichever comes first,
// the better result stays with its own holder's name, and neither copy's
// write takes away a value of the other's.
TEST_F(RecordStoreTest, AnotherInstanceStoringRecordsAtTheSameTimeLosesAndCorruptsNothing)
{
    constexpr int kRounds = 20;
    constexpr int kProcessWaitMs = 30000;
    const QString path = settingsPath();
    RecordStore store(path);

    QProcess other;
    other.start(QStringLiteral(RECORD_WRITER_PATH), {QStringLiteral("race"), path, QString::number(kRounds)});
    // The first go is sent after the other process reports ready, so its start-up time does not
    // keep the first round's writes apart.
    ASSERT_TRUE(other.waitForReadyRead(kProcessWaitMs));
    ASSERT_EQ(other.readLine().trimmed(), "ready");
    // Round 1 pits 2 against 3, round 2 pits 4 against 5. Our number is the higher one and each
    // round tops the last, so our write must succeed whichever comes first. Counting from 1 keeps
    // Game2's n above the default 0.
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        other.write("go\n");
        // No event loop runs here, so the line has to be pushed out to the process by hand before
        // our own write starts.
        other.waitForBytesWritten();
        const RecordWrite ours =
            store.writeRecord(GameMode::Game1, QStringLiteral("První %1").arg(2 * round + 1), 2 * round + 1);
        EXPECT_EQ(ours.outcome(), RecordWriteOutcome::Written);
        // A line already buffered counts too; waiting for more input then would run into the
        // timeout.
        ASSERT_TRUE(other.canReadLine() || other.waitForReadyRead(kProcessWaitMs))
            << "exit " << other.exitCode() << ": " << other.readAllStandardError().toStdString();
        ASSERT_EQ(other.readLine().trimmed(), "stored");

        RecordStore later = nextRun(path);
        expectRecord(later, GameMode::Game1, 2 * round + 1, QStringLiteral("První %1").arg(2 * round + 1));
        expectRecord(later, GameMode::Game2, round, QStringLiteral("Druhý %1").arg(round));
    }
    ASSERT_TRUE(other.waitForFinished(kProcessWaitMs));
    EXPECT_EQ(other.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    QSettings raw(path, QSettings::IniFormat);
    raw.allKeys();
    EXPECT_EQ(raw.status(), QSettings::NoError);
}

// No fixture, because a store built without a path goes to the user's own settings. On Windows
// these lie in the registry, so there is no file to look for.
TEST(RecordStoreLocation, TheUsersOwnSettingsAreQuarnsoftVindrelInTheConfigDirectory)
{
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/Quarnsoft/Vindrel.conf");
    RecordStore store;
#ifdef Q_OS_WIN
    EXPECT_TRUE(store.location().endsWith(QStringLiteral("Software\\Quarnsoft\\Vindrel")));
#else
    EXPECT_EQ(store.location(), expected);
    // Not compared with Written: an earlier run may have left a result of 3 or more there, which 3
    // does not beat.
    EXPECT_NE(store.writeRecord(GameMode::Game1, QStringLiteral("Pepa"), 3).outcome(), RecordWriteOutcome::Failed);
    EXPECT_TRUE(QFile::exists(expected));
#endif
}

}  // namespace
