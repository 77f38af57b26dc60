// Background shapes.  Each shape is a sum p1·f1 + ... + pn·fn of its parameters times factors
// that depend on the side of the spectrum middle (left for d <= 0, right for d > 0); the table of
// factors gives the value and every derivative.
#include "fit/background.h"

#include <algorithm>
#include <array>

#include "common/capacities.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"

namespace pelmar {
namespace {

enum Factor : unsigned char { kZero, kOne, kD, kMinusD, kD2, kD3, kUnfolded };

constexpr std::array<int, kBackgroundShapes> kParamCounts = {1, 3, 2, 2, 2, 4, 4, 2};

// [shape − 1][side: 0 left, 1 right][parameter − 1]
constexpr Factor kFactors[kBackgroundShapes][2][4] = {
    {{kOne, kZero, kZero, kZero}, {kOne, kZero, kZero, kZero}},              // horizontal line
    {{kOne, kD, kD2, kZero}, {kOne, kD, kD2, kZero}},                        // parabola
    {{kOne, kZero, kZero, kZero}, {kZero, kOne, kZero, kZero}},              // two halves
    {{kOne, kMinusD, kZero, kZero}, {kOne, kD, kZero, kZero}},               // opposed slopes
    {{kOne, kUnfolded, kZero, kZero}, {kOne, kUnfolded, kZero, kZero}},      // unfolded spectrum
    {{kOne, kMinusD, kZero, kZero}, {kZero, kZero, kOne, kD}},               // two lines
    {{kOne, kD, kD2, kD3}, {kOne, kD, kD2, kD3}},                            // cubic parabola
    {{kOne, kD, kZero, kZero}, {kOne, kD, kZero, kZero}},                    // line through middle
};

}  // namespace

int background_shape_param_count(int shape) {
  return shape >= 1 && shape <= kBackgroundShapes ? kParamCounts[static_cast<std::size_t>(shape - 1)] : 0;
}

double background_value(int selector, int b, int k, float x) {
  const BackgroundModel& bg = background_model;
  if (selector != bg.background_mode) return b <= 0 ? 1.0 : 0.0;
  if (b > bg.background_param_count) return 0.0;
  const int shape = bg.background_shape;
  if (shape < 1 || shape > kBackgroundShapes || k < 1 || k > kMaxSpectra) return 0.0;

  // Double precision on the single-precision inputs: no power of d can overflow.
  const double d = static_cast<double>(x) - bg.spectrum_middle;
  const int n = std::max(1, fit_control.points());
  const double x1 = spectrum_points.x(k, 1);
  const double xn = spectrum_points.x(k, n);
  auto factor = [&](Factor f) {
    switch (f) {
      case kOne: return 1.0;
      case kD: return d;
      case kMinusD: return -d;
      case kD2: return d * d;
      case kD3: return d * d * d;
      case kUnfolded: return d * (x - x1) * (x - xn);
      case kZero: break;
    }
    return 0.0;
  };
  const auto& side = kFactors[shape - 1][d > 0.0 ? 1 : 0];
  const int count = kParamCounts[static_cast<std::size_t>(shape - 1)];
  if (b >= 1) return b <= count ? factor(side[b - 1]) : 0.0;
  double value = 0.0;
  for (int p = 1; p <= count; ++p) value += parameter_table.values(p, k) * factor(side[p - 1]);
  return value;
}

}  // namespace pelmar
