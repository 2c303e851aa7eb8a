/*
 * Turns template entries into Qt widgets, measures how wide their fixed texts are against the room
 * they get, and ties edit fields to the texts that describe them. createControl chooses a helper
 * by kind and then sets the focus policy in one place. The two measuring functions go by the
 * widget's Qt class, so they need no template, but textRoom is meaningful only once the control
 * has its geometry. labelFields judges neighbours by the template's rectangles in dialog units,
 * not by pixels, and uses one index for both of its lists.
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

// Without a tab stop, fields and buttons can still be clicked into focus but Tab skips them;
// texts, icons and frames then take no focus.
Qt::FocusPolicy focusPolicy(const ControlTemplate& control)
{
    if (control.style.tabStop)
        return Qt::StrongFocus;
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
    button->setDefault(control.kind == ControlKind::DefaultPushButton);
    return button;
}

QLabel* createText(const ControlTemplate& control, QWidget* dialog)
{
    auto* label = new QLabel(QString::fromUtf8(control.text), dialog);
    // QLabel's default would guess the format and could render text that looks like markup as rich
    // text; plain text also matches what neededTextWidth measures.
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

bool isText(const ControlTemplate& control)
{
    return control.kind == ControlKind::LeftText || control.kind == ControlKind::CentredText;
}

// Any shared height counts, but touching edges do not: y 10 with height 8 ends at 18, so a control
// starting at y 18 is in another row.
bool sameRow(const DialogRect& a, const DialogRect& b)
{
    return a.y < b.y + b.height && b.y < a.y + a.height;
}

bool overlapsAcross(const DialogRect& a, const DialogRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width;
}

// The index of the template's text that best labels the field at `field`, or -1: on its left in
// its row, the nearest; else above it, the nearest.
int leadingText(std::span<const ControlTemplate> templates, std::size_t field)
{
    const DialogRect& at = templates[field].rect;
    int best = -1;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const DialogRect& text = templates[i].rect;
        // The text may run one unit into the field: for a field at x 50, a text ending at 51 still
        // counts, one ending at 52 does not. Nearest means the largest left edge; on a tie the
        // earlier entry stays.
        if (isText(templates[i]) && sameRow(text, at) && text.x + text.width <= at.x + 1 &&
            (best < 0 || text.x > templates[best].rect.x))
            best = static_cast<int>(i);
    }
    if (best >= 0)
        return best;
    // Reached only with nothing on the left, so `best` is still -1. The lowest text that shares
    // some width with the field wins, with the same one unit of tolerance.
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const DialogRect& text = templates[i].rect;
        if (isText(templates[i]) && overlapsAcross(text, at) && text.y + text.height <= at.y + 1 &&
            (best < 0 || text.y > templates[best].rect.y))
            best = static_cast<int>(i);
    }
    return best;
}

// The index of the text right after the field in its row, with no other field between, or -1.
int trailingText(std::span<const ControlTemplate> templates, std::size_t field)
{
    const DialogRect& at = templates[field].rect;
    int best = -1;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const ControlTemplate& control = templates[i];
        if (i == field || !sameRow(control.rect, at) || control.rect.x < at.x + at.width - 1)
            continue;
        // Other fields stay in the running so that they can block a text beyond them; buttons,
        // icons and frames are passed over.
        if (control.kind != ControlKind::EditField && !isText(control))
            continue;
        if (best < 0 || control.rect.x < templates[best].rect.x)
            best = static_cast<int>(i);
    }
    // With fields at x 50 and 100 and a text at 140, all in one row, the first field finds the
    // second and gets -1; the second gets the text.
    return best >= 0 && isText(templates[best]) ? best : -1;
}

QStyleOptionButton buttonOption(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    // A style may set aside extra margin for auto-default buttons, which push buttons in a QDialog
    // are by default; without the flag the room could come out too large.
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
    // The real boxes centre their title, and then the left edge would shift with the box's width
    // instead of giving the margin textRoom subtracts.
    option.textAlignment = Qt::AlignLeft;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

// Some glyphs, such as slanted ones, reach past their advance, so the larger extent counts.
// QRect::right() is the last pixel inside, hence the 1: advance 40 and right 41 give 42.
int plainTextWidth(const QFontMetrics& metrics, const QString& text)
{
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}

}  // namespace

QWidget* createControl(const ControlTemplate& control, QWidget* dialog)
{
    QWidget* widget = nullptr;
    // Each kind needs a case here, since the pointer is used right after the switch.
    switch (control.kind) {
    case ControlKind::EditField: widget = createEditField(control, dialog); break;
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton: widget = createButton(control, dialog); break;
    case ControlKind::LeftText:
    case ControlKind::CentredText: widget = createText(control, dialog); break;
    case ControlKind::Icon: widget = createIcon(control, dialog); break;
    case ControlKind::GroupBox: widget = createGroupBox(control, dialog); break;
    }
    // Replaces the widget class's own default; a QLineEdit would otherwise accept Tab even where
    // the template gives it no tab stop.
    widget->setFocusPolicy(focusPolicy(control));
    return widget;
}

int neededTextWidth(const QWidget& control)
{
    // An icon is a QLabel too; its text is empty, so it asks for no width.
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
    // The margin comes off both sides because the title is centred: a box 200 wide with margin 9
    // offers 182.
    if (const auto* box = qobject_cast<const QGroupBox*>(&control))
        return box->width() - 2 * leftAlignedTitle(*box).left();
    return 0;
}

void labelFields(std::span<const ControlTemplate> templates, const std::vector<QWidget*>& controls)
{
    for (std::size_t i = 0; i < templates.size() && i < controls.size(); ++i) {
        if (templates[i].kind != ControlKind::EditField)
            continue;
        const int leading = leadingText(templates, i);
        const int trailing = trailingText(templates, i);
        auto* label = leading >= 0 ? qobject_cast<QLabel*>(controls[leading]) : nullptr;
        auto* unit = trailing >= 0 ? qobject_cast<QLabel*>(controls[trailing]) : nullptr;
        // A field with a unit after it is named by both texts. It takes neither as its buddy: a
        // reader would say the buddy alone, and the leading text already labels the row's first field.
        if (label && unit) {
            controls[i]->setAccessibleName(label->text() + QLatin1Char(' ') + unit->text());
        } else if (label && !label->buddy()) {
            label->setBuddy(controls[i]);
        } else if (label) {
            // A QLabel has a single buddy, so when two fields without units share one leading
            // text, the one earlier in the template becomes the buddy and the other gets the text
            // as its accessible name.
            controls[i]->setAccessibleName(label->text());
        }
    }
}
