#pragma once

#include <QFont>

#include <optional>

// The font dialogs are drawn in where the application's default font is not the face the system
// really draws its dialogs in; nothing where it is (and everywhere but Windows). Needs the
// application object.
std::optional<QFont> dialogFontReplacement();
