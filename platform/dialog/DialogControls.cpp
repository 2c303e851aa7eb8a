/*
 * Turns template entries into Qt widgets and measures whether their fixed text fits. createControl
 * picks a builder by kind, and each builder makes a child of the dialog. The two measuring
 * functions work on the finished widget instead and recognise it by its Qt class. Room is read
 * from the current geometry, so a control must be placed before its answer means anything.
 */
#include "platform/dialog/DialogControls.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <limits>

namespace {

Qt::FocusPolicy focusPolicy(const ControlTemplate& control)
{
    if (control.style.tabStop)
        return Qt::StrongFocus;
    // Without a tab stop, fields and buttons can still be focused by a click, while texts, icons
    // and frames take no focus at all.
    const bool takesInput = control.kind == ControlKind::EditField || control.kind == ControlKind::DefaultPushButton ||
                            control.kind == ControlKind::PushButton;
    return takesInput ? Qt::ClickFocus : Qt::NoFocus;
}

QLineEdit* createEditField(const ControlTemplate& control, QWidget* dialog)
{
    auto* edit = new QLineEdit(QString::fromUtf8(control.text), dialog);
    edit->setFrame(control.style.border);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A stored text longer than the usual field limit must come back whole.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

QPushButton* createButton(const ControlTemplate& control, QWidget* dialog)
{
    auto* button = new QPushButton(QString::fromUtf8(control.text), dialog);
    // A push button inside a QDialog is auto-default by itself, so a plain button still answers
    // Enter while it has the focus.
    button->setDefault(control.kind == ControlKind::DefaultPushButton);
    return button;
}

QLabel* createText(const ControlTemplate& control, QWidget* dialog)
{
    auto* label = new QLabel(QString::fromUtf8(control.text), dialog);
    // QLabel would otherwise guess the format, and text that looks like markup would be rendered
    // as rich text, no longer matching the width measured from the raw string.
    label->setTextFormat(Qt::PlainText);
    const Qt::Alignment across = control.kind == ControlKind::CentredText ? Qt::AlignHCenter : Qt::AlignLeft;
    const Qt::Alignment down = control.style.centreVertically ? Qt::AlignVCenter : Qt::AlignTop;
    label->setAlignment(across | down);
    return label;
}

QLabel* createIcon(const ControlTemplate& control, QWidget* dialog)
{
    auto* label = new QLabel(dialog);
    label->setAlignment(Qt::AlignCenter);
    // Here the template's text is a path. It never becomes the label's text, so neededTextWidth
    // gives 0 for an icon.
    const QIcon icon(QString::fromUtf8(control.text));
    if (!icon.isNull())  // a missing icon leaves an empty square, nothing worse
        label->setPixmap(icon.pixmap(kIconControlSize));
    return label;
}

QGroupBox* createGroupBox(const ControlTemplate& control, QWidget* dialog)
{
    auto* box = new QGroupBox(QString::fromUtf8(control.text), dialog);
    box->setAlignment(Qt::AlignHCenter);
    // Only a frame: clicks belong to the controls it surrounds.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

QStyleOptionButton buttonOption(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    // Both flags affect the measurement: a style may reserve a margin around default and
    // auto-default buttons, which leaves less room for the text.
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button.autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return option;
}

// The title's rectangle as the style places it, left-aligned so that its
// left edge is the style's margin.
QRect leftAlignedTitle(const QGroupBox& box)
{
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    // The box itself centres its title, but then the left edge would depend on the title's length.
    // Aligned left, it gives the margin alone, which textRoom needs.
    option.textAlignment = Qt::AlignLeft;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

int plainTextWidth(const QFontMetrics& metrics, const QString& text)
{
    // The last glyph can reach past its advance, as in slanted fonts, so the larger extent counts.
    // right() is the last pixel covered, hence the 1: an advance of 40 with right() at 41 needs 42
    // pixels.
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}

}  // namespace

QWidget* createControl(const ControlTemplate& control, QWidget* dialog)
{
    QWidget* widget = nullptr;
    // Each kind needs a case here, since widget starts out null and is dereferenced right after
    // the switch.
    switch (control.kind) {
    case ControlKind::EditField: widget = createEditField(control, dialog); break;
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton: widget = createButton(control, dialog); break;
    case ControlKind::LeftText:
    case ControlKind::CentredText: widget = createText(control, dialog); break;
    case ControlKind::Icon: widget = createIcon(control, dialog); break;
    case ControlKind::GroupBox: widget = createGroupBox(control, dialog); break;
    }
    widget->setFocusPolicy(focusPolicy(control));
    return widget;
}

int neededTextWidth(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text().isEmpty() ? 0 : plainTextWidth(label->fontMetrics(), label->text());
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return plainTextWidth(button->fontMetrics(), button->text());
    if (const auto* box = qobject_cast<const QGroupBox*>(&control))
        return leftAlignedTitle(*box).width();
    return 0;
}

int textRoom(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->contentsRect().width();
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        const QStyleOptionButton option = buttonOption(*button);
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    // The title's margin is taken off both sides, as a centred title must clear each corner: a box
    // 200 wide with a margin of 8 offers 184.
    if (const auto* box = qobject_cast<const QGroupBox*>(&control))
        return box->width() - 2 * leftAlignedTitle(*box).left();
    return 0;
}
