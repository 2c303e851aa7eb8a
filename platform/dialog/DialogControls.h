#pragma once

#include "platform/dialog/DialogTemplate.h"

#include <QSize>

#include <span>
#include <vector>

class QWidget;

// The icon control takes the icon's own size, whatever its template says.
inline constexpr QSize kIconControlSize{32, 32};

// Makes the widget for one template control as a child of `dialog`; its
// geometry is set later, when the dialog lays its controls out.
QWidget* createControl(const ControlTemplate& control, QWidget* dialog);

// For a control that shows a fixed text (static text, button, group title):
// the pixels that text needs across, and the pixels the control offers it
// at its current geometry. Zero for other controls.
int neededTextWidth(const QWidget& control);
int textRoom(const QWidget& control);

// Names each edit field from the static texts that label it, as a reader of the template does:
// the text on its left in the same row (or, with none, the nearest text above it) becomes its
// buddy; a field with a text right after it in the row (a unit, "tónů") is named by both. `controls` are
// the widgets made from `templates`, in the same order.
void labelFields(std::span<const ControlTemplate> templates, const std::vector<QWidget*>& controls);
