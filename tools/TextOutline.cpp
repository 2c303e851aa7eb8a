/*
 * Turns a string into filled-letter polygons sized, turned and placed on a picture. Glyph outlines
 * are first laid side by side along a baseline at a large design size. The extent of all their
 * points then gives the scale, so the fit follows the visible ink rather than the font's advances
 * or line height. A font that does not load throws before any outline is built.
 */
#include "tools/TextOutline.h"

#include "tools/DetMath.h"

#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kDesignPixelSize = 1000.0;  // large, so flattening is far below a pixel

}  // namespace

std::vector<std::vector<Point2>> textOutline(const TextPlacement& placement)
{
    const QRawFont font(QString::fromStdString(placement.fontFile), kDesignPixelSize, QFont::PreferNoHinting);
    if (!font.isValid())
        throw std::runtime_error("cannot load font " + placement.fontFile);

    const QString text = QString::fromStdString(placement.text);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);

    std::vector<std::vector<Point2>> polygons;
    double penX = 0.0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        QPainterPath path = font.pathForGlyph(glyphs[i]);
        path.translate(penX, 0.0);
        for (const QPolygonF& poly : path.toSubpathPolygons()) {
            std::vector<Point2> points;
            for (const QPointF& p : poly)
                points.push_back({p.x(), p.y()});
            polygons.push_back(std::move(points));
        }
        // Spacing is in ems and one em is 1000 units here, so 0.1 adds 100.
        penX += advances[i].x() + placement.letterSpacing * kDesignPixelSize;
    }

    // Reversed extremes let the first point set all four. Text without ink, such as spaces, leaves
    // no points to move and returns no polygons.
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const auto& poly : polygons) {
        for (const Point2& p : poly) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    double scaleX = placement.inkWidth / (maxX - minX);
    double scaleY = placement.inkHeight / (maxY - minY);
    // With width 0, height 50 and ink 2000 by 1000, both scales become 0.05 and the text ends up
    // 100 wide.
    if (placement.inkWidth <= 0.0)
        scaleX = scaleY;
    if (placement.inkHeight <= 0.0)
        scaleY = scaleX;
    const double angle = placement.angleDegrees * detmath::kPi / 180.0;
    const double c = detmath::cos(angle);
    const double s = detmath::sin(angle);
    const double midX = 0.5 * (minX + maxX);
    const double midY = 0.5 * (minY + maxY);
    for (auto& poly : polygons) {
        for (Point2& p : poly) {
            const double x = (p.x - midX) * scaleX;
            const double y = (p.y - midY) * scaleY;
            // Scaling comes before turning, so the box is measured along the text. With y pointing
            // down, 90 degrees takes (10, 0) to (0, 10), clockwise.
            p = {placement.centreX + x * c - y * s, placement.centreY + x * s + y * c};
        }
    }
    return polygons;
}
