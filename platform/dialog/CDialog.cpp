/*
 * Runs a modal dialog described by a template of controls. DoModal calls Create, which builds the
 * controls on first use, scales them to the font, loads their data through OnInitDialog and places
 * the window over its owner; then the Qt event loop runs until EndDialog. Button clicks and Qt's
 * own accept and reject all lead to OnOK or OnCancel, which subclasses can rely on as the single
 * way out. `controls_` runs parallel to the template's control list, so one index must mean the
 * same control in both.
 */
#include "platform/dialog/CDialog.h"

#include "platform/dialog/DialogControls.h"
#include "platform/system/DialogFont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// A QPointer turns null when its widget is destroyed, so a main window that has gone reads as
// none.
QPointer<QWidget>& registeredMainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

QScreen* screenFor(const QWidget* window)
{
    if (window != nullptr && window->screen() != nullptr)
        return window->screen();
    return QGuiApplication::primaryScreen();
}

bool canCentreOver(const QWidget* owner)
{
    return owner != nullptr && owner->isVisible() && !owner->isMinimized();
}

}  // namespace

// The parent is not handed to QDialog, so it neither owns nor deletes this dialog; it is kept for
// owner() to use.
CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(nullptr), dialogTemplate_(dialogTemplate), parent_(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    // Closing a dialog must never end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (dialogTemplate_.caption != nullptr)
        setWindowTitle(QString::fromUtf8(dialogTemplate_.caption));
    // Before the controls exist: they and the dialog units follow the dialog's font.
    if (const std::optional<QFont> font = dialogFontReplacement())
        setFont(*font);
}

CDialog::~CDialog() = default;

void CDialog::setMainWindow(QWidget* window)
{
    registeredMainWindow() = window;
}

QWidget* CDialog::mainWindow()
{
    return registeredMainWindow();
}

// Tries the parent's top-level window, then the registered main window, then the active window.
// Null when the last is this dialog itself, which cannot be its own owner.
QWidget* CDialog::owner() const
{
    if (parent_ != nullptr)
        return parent_->window();
    if (QWidget* main = mainWindow())
        return main;
    QWidget* active = QApplication::activeWindow();
    return active != this ? active : nullptr;
}

// Gives -1 when the dialog is already open or its template is unusable, otherwise the value passed
// to EndDialog.
int CDialog::DoModal()
{
    if (isVisible() || !Create())
        return -1;
    return exec();
}

bool CDialog::Create()
{
    if (!isUsable(dialogTemplate_))
        return false;
    // Controls outlive a showing: a second DoModal skips this block, but OnInitDialog below runs
    // again and reloads them.
    if (controls_.empty() && !dialogTemplate_.controls.empty()) {
        buildControls();
        layOutControls();
    }
    // An override of OnInitDialog that returns false keeps the focus it has set itself.
    if (OnInitDialog())
        focusFirstTabStop();
    keepAboveOwner();
    centreOverOwner();
    return true;
}

void CDialog::buildControls()
{
    controls_.reserve(dialogTemplate_.controls.size());
    for (const ControlTemplate& control : dialogTemplate_.controls) {
        QWidget* widget = createControl(control, this);
        const int id = control.id;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            connect(button, &QAbstractButton::clicked, this, [this, id] { onCommand(id); });
        controls_.push_back(widget);
    }
    labelFields(dialogTemplate_.controls, controls_);

    // The first control of the template lies on top, and the tab stops
    // follow in template order.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        (*it)->raise();
    // Links neighbours pairwise: stops A, B and C give A to B, then B to C, passing over controls
    // that are no tab stop.
    QWidget* previousStop = nullptr;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (!dialogTemplate_.controls[i].style.tabStop)
            continue;
        if (previousStop != nullptr)
            setTabOrder(previousStop, controls_[i]);
        previousStop = controls_[i];
    }
}

void CDialog::layOutControls()
{
    units_ = fontBaseUnits(font());
    placeControls();

    // Fonts differ from the one the templates were drawn for; where a fixed
    // text would be clipped, widen the unit across so every text fits.
    BaseUnits fitting = units_;
    // Measures the widgets as first placed, so placeControls must have run. A widget 100 pixels
    // wide with room for 80 of text has a padding of 20. The maximum over all controls is kept, so
    // the unit can only grow.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const QWidget& widget = *controls_[i];
        const int needed = neededTextWidth(widget);
        if (needed == 0)
            continue;
        const int padding = widget.width() - textRoom(widget);
        fitting.width =
            std::max(fitting.width, baseWidthToFit(needed, padding, dialogTemplate_.controls[i].rect.width));
    }
    // One wider unit serves the whole dialog, so the controls keep their proportions; the height
    // unit stays as it was.
    if (fitting.width > units_.width) {
        units_ = fitting;
        placeControls();
    }
}

void CDialog::placeControls()
{
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const ControlTemplate& control = dialogTemplate_.controls[i];
        QRect geometry = toPixels(control.rect, units_);
        if (control.kind == ControlKind::Icon)
            geometry.setSize(kIconControlSize);
        controls_[i]->setGeometry(geometry);
    }
    setFixedSize(horizontalPixels(dialogTemplate_.width, units_), verticalPixels(dialogTemplate_.height, units_));
}

// Disabled controls are passed over; with no usable tab stop the focus is left alone.
void CDialog::focusFirstTabStop()
{
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (!dialogTemplate_.controls[i].style.tabStop || !controls_[i]->isEnabled())
            continue;
        controls_[i]->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(controls_[i]))
            edit->selectAll();  // typing replaces the proposal
        return;
    }
}

// Having no Qt parent, the dialog must be tied to its owner's native window by hand, or it could
// fall behind it.
void CDialog::keepAboveOwner()
{
    QWidget* ownerWindow = owner();
    if (ownerWindow == nullptr || ownerWindow->windowHandle() == nullptr)
        return;
    winId();  // the native window must exist to take a transient parent
    if (QWindow* window = windowHandle())
        window->setTransientParent(ownerWindow->windowHandle());
}

void CDialog::centreOverOwner()
{
    QWidget* ownerWindow = owner();
    // A hidden or minimized owner gives no useful position; the dialog then goes to the middle of
    // the main window's screen, or of the primary one.
    const QWidget* screenWindow = canCentreOver(ownerWindow) ? ownerWindow : mainWindow();
    const QScreen* screen = screenFor(screenWindow);
    if (screen == nullptr)
        return;
    const QRect workArea = screen->availableGeometry();
    const QPoint centre = canCentreOver(ownerWindow) ? ownerWindow->frameGeometry().center() : workArea.center();

    QRect frame(QPoint(0, 0), frameGeometry().size());
    frame.moveCenter(centre);
    // Inside the work area; the top-left corner wins when it is too small.
    frame.moveLeft(std::max(workArea.left(), std::min(frame.left(), workArea.right() + 1 - frame.width())));
    // QRect::bottom() is top + height - 1, hence the + 1. In a work area from 0 to 1079, a frame
    // 300 high can start at 780 at the lowest; one 1200 high would get -120, which the outer max
    // lifts to 0.
    frame.moveTop(std::max(workArea.top(), std::min(frame.top(), workArea.bottom() + 1 - frame.height())));
    move(frame.topLeft());
}

// True reads the controls into the members, false fills the controls. The result is false when
// DoDataExchange marked the exchange as failed.
bool CDialog::UpdateData(bool saveAndValidate)
{
    DataExchange exchange(*this, saveAndValidate ? DataExchange::Direction::FromControls
                                                 : DataExchange::Direction::ToControls);
    DoDataExchange(exchange);
    return !exchange.failed();
}

// With duplicate ids the first in template order is found.
QWidget* CDialog::GetDlgItem(int controlId) const
{
    if (controlId == kNoControlId)
        return nullptr;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (dialogTemplate_.controls[i].id == controlId)
            return controls_[i];
    }
    return nullptr;
}

QWidget* CDialog::controlAt(std::size_t index) const
{
    return index < controls_.size() ? controls_[index] : nullptr;
}

void CDialog::DoDataExchange(DataExchange&)
{}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

// A failed exchange leaves the dialog open for the player to correct the entry.
void CDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Must call done, not accept or reject: those are overridden below to come back here, and would
// recurse without end.
void CDialog::EndDialog(int result)
{
    done(result);
}

void CDialog::accept()
{
    OnOK();
}

// Qt calls this for Escape and for the close box, so both count as Cancel.
void CDialog::reject()
{
    OnCancel();
}

// Ids other than these two do nothing here; the dialog stays open.
void CDialog::onCommand(int controlId)
{
    if (controlId == IDOK)
        OnOK();
    else if (controlId == IDCANCEL)
        OnCancel();
}
