#include "tests/dialogs/OffscreenFonts.h"

#include <QDir>
#include <QFont>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace {

bool holdsFonts(const QString& folder)
{
    static const QStringList kFontFiles = {QStringLiteral("*.ttf"), QStringLiteral("*.ttc"), QStringLiteral("*.otf")};
    return !folder.isEmpty() && !QDir(folder).entryList(kFontFiles, QDir::Files).isEmpty();
}

// Wine draws with the fonts of its own data folder and leaves the prefix's Fonts folder empty.
QString wineFontFolder()
{
    QString data = qEnvironmentVariable("WINEDATADIR");
    if (data.isEmpty())
        return {};
    if (data.startsWith(QLatin1String("\\??\\")))  // given as an NT path
        data.remove(0, 4);
    return data + QStringLiteral("\\fonts");
}

}  // namespace

// On Windows the offscreen platform reads fonts from one folder only (QT_QPA_FONTDIR, else the
// "fonts" folder beside Qt's libraries, which Qt no longer ships); the system's folder it ignores.
void provideFontsForOffscreen()
{
    // The platform asks for "Sans Serif", which names no file; without this it takes the folder's first
    // family, a typewriter face. Windows draws its dialogs in Segoe UI, Wine in Tahoma.
    QFont::insertSubstitutions(QStringLiteral("Sans Serif"), {QStringLiteral("Segoe UI"), QStringLiteral("Tahoma")});
    if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        return;
    const QString folders[] = {QStandardPaths::writableLocation(QStandardPaths::FontsLocation), wineFontFolder()};
    for (const QString& folder : folders) {
        if (holdsFonts(folder)) {
            qputenv("QT_QPA_FONTDIR", QDir::toNativeSeparators(folder).toLocal8Bit());
            return;
        }
    }
}
