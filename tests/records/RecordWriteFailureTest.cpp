/*
 * Puts a table of failing situations through one loop. For each case the loop builds the situation
 * in a fresh temporary directory, tries to write a better record, prints the failure to a captured
 * standard error, shows it in a box that is answered automatically, and reads the file back. The
 * store hands the failure back to its caller; printing and showing are separate calls made here.
 * User, environment and standard error are swapped by objects with a scope, so results are copied
 * out and most checks follow once these are gone.
 */
#include "records/RecordStore.h"
#include "records/RecordWriteReport.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/records/OrdinaryUser.h"
#include "tests/records/RecordTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using dialogTest::MessageBoxAnswerer;
using recordTest::AsOrdinaryUser;
using recordTest::readRawFile;
using recordTest::StderrCapture;
using recordTest::writeRawFile;

// Its result is 3 and the loop tries to store 4, so no case fails merely for lack of a new best.
const QByteArray kOldRecord = "[Rekord]\njmeno%201=Star\xc3\xa1\ntonu%201=3\n";
const QByteArray kDamagedRecord = "[Rekord]\njmeno%201=Star\xc3\xa1\ntonu%201=3\n[broken\n";

// Sets an environment variable for its lifetime and puts back what was there.
class ScopedEnvironment {
public:
    // nullopt unsets the variable for the scope. saved_ stays empty if it was not set before,
    // which differs from set but empty, so the destructor knows whether to put a value back or to
    // unset.
    ScopedEnvironment(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            saved_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (saved_)
            qputenv(name_, *saved_);
        else
            qunsetenv(name_);
    }

private:
    // Kept as a pointer, not copied, so the name must outlive the object; the callers pass
    // literals.
    const char* name_;
    std::optional<QByteArray> saved_;
};

struct FailureCase {
    const char* name;
    // Builds the situation below `root` and returns the settings file, or an
    // empty path for the user's own settings.
    std::function<QString(const QString& root)> arrange;
    const char* message;  // %1: the temporary directory
    const char* line;     // %1: the temporary directory
    QByteArray stored;    // what the file holds before and after
    // Puts permissions back so the directory can be removed.
    std::function<void(const QString& root)> tidy = [](const QString&) {};
};

// Replaces every %1, as some messages name the directory twice; a text without one passes
// unchanged.
std::string withRoot(const char* text, const QString& root)
{
    return QString::fromUtf8(text).replace(QStringLiteral("%1"), root).toStdString();
}

QString settingsIn(const QString& root)
{
    return root + QStringLiteral("/Quarnsoft/Vindrel.conf");
}

QString withOldRecord(const QString& root)
{
    QDir().mkpath(root + QStringLiteral("/Quarnsoft"));
    writeRawFile(settingsIn(root), kOldRecord);
    return settingsIn(root);
}

void setMode(const QString& path, QFile::Permissions permissions)
{
    QFile::setPermissions(path, permissions);
}

constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadUser;
// A directory also needs the execute bit: without it the file inside could not be reached at all,
// and the case would test a different failure.
constexpr QFile::Permissions kReadOnlyDirectory = kReadOnly | QFile::ExeOwner | QFile::ExeUser;
constexpr QFile::Permissions kReadWrite = kReadOnly | QFile::WriteOwner | QFile::WriteUser;
constexpr QFile::Permissions kReadWriteDirectory = kReadOnlyDirectory | QFile::WriteOwner | QFile::WriteUser;

// Each way the record can fail to be stored: the box names the file and the
// reason, one line goes to standard error, and what was stored stays.
TEST(RecordWriteFailure, ThePlayerIsToldWhyAndTheStoredRecordStays)
{
    const FailureCase cases[] = {
        {"read-only file",
         [](const QString& root) {
             const QString path = withOldRecord(root);
             // Deleting a file takes write permission on its directory and not on the file, so
             // this case needs no tidy.
             setMode(path, kReadOnly);
             return path;
         },
         "Rekord se nepodařilo uložit do souboru\n%1/Quarnsoft/Vindrel.conf\n\nSoubor je jen pro čtení.",
         "vindrel: the record could not be saved to %1/Quarnsoft/Vindrel.conf: the file is read-only", kOldRecord},
        {"read-only directory",
         [](const QString& root) {
             const QString path = withOldRecord(root);
             // The file itself stays writable, so the message has to blame the directory.
             setMode(root + QStringLiteral("/Quarnsoft"), kReadOnlyDirectory);
             return path;
         },
         "Rekord se nepodařilo uložit do souboru\n%1/Quarnsoft/Vindrel.conf\n\nDo složky %1/Quarnsoft nelze zapisovat.",
         "vindrel: the record could not be saved to %1/Quarnsoft/Vindrel.conf: the directory %1/Quarnsoft is read-only",
         kOldRecord, [](const QString& root) { setMode(root + QStringLiteral("/Quarnsoft"), kReadWriteDirectory); }},
        {"a directory where the file should be",
         [](const QString& root) {
             // mkpath gets the file's full path, so Vindrel.conf itself becomes a directory;
             // reading it back gives nothing, as the case expects.
             QDir().mkpath(settingsIn(root));
             return settingsIn(root);
         },
         "Rekord se nepodařilo uložit do souboru\n%1/Quarnsoft/Vindrel.conf\n\nNa místě souboru je složka.",
         "vindrel: the record could not be saved to %1/Quarnsoft/Vindrel.conf: a directory stands where the file "
         "belongs",
         {}},
        {"a file where the directory should be",
         [](const QString& root) {
             writeRawFile(root + QStringLiteral("/Quarnsoft"), "not a directory");
             return settingsIn(root);
         },
         "Rekord se nepodařilo uložit do souboru\n%1/Quarnsoft/Vindrel.conf\n\n%1/Quarnsoft je soubor, a ne složka.",
         "vindrel: the record could not be saved to %1/Quarnsoft/Vindrel.conf: %1/Quarnsoft is a file, not a directory",
         {}},
        {"a directory that cannot be made",
         [](const QString& root) {
             QDir().mkpath(root + QStringLiteral("/config"));
             // config exists but takes no new entries, so it is the step of creating Quarnsoft in
             // it that fails.
             setMode(root + QStringLiteral("/config"), kReadOnlyDirectory);
             return root + QStringLiteral("/config/Quarnsoft/Vindrel.conf");
         },
         "Rekord se nepodařilo uložit do souboru\n%1/config/Quarnsoft/Vindrel.conf\n\nSložku %1/config/Quarnsoft "
         "nelze vytvořit.",
         "vindrel: the record could not be saved to %1/config/Quarnsoft/Vindrel.conf: the directory "
         "%1/config/Quarnsoft cannot be created",
         {},
         [](const QString& root) { setMode(root + QStringLiteral("/config"), kReadWriteDirectory); }},
        {"damaged and read-only file",
         [](const QString& root) {
             const QString path = withOldRecord(root);
             // Before setMode, after which the file could not be written. The expected reason is
             // the permission, not the damage.
             writeRawFile(path, kDamagedRecord);
             setMode(path, kReadOnly);
             return path;
         },
         "Rekord se nepodařilo uložit do souboru\n%1/Quarnsoft/Vindrel.conf\n\nSoubor je jen pro čtení.",
         "vindrel: the record could not be saved to %1/Quarnsoft/Vindrel.conf: the file is read-only", kDamagedRecord},
        {"a file that cannot be read",
         [](const QString& root) {
             const QString path = withOldRecord(root);
             setMode(path, QFile::WriteOwner | QFile::WriteUser);
             return path;
         },
         "Rekord se nepodařilo uložit do souboru\n%1/Quarnsoft/Vindrel.conf\n\nSoubor nelze přečíst.",
         "vindrel: the record could not be saved to %1/Quarnsoft/Vindrel.conf: the file cannot be read", kOldRecord,
         [](const QString& root) { setMode(settingsIn(root), kReadWrite); }},
        {"HOME and XDG_CONFIG_HOME unset",
         [](const QString&) { return QString(); },
         "Rekord se nepodařilo uložit do souboru\nQuarnsoft/Vindrel.conf\n\nChybí složka pro nastavení: nejsou "
         "nastaveny proměnné HOME ani XDG_CONFIG_HOME.",
         "vindrel: the record could not be saved to Quarnsoft/Vindrel.conf: neither HOME nor XDG_CONFIG_HOME is set, "
         "so there is no config directory",
         {}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        const QString root = directory.path();
        // This path lies outside the temporary directory, so a file may be there already; what
        // counts is that the case does not change that.
        const bool stray = QFile::exists(QStringLiteral("/.config/Quarnsoft/Vindrel.conf"));
        std::optional<RecordWriteOutcome> outcome;
        std::optional<FailedRecordWrite> failure;
        int boxes = 0;
        QString caption;
        QString text;
        QByteArray line;
        {
            // Permission bits do not hold root back, so the case, its set-up included, runs under
            // this object.
            AsOrdinaryUser user(root);
            ASSERT_TRUE(user.ready());
            const QString path = c.arrange(root);
            std::optional<ScopedEnvironment> home;
            std::optional<ScopedEnvironment> configHome;
            // An empty path stands for the default store, and the variables must be gone before
            // that store is built. The optionals leave the environment alone in the other cases.
            if (path.isEmpty()) {
                home.emplace("HOME", std::nullopt);
                configHome.emplace("XDG_CONFIG_HOME", std::nullopt);
            }
            RecordStore store = path.isEmpty() ? RecordStore() : RecordStore(path);

            MessageBoxAnswerer answerer;
            {
                StderrCapture errors;
                // Inside the capture, so output of the write itself would also land in line and
                // break the comparison.
                const RecordWrite written = store.writeRecord(GameMode::Game1, QStringLiteral("Nová"), 4);
                outcome = written.outcome();
                failure = written.failure();
                if (failure)
                    printRecordWriteFailure(*failure);
                // Puts standard error back before reading, so nothing written while the box is up
                // gets in.
                line = errors.text();
            }
            if (failure)
                showRecordWriteFailure(*failure, nullptr);
            boxes = answerer.count();
            caption = answerer.caption();
            text = answerer.text();
            // Must precede the read: the file without read permission would otherwise come back
            // empty instead of as kOldRecord.
            c.tidy(root);
            EXPECT_EQ(readRawFile(path), c.stored);
        }
        // Not "/.config", where Qt would put the settings without either variable.
        EXPECT_EQ(QFile::exists(QStringLiteral("/.config/Quarnsoft/Vindrel.conf")), stray);
        EXPECT_EQ(outcome, RecordWriteOutcome::Failed);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(caption, "Vindrel");
        EXPECT_EQ(text.toStdString(), withRoot(c.message, root));
        // The added line break makes this an exact match, so a second line would fail it.
        EXPECT_EQ(line.toStdString(), withRoot(c.line, root) + "\n");
    }
}

}  // namespace
