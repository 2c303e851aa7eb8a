#pragma once

// Helpers for driving modal dialogs from tests: the modal loop blocks, so
// the test's steps run as callbacks inside it.

#include "platform/dialog/CDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace dialogTest {

// Ends every modal window still open so that a failed step cannot leave the
// test hanging in a modal loop. A safety net only; no test relies on it.
inline constexpr int kStuckDialogResult = -99;
inline constexpr int kSafetyNetMs = 20000;

inline void closeAllModalWindows()
{
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(kStuckDialogResult);
        else
            modal->hide();
    }
}

// Runs `dialog` modally; `whileOpen` runs inside its modal loop once the
// dialog is shown. Returns what DoModal returned.
inline int runModal(CDialog& dialog, const std::function<void()>& whileOpen)
{
    QTimer::singleShot(0, &dialog, whileOpen);
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, &closeAllModalWindows);
    safetyNet.start(kSafetyNetMs);
    return dialog.DoModal();
}

// Types `text` into `widget` key by key, Czech letters included (QTest's
// own keyClicks knows only ASCII).
inline void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Answers every message box that comes up with OK, remembering what it said.
class MessageBoxAnswerer {
public:
    static constexpr int kPollMs = 5;

    MessageBoxAnswerer()
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
        poll_.start(kPollMs);
    }

    int count() const { return count_; }
    QString caption() const { return caption_; }
    QString text() const { return text_; }
    QMessageBox::Icon icon() const { return icon_; }
    QMessageBox::StandardButtons buttons() const { return buttons_; }

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        ++count_;
        caption_ = box->windowTitle();
        text_ = box->text();
        icon_ = box->icon();
        buttons_ = box->standardButtons();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QTimer poll_;
    int count_ = 0;
    QString caption_;
    QString text_;
    QMessageBox::Icon icon_ = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons_;
};

}  // namespace dialogTest
