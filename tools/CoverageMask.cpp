/*
 * Turns closed outlines into pixel coverage by cutting each pixel row into sub-scanlines. On each
 * of these the edge crossings are collected, sorted by x and swept with a running winding number,
 * and spans where it is not zero add their horizontal overlap to the pixels. Coverage is therefore
 * sampled vertically but measured exactly along x.
 */
#include "tools/CoverageMask.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSubRows = 4;

struct Crossing {
    double x;
    int direction;
    bool operator<(const Crossing& o) const { return x < o.x || (x == o.x && direction < o.direction); }
};

}  // namespace

CoverageMask::CoverageMask(int width, int height)
    : width_(width), height_(height), coverage_(std::size_t(width) * std::size_t(height), 0.0)
{}

double CoverageMask::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0.0;
    return coverage_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void CoverageMask::fillPolygons(const std::vector<std::vector<Point2>>& polygons)
{
    std::vector<Crossing> crossings;
    for (int row = 0; row < height_; ++row) {
        for (int sub = 0; sub < kSubRows; ++sub) {
            const double y = row + (sub + 0.5) / kSubRows;
            crossings.clear();
            for (const auto& poly : polygons) {
                for (std::size_t i = 0; i < poly.size(); ++i) {
                    const Point2& a = poly[i];
                    const Point2& b = poly[(i + 1) % poly.size()];
                    // The half-open test counts a vertex shared by two edges consistently and
                    // drops horizontal edges, so the division below never has a zero divisor.
                    if ((a.y <= y) == (b.y <= y))
                        continue;
                    const double t = (y - a.y) / (b.y - a.y);
                    crossings.push_back({a.x + t * (b.x - a.x), b.y > a.y ? 1 : -1});
                }
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].direction;
                if (winding == 0)
                    continue;
                const double x0 = std::max(0.0, crossings[i].x);
                const double x1 = std::min(double(width_), crossings[i + 1].x);
                // A span from 2.25 to 3.5 adds 0.75 / 4 to pixel 2 and 0.5 / 4 to pixel 3.
                for (int px = int(std::floor(x0)); px < width_ && px < x1; ++px) {
                    const double overlap = std::min(x1, px + 1.0) - std::max(x0, double(px));
                    if (overlap > 0.0)
                        coverage_[std::size_t(row) * std::size_t(width_) + std::size_t(px)] += overlap / kSubRows;
                }
            }
        }
    }
    // Coverage adds up over repeated calls, so overlapping fills can pass 1 and are cut back here.
    for (double& c : coverage_)
        c = std::min(c, 1.0);
}
