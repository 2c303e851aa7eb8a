/*
 * Turns a failed record write into text, as a line on standard error or a modal warning box. Both
 * look up the reason in one table, fill in its subject path and set the result behind the settings
 * file's path.
 */
#include "records/RecordWriteReport.h"

#include "records/RecordWriteTexts.h"
#include "resources/Strings.h"

#include <QDir>
#include <QMessageBox>

#include <cstdio>

namespace {

const RecordWriteTexts& textsFor(RecordWriteFailure failure)
{
    for (const RecordWriteTexts& texts : kRecordWriteTexts) {
        if (texts.failure == failure)
            return texts;
    }
    // The last entry, WriteFailed, serves a reason the table lacks.
    return kRecordWriteTexts[std::size(kRecordWriteTexts) - 1];
}

QString withSubject(const char* text, const FailedRecordWrite& failed)
{
    QString filled = QString::fromUtf8(text);
    // Some reasons name no path, and arg() without a placeholder logs a warning.
    if (filled.contains(QLatin1String("%1")))
        filled = filled.arg(QDir::toNativeSeparators(failed.subject));
    return filled;
}

}  // namespace

void printRecordWriteFailure(const FailedRecordWrite& failed)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a path stays as it
    // is.
    const QString line =
        QString::fromUtf8(kRecordNotSavedLog)
            .arg(QDir::toNativeSeparators(failed.settingsFile), withSubject(textsFor(failed.reason).logReason, failed));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void showRecordWriteFailure(const FailedRecordWrite& failed, QWidget* parent)
{
    const QString text =
        QString::fromUtf8(kRecordNotSavedMessage)
            .arg(QDir::toNativeSeparators(failed.settingsFile), withSubject(textsFor(failed.reason).reason, failed));
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kAppName), text, QMessageBox::Ok, parent);
    box.exec();
}
