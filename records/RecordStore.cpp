#include "records/RecordStore.h"

#include "resources/Strings.h"

#include <QSettings>
#include <QVariant>

#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr char kSection[] = "Rekord";

struct RecordValueNames {
    const char* bestTones;
    const char* holderName;
};

RecordValueNames valueNames(GameMode mode)
{
    switch (mode) {
    case GameMode::Game1:
        return {"tonu 1", "jmeno 1"};
    case GameMode::Game2:
        break;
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
    case QMetaType::ULongLong:
        value = stored.toLongLong(&ok);
        break;
    case QMetaType::QString:
        value = stored.toString().trimmed().toLongLong(&ok, 10);
        break;
    default:
        break;
    }
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

RecordStore::RecordStore() = default;

RecordStore::RecordStore(QString settingsFile) : settingsFile_(std::move(settingsFile))
{
}

std::unique_ptr<QSettings> RecordStore::openSection() const
{
    auto settings = settingsFile_.isEmpty()
        ? std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                      QString::fromUtf8(kOrganizationName), QString::fromUtf8(kAppName))
        : std::make_unique<QSettings>(settingsFile_, QSettings::IniFormat);
    settings->beginGroup(QString::fromLatin1(kSection));
    return settings;
}

QString RecordStore::location() const
{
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

void RecordStore::writeBestTones(GameMode mode, int tones)
{
    const auto settings = openSection();
    settings->setValue(QString::fromLatin1(valueNames(mode).bestTones), tones);
    settings->sync();
}

void RecordStore::writeHolderName(GameMode mode, const QString& name)
{
    const auto settings = openSection();
    settings->setValue(QString::fromLatin1(valueNames(mode).holderName), name);
    settings->sync();
}
