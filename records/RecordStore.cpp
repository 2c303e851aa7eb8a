#include "records/RecordStore.h"

#include "records/AbandonedLock.h"
#include "records/RecordWriteDiagnosis.h"
#include "platform/system/UserSettings.h"
#include "resources/Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QVariant>

#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr char kSection[] = "Rekord";
// QSettings takes "<file>.lock" inside every sync, so ours must differ.
constexpr char kRecordLockSuffix[] = ".record.lock";

struct RecordValueNames {
    const char* bestTones;
    const char* holderName;
};

RecordValueNames valueNames(GameMode mode)
{
    switch (mode) {
    case GameMode::Game1: return {"tonu 1", "jmeno 1"};
    case GameMode::Game2: break;
    }
    return {"tonu 2", "jmeno 2"};
}

// A result as the settings hold it: an integer in the registry, decimal
// text in an INI file, both as Qt writes them and as a person would type
// them. Anything else, or a number beyond 32 bits, is no result.
std::optional<int> toBestTones(const QVariant& stored)
{
    bool ok = false;
    qlonglong value = 0;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: value = stored.toLongLong(&ok); break;
    case QMetaType::QString: value = stored.toString().trimmed().toLongLong(&ok, 10); break;
    default: break;
    }
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// A write the system refused: the reason found on disk, or the refusal itself.
RecordWrite refused(const QString& settingsFile)
{
    return RecordWrite::failed(
        diagnoseRecordWriteFailure(settingsFile)
            .value_or(FailedRecordWrite{RecordWriteFailure::WriteFailed, settingsFile, settingsFile}));
}

}  // namespace

RecordStore::RecordStore() = default;

RecordStore::RecordStore(QString settingsFile) : settingsFile_(std::move(settingsFile))
{}

std::unique_ptr<QSettings> RecordStore::openSection() const
{
    if (settingsFile_.isEmpty())
        userSettings::createGroup(QString::fromUtf8(kOrganizationName), QString::fromUtf8(kAppName),
                                  QString::fromLatin1(kSection));
    auto settings = settingsFile_.isEmpty()
                        ? std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                      QString::fromUtf8(kOrganizationName), QString::fromUtf8(kAppName))
                        : std::make_unique<QSettings>(settingsFile_, QSettings::IniFormat);
    settings->beginGroup(QString::fromLatin1(kSection));
    return settings;
}

QString RecordStore::location() const
{
    if (!settingsFile_.isEmpty())
        return QFileInfo(settingsFile_).absoluteFilePath();
    return openSection()->fileName();
}

int RecordStore::readBestTones(GameMode mode) const
{
    const QVariant stored = openSection()->value(QString::fromLatin1(valueNames(mode).bestTones));
    return toBestTones(stored).value_or(kDefaultBestTones);
}

QString RecordStore::readHolderName(GameMode mode) const
{
    const QVariant stored = openSection()->value(QString::fromLatin1(valueNames(mode).holderName));
    // Only text is a name; an absent value, or something else where the
    // name belongs, gives the default. An empty name is a name.
    if (stored.typeId() != QMetaType::QString)
        return QString::fromUtf8(kDefaultHolderName);
    return stored.toString();
}

bool RecordStore::isRegistry() const
{
    return settingsFile_.isEmpty() && userSettings::inRegistry();
}

bool RecordStore::hasConfigDirectory() const
{
    return !settingsFile_.isEmpty() || userSettings::havePlace();
}

QString RecordStore::recordLockFile() const
{
    if (isRegistry())
        return QDir::temp().filePath(QStringLiteral("%1-%2%3").arg(
            QString::fromUtf8(kOrganizationName), QString::fromUtf8(kAppName), QString::fromLatin1(kRecordLockSuffix)));
    return location() + QString::fromLatin1(kRecordLockSuffix);
}

RecordWrite RecordStore::writeRecord(GameMode mode, const QString& name, int tones)
{
    if (!hasConfigDirectory()) {
        return RecordWrite::failed(
            {RecordWriteFailure::NoConfigDirectory,
             QStringLiteral("%1/%2.conf").arg(QString::fromUtf8(kOrganizationName), QString::fromUtf8(kAppName)),
             QString()});
    }
    const QString file = location();
    if (!isRegistry() && !QDir().mkpath(QFileInfo(file).absolutePath()))
        return refused(file);

    clearAbandonedLock(recordLockFile());
    QLockFile lock(recordLockFile());
    if (!lock.tryLock(static_cast<int>(kRecordLockWait.count()))) {
        if (lock.error() == QLockFile::LockFailedError)
            return RecordWrite::failed({RecordWriteFailure::Locked, file, recordLockFile()});
        return refused(file);
    }

    // What another copy may have stored since this game read the best.
    const auto settings = openSection();
    const RecordValueNames names = valueNames(mode);
    const int stored = toBestTones(settings->value(QString::fromLatin1(names.bestTones))).value_or(kDefaultBestTones);
    if (tones <= stored)
        return RecordWrite::keptBetter();

    // Only record writers sync this file, and they hold our lock: an empty
    // lock of the settings' own was left by one that was killed.
    if (!isRegistry())
        clearAbandonedLock(file + QStringLiteral(".lock"));
    // Both values go into one sync, which replaces the file as a whole.
    settings->setValue(QString::fromLatin1(names.holderName), name);
    settings->setValue(QString::fromLatin1(names.bestTones), tones);
    settings->sync();
    switch (settings->status()) {
    case QSettings::NoError: return RecordWrite::written();
    case QSettings::AccessError: return refused(file);
    case QSettings::FormatError: {
        // The first error sticks: a damaged file, which the write rewrites
        // without its damage, hides a failed write unless we look.
        const std::optional<FailedRecordWrite> problem = diagnoseRecordWriteFailure(file);
        return problem ? RecordWrite::failed(*problem) : RecordWrite::written();
    }
    }
    return refused(file);
}
