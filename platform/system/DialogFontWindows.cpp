#include "platform/system/DialogFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include <windows.h>

namespace {

// The face the system's font mapper draws the message font in: the message font may name a
// substitute ("MS Shell Dlg") or a face that is not installed.
QString drawnMessageFace()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return {};
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HDC dc = CreateCompatibleDC(nullptr);
    if (font == nullptr || dc == nullptr) {
        if (dc != nullptr)
            DeleteDC(dc);
        if (font != nullptr)
            DeleteObject(font);
        return {};
    }
    const HGDIOBJ previous = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
    return length > 0 ? QString::fromWCharArray(face) : QString();
}

}  // namespace

std::optional<QFont> dialogFontReplacement()
{
    // Qt takes the message font's name as it stands. Where that face is missing (a Wine without
    // its own fonts names Tahoma), Qt falls back to the first family it knows, which can be a math
    // font whose line is four times its size; an edit field then centres its text out of sight.
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return std::nullopt;  // only the Windows platform takes its font from the system
    const QFont application = QGuiApplication::font();
    const QString face = drawnMessageFace();
    if (face.isEmpty() || face.compare(application.family(), Qt::CaseInsensitive) == 0 ||
        !QFontDatabase::hasFamily(face))
        return std::nullopt;
    QFont replacement = application;
    replacement.setFamily(face);
    return replacement;
}
