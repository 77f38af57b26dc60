// The background of a spectrum: the eight background shapes, polynomials in the distance from the
// spectrum middle, and their derivatives by the background parameters.
#pragma once

namespace pelmar {

inline constexpr int kBackgroundShapes = 8;
inline constexpr int kBackgroundRelative = 1;   // Y = B·(1 − F)
inline constexpr int kBackgroundAbsolute = 2;   // Y = B − F

// Background parameter counts of shapes 1..8.
int background_shape_param_count(int shape);

// Factor B1 (selector 1) or B2 (selector 2) of the model Y = B1·(B2 − F) at x for spectrum k:
// the background for the selector equal to the background mode, else the constant 1.  b = 0
// asks for the value, b >= 1 for the derivative by background parameter b (0 above the
// background's parameter count, and 0 for the constant factor).  A shape outside 1..8 gives 0.
double background_value(int selector, int b, int k, float x);

}  // namespace pelmar
