// The background of a spectrum: the eight background shapes, polynomials in the distance from the
// spectrum middle, and their derivatives by the background parameters.
#pragma once

#include <array>

namespace pelmar {

inline constexpr int kBackgroundShapes = 8;
inline constexpr int kBackgroundRelative = 1;   // Y = B·(1 − F)
inline constexpr int kBackgroundAbsolute = 2;   // Y = B − F

// Background parameter counts of shapes 1..8.
int background_shape_param_count(int shape);

// The background of shape 1..8 (0 for another shape) with the parameters p[0..3] at x, on a
// spectrum from x1 to xn whose middle is `middle`.
double background_shape_value(int shape, const std::array<double, 4>& p, double x, double middle, double x1,
                              double xn);

// Factor B1 (selector 1) or B2 (selector 2) of the model Y = B1·(B2 − F) at x for spectrum k:
// the background for the selector equal to the background mode, else the constant 1.  b = 0
// asks for the value, b >= 1 for the derivative by background parameter b (0 above the
// background's parameter count, and 0 for the constant factor).  A shape outside 1..8 gives 0.
double background_value(int selector, int b, int k, float x);

}  // namespace pelmar
