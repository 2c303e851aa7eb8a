/*
 * Shrinks a picture by a whole factor in two passes, first along the rows into an image of full
 * height, then down the columns. Both passes use the same kernel, and samples beyond the border
 * repeat the nearest edge pixel.
 */
#include "tools/FloatImage.h"

#include <algorithm>
#include <cmath>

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

std::vector<double> kernelFor(int factor, int& radius)
{
    // The weight reaches zero at 2 / 1.5 output pixels from the centre. For factor 8 the radius is
    // 11, so the kernel has 8 + 22 = 30 entries.
    radius = int(std::ceil(2.0 * factor / kFilterSharpness));
    std::vector<double> kernel;
    double sum = 0.0;
    for (int i = -radius; i < factor + radius; ++i) {
        const double centreOffset = (i + 0.5 - factor / 2.0) / factor;
        const double w = filterWeight(centreOffset * kFilterSharpness);
        kernel.push_back(w);
        sum += w;
    }
    // Weights that sum to 1 keep flat areas at their own colour.
    for (double& w : kernel)
        w /= sum;
    return kernel;
}

}  // namespace

FloatImage FloatImage::downsampled(int factor) const
{
    int radius = 0;
    const std::vector<double> kernel = kernelFor(factor, radius);
    // Integer division drops a remainder: 100 pixels at factor 8 give 12, and the last 4 have no
    // output pixel of their own.
    const int outWidth = width_ / factor;
    const int outHeight = height_ / factor;

    FloatImage horizontal(outWidth, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            Colour sum;
            for (std::size_t k = 0; k < kernel.size(); ++k) {
                // Entry k = radius falls on the first source pixel of the block that output pixel
                // x covers.
                const int sx = std::clamp(x * factor - radius + int(k), 0, width_ - 1);
                sum = sum + at(sx, y) * kernel[k];
            }
            horizontal.at(x, y) = sum;
        }
    }
    FloatImage result(outWidth, outHeight);
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            Colour sum;
            for (std::size_t k = 0; k < kernel.size(); ++k) {
                const int sy = std::clamp(y * factor - radius + int(k), 0, height_ - 1);
                sum = sum + horizontal.at(x, sy) * kernel[k];
            }
            result.at(x, y) = sum;
        }
    }
    return result;
}
