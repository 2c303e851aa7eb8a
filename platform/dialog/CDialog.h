#pragma once

#include "platform/dialog/DataExchange.h"
#include "platform/dialog/DialogTemplate.h"
#include "platform/dialog/DialogUnits.h"

#include <QDialog>
#include <QPointer>

#include <vector>

// A modal dialog built from a template table. Positions and sizes are in
// dialog units of the dialog's font (the application's default widget font),
// widened across where needed so that no fixed text is clipped.
//
// The dialog is a local object of its caller: construct, DoModal, destroy.
// The template is a static table; the dialog keeps a reference to it.
// Its owner is the given parent, else the main window registered with
// setMainWindow, else the application's active window. The owner is not
// the QObject parent, so it can never delete a dialog that lives on the
// caller's stack; it only decides where the dialog opens and which window
// it stays above.
//
// Every way of closing routes through the virtual handlers: the default
// button and Enter reach OnOK; Escape, the close box, Alt+F4, reject() and
// close() reach OnCancel.
class CDialog : public QDialog {
    Q_OBJECT

public:
    explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog application-modal and returns how it ended: IDOK,
    // IDCANCEL (or another EndDialog code), or -1 at once, with nothing
    // shown, when it cannot be created or is already open.
    int DoModal();

    // Builds the controls once, moves the members into them, focuses the
    // first tab stop and centres the dialog; false when the template is
    // unusable. DoModal calls it; call it before show() to run a dialog
    // without a modal loop.
    bool Create();

    // Moves the members into the fields (false) or validates and reads them
    // back (true); false when a field was rejected.
    bool UpdateData(bool saveAndValidate = true);

    // The control with this id, or nullptr (also for kNoControlId).
    QWidget* GetDlgItem(int controlId) const;
    // The control made from the template's entry at `index`, or nullptr. For tests: controls without
    // an id (texts, frames, the icon) have no other way in.
    QWidget* controlAt(std::size_t index) const;

    int templateId() const { return dialogTemplate_.id; }
    const DialogTemplate& dialogTemplate() const { return dialogTemplate_; }
    // The base units the layout used, after any widening.
    BaseUnits baseUnits() const { return units_; }
    QWidget* owner() const;

    // The window that owns dialogs opened without a parent; the application
    // sets it once it has created its main window.
    static void setMainWindow(QWidget* window);
    static QWidget* mainWindow();

    void accept() override;  // OnOK
    void reject() override;  // OnCancel

protected:
    virtual void DoDataExchange(DataExchange& exchange);
    // Moves the members into the fields; return false when it has placed
    // the focus itself.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);

private:
    void buildControls();
    void layOutControls();
    void placeControls();
    void focusFirstTabStop();
    void keepAboveOwner();
    void centreOverOwner();
    void onCommand(int controlId);

    const DialogTemplate& dialogTemplate_;
    QPointer<QWidget> parent_;
    std::vector<QWidget*> controls_;  // in template order
    BaseUnits units_;
};
