#pragma once

#include <functional>
#include <vector>

struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

inline Colour operator+(Colour a, Colour b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator*(Colour a, double k)
{
    return {a.r * k, a.g * k, a.b * k};
}
inline Colour operator*(Colour a, Colour b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Colour mixColour(Colour a, Colour b, double t)
{
    return a * (1.0 - t) + b * t;
}
// From 0..255 components.
inline Colour rgb255(double r, double g, double b)
{
    return {r / 255.0, g / 255.0, b / 255.0};
}

// A picture with components in 0..1 (sRGB-encoded), top row first.
class FloatImage {
public:
    FloatImage() = default;
    FloatImage(int width, int height)
        : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height))
    {}

    int width() const { return width_; }
    int height() const { return height_; }
    Colour& at(int x, int y) { return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    const Colour& at(int x, int y) const { return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }

    // Reduces by an integer factor with a separable filter a little wider than
    // the box, which keeps edges crisp without the box filter's aliasing.
    FloatImage downsampled(int factor) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Colour> pixels_;
};

// The same reduction of a width x height picture that drawRow(y, row) paints one row at a time,
// top row first, into a row of `width` colours; the whole picture is never held at once.
FloatImage downsampledRows(int width, int height, int factor,
                           const std::function<void(int, std::vector<Colour>&)>& drawRow);
