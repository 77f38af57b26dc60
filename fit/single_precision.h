// Conversion of double-precision intermediates to the single-precision values the fit keeps
// (parameters, errors, steps, the objective), without overflow.
#pragma once

#include <cmath>

#include "common/fit_control.h"

namespace pelmar {

// The value rounded to single precision; magnitudes beyond the single-precision range become
// plus or minus big_value, so an overflow never reaches a float.  A value that is not a number
// stays one (the comparisons are quiet ones, which raise no invalid-operation fault).
inline float to_single(double v) {
  if (std::isgreater(v, static_cast<double>(kBigValue))) return kBigValue;
  if (std::isless(v, -static_cast<double>(kBigValue))) return -kBigValue;
  return static_cast<float>(v);
}

}  // namespace pelmar
