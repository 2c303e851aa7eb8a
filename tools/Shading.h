#pragma once

#include "tools/FloatImage.h"

#include <functional>

// Signed distances (negative inside) and the lighting of raised plastic parts.
namespace shading {

double roundedBoxDistance(double x, double y, double left, double top, double right, double bottom, double radius);
double circleDistance(double x, double y, double cx, double cy, double radius);

// Anti-aliased coverage of a shape edge for a sample spacing of `pixel`.
double edgeCoverage(double distance, double pixel);

// Soft-edged coverage, for shadows and glows.
double softCoverage(double distance, double blur);

struct Vec3 {
    double x;
    double y;
    double z;
};

// Surface normal of a part whose edge is rounded over `bevel` pixels; flat inside.
// `distance` is the part's signed distance function.
Vec3 bevelNormal(const std::function<double(double, double)>& distance, double x, double y, double bevel);

// A dome of the given radius about (cx, cy): a spherical cap of the given height.
Vec3 domeNormal(double x, double y, double cx, double cy, double radius, double height);

struct Material {
    Colour base;
    double ambient;   // share of light that does not depend on the normal
    double specular;  // strength of the highlight
    int shininess;    // sharpness of the highlight
};

// Light from the upper right, viewer straight above. A flat face keeps its base colour.
Colour shade(const Material& material, const Vec3& normal);

}  // namespace shading
