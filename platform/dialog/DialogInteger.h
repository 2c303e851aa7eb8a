#pragma once

#include <QStringView>

#include <optional>

// Reads an integer field: decimal digits with an optional sign, blanks
// (spaces, tabs) allowed before and after; the value must fit 32 bits
// signed. Anything else, an empty field included, gives no value.
std::optional<int> parseDialogInteger(QStringView text);
