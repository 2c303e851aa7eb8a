#pragma once

#include <span>

// A dialog described as data: caption, size and controls in dialog units.
// CDialog turns such a table into widgets; the tables themselves live in
// resources/DialogTemplates.h.

// Command and control identifiers the dialog layer itself gives meaning to.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int kNoControlId = -1;  // a control nothing refers to

enum class ControlKind {
    EditField,
    DefaultPushButton,
    PushButton,
    LeftText,
    CentredText,
    Icon,      // text = resource path of the icon; sized to the icon
    GroupBox,  // title centred on the top edge
};

// The style bits a control carries. Only some change behaviour here:
// tabStop (keyboard focus and tab order), border (edit frame) and
// centreVertically (single-line text centred in its box); group and
// autoHScroll are kept so the tables read like the templates they copy.
struct ControlStyle {
    bool tabStop = false;
    bool group = false;
    bool border = false;
    bool autoHScroll = false;
    bool centreVertically = false;
};

// Position and size in dialog units.
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ControlTemplate {
    int id = kNoControlId;
    ControlKind kind = ControlKind::LeftText;
    const char* text = "";  // UTF-8
    DialogRect rect;
    ControlStyle style;
};

// Every dialog is a fixed-size popup with a caption and a close box, no
// minimize or maximize box, centred over its owner when it opens.
struct DialogTemplate {
    int id = 0;
    const char* caption = "";  // UTF-8
    int width = 0;             // dialog units
    int height = 0;
    std::span<const ControlTemplate> controls;
};

// A template a dialog can be built from: a positive size, and every control
// but an icon (which takes the icon's own size) with a positive size.
constexpr bool isUsable(const DialogTemplate& dialog)
{
    if (dialog.width <= 0 || dialog.height <= 0 || dialog.caption == nullptr)
        return false;
    for (const ControlTemplate& control : dialog.controls) {
        if (control.text == nullptr)
            return false;
        if (control.kind != ControlKind::Icon && (control.rect.width <= 0 || control.rect.height <= 0))
            return false;
    }
    return true;
}
