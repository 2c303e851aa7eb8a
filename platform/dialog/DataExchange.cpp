/*
 * Moves values between a dialog's members and its line edits, one call per field, in the direction
 * fixed at construction. Both exchange calls look the widget up by id through the dialog, and a
 * missing field is logged and skipped with its value untouched. A rejected integer sets a flag
 * shared by the whole pass, so every later call returns at once.
 */
#include "platform/dialog/DataExchange.h"

#include "platform/dialog/CDialog.h"
#include "platform/dialog/DialogInteger.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>

DataExchange::DataExchange(CDialog& dialog, Direction direction) : dialog_(dialog), direction_(direction)
{}

QLineEdit* DataExchange::field(int controlId) const
{
    auto* edit = qobject_cast<QLineEdit*>(dialog_.GetDlgItem(controlId));
    // Null for an unknown id and also for a control that is not a line edit.
    if (edit == nullptr)
        qWarning("Dialog %d has no edit field %d to exchange", dialog_.templateId(), controlId);
    return edit;
}

void DataExchange::exchangeText(int controlId, QString& value)
{
    if (failed_)
        return;
    QLineEdit* edit = field(controlId);
    if (edit == nullptr)
        return;
    if (direction_ == Direction::ToControls)
        edit->setText(value);
    else
        value = edit->text();
}

void DataExchange::exchangeInteger(int controlId, int& value)
{
    if (failed_)
        return;
    QLineEdit* edit = field(controlId);
    if (edit == nullptr)
        return;
    if (direction_ == Direction::ToControls) {
        edit->setText(QString::number(value));
        return;
    }
    if (const std::optional<int> parsed = parseDialogInteger(edit->text()))
        value = *parsed;
    else
        rejectField(*edit);
}

void DataExchange::rejectField(QLineEdit& field)
{
    // Set before exec() starts its nested event loop, so the pass already counts as failed while
    // the message is open.
    failed_ = true;
    // The dialog layer's own text, in the caption the application gave itself.
    QMessageBox message(QMessageBox::Warning, QCoreApplication::applicationName(),
                        QStringLiteral("Please enter an integer."), QMessageBox::Ok, &dialog_);
    message.exec();
    field.setFocus(Qt::OtherFocusReason);
    field.selectAll();
}
