#include "platform/system/DialogFont.h"

std::optional<QFont> dialogFontReplacement()
{
    // The application's font is the desktop's own choice.
    return std::nullopt;
}
