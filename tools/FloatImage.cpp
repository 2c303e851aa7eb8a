/*
 * Shrinks a picture by a whole factor, filtering across each row and then down the columns with
 * one shared kernel. Source rows are requested in order from a callback, and their filtered
 * versions stay in a sliding window until no later output row needs them. Reducing a whole image
 * takes the same path, with a callback that copies its pixels.
 */
#include "tools/FloatImage.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Cubic B-spline-like weight; support of two output pixels.
double filterWeight(double t)
{
    t = std::fabs(t);
    if (t < 1.0)
        return (4.0 - 6.0 * t * t + 3.0 * t * t * t) / 6.0;
    if (t < 2.0) {
        const double u = 2.0 - t;
        return u * u * u / 6.0;
    }
    return 0.0;
}

constexpr double kFilterSharpness = 1.5;  // narrower than the plain B-spline

// Weights cover one output pixel's block of `factor` samples plus `radius` on either side: factor
// 2 gives radius 3 and 8 weights, for offsets -3 to 4.
std::vector<double> kernelFor(int factor, int& radius)
{
    radius = int(std::ceil(2.0 * factor / kFilterSharpness));
    std::vector<double> kernel;
    double sum = 0.0;
    for (int i = -radius; i < factor + radius; ++i) {
        const double centreOffset = (i + 0.5 - factor / 2.0) / factor;
        const double w = filterWeight(centreOffset * kFilterSharpness);
        kernel.push_back(w);
        sum += w;
    }
    // A sum of one keeps flat colour unchanged, also at borders where samples repeat.
    for (double& w : kernel)
        w /= sum;
    return kernel;
}

}  // namespace

FloatImage FloatImage::downsampled(int factor) const
{
    return downsampledRows(width_, height_, factor, [this](int y, std::vector<Colour>& row) {
        for (int x = 0; x < width_; ++x)
            row[std::size_t(x)] = at(x, y);
    });
}

FloatImage downsampledRows(int width, int height, int factor,
                           const std::function<void(int, std::vector<Colour>&)>& drawRow)
{
    int radius = 0;
    const std::vector<double> kernel = kernelFor(factor, radius);
    // Rounds down: width 10 at factor 4 gives 2 columns, and the leftover pixels count only as
    // neighbours of the last one.
    const int outWidth = width / factor;
    const int outHeight = height / factor;

    // Rows filtered across, kept only while an output row still needs them.
    std::map<int, std::vector<Colour>> horizontal;
    std::vector<Colour> row(static_cast<std::size_t>(width));
    int nextRow = 0;
    const auto filteredRow = [&](int sy) -> const std::vector<Colour>& {
        while (nextRow <= sy) {
            // The same buffer serves every row, so drawRow must set all its colours or the
            // previous row's show through.
            drawRow(nextRow, row);
            std::vector<Colour>& filtered = horizontal[nextRow];
            filtered.resize(std::size_t(outWidth));
            for (int x = 0; x < outWidth; ++x) {
                Colour sum;
                for (std::size_t k = 0; k < kernel.size(); ++k) {
                    const int sx = std::clamp(x * factor - radius + int(k), 0, width - 1);
                    sum = sum + row[std::size_t(sx)] * kernel[k];
                }
                filtered[std::size_t(x)] = sum;
            }
            ++nextRow;
        }
        return horizontal.at(sy);
    };

    FloatImage result(outWidth, outHeight);
    for (int y = 0; y < outHeight; ++y) {
        // Must run before the pointers below are collected. The lower bound only grows with y, so
        // a dropped row is not asked for again. Map insertions leave existing rows in place, so
        // pointers stay valid while later rows are drawn.
        horizontal.erase(horizontal.begin(), horizontal.lower_bound(std::max(0, y * factor - radius)));
        std::vector<const std::vector<Colour>*> sources;
        for (std::size_t k = 0; k < kernel.size(); ++k)
            sources.push_back(&filteredRow(std::clamp(y * factor - radius + int(k), 0, height - 1)));
        for (int x = 0; x < outWidth; ++x) {
            Colour sum;
            for (std::size_t k = 0; k < kernel.size(); ++k)
                sum = sum + (*sources[k])[std::size_t(x)] * kernel[k];
            result.at(x, y) = sum;
        }
    }
    return result;
}
