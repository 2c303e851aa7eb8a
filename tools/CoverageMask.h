#pragma once

#include <vector>

struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

// Anti-aliased coverage (0..1) of filled outlines over a pixel grid, non-zero
// winding, computed by our own scanline so it does not depend on a paint engine.
class CoverageMask {
public:
    CoverageMask(int width, int height);

    // Outlines in pixel coordinates of this mask; each is a closed polygon.
    void fillPolygons(const std::vector<std::vector<Point2>>& polygons);

    double at(int x, int y) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    std::vector<double> coverage_;
};
