#include "graphs/plot_coordinates.h"

#include <cmath>
#include <limits>

namespace pelmar {

namespace {
// Pixels stay well inside the int range, so the truncation can never overflow.
constexpr float kPixelLimit = 1073741824.0f;   // 2^30
}  // namespace

int value_to_pixel(float low, float high, int first, int last, float v) {
  if (high == low || std::isnan(v) || !std::isfinite(low) || !std::isfinite(high)) return first;
  // An infinite value lies beyond every pixel: the largest finite one stands for it.
  if (std::isinf(v)) v = std::copysign(std::numeric_limits<float>::max(), v);
  const float a = static_cast<float>(first) + 0.5f;
  const long double d = (static_cast<long double>(v) - low) * static_cast<long double>(last - first) /
                        (static_cast<long double>(high) - low);
  long double sum = a + d;
  if (sum > kPixelLimit) sum = kPixelLimit;
  if (sum < -kPixelLimit) sum = -kPixelLimit;
  return static_cast<int>(std::trunc(static_cast<float>(sum)));
}

float pixel_to_value(float low, float high, int first, int last, int p) {
  if (last == first || high == low) return low;
  const double product = static_cast<double>(p - first) * (static_cast<double>(high) - low);
  return static_cast<float>(low + product / static_cast<double>(last - first));
}

}  // namespace pelmar
