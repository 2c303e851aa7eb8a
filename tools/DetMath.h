#pragma once

// Elementary functions built only from IEEE basic arithmetic, so that the
// generated assets come out bit-identical whatever libm variant the CPU picks.
namespace detmath {

inline constexpr double kPi = 3.14159265358979323846;

double floorOf(double x);
double sin(double x);
double cos(double x);
double exp(double x);
double atan2(double y, double x);
double log(double x);            // x > 0
double pow(double x, double y);  // x > 0
double cbrt(double x);
double clamp(double x, double lo, double hi);
double smoothstep(double edge0, double edge1, double x);
double mix(double a, double b, double t);

}  // namespace detmath
