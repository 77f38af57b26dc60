// Conversion of double-precision intermediates to the single-precision values a fit keeps
// (parameters, errors, steps, the objective), without overflow.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace pelmar {

// One step below the largest finite single-precision value: the "infinite" of the fit.
inline constexpr float kSingleLimit = std::bit_cast<float>(std::uint32_t{0x7F7FFFFE});

// The value rounded to single precision; magnitudes beyond the single-precision range become
// plus or minus kSingleLimit, so an overflow never reaches a float.  A value that is not a number
// stays one (the comparisons are quiet ones, which raise no invalid-operation fault).
inline float to_single(double v) {
  if (std::isgreater(v, static_cast<double>(kSingleLimit))) return kSingleLimit;
  if (std::isless(v, -static_cast<double>(kSingleLimit))) return -kSingleLimit;
  return static_cast<float>(v);
}

}  // namespace pelmar
