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

// The factor of a parameter at x (d = x − middle) on a spectrum from x1 to xn.
double factor_at(Factor f, double d, double x, double x1, double xn) {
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
}

}  // namespace

double background_shape_value(int shape, const std::array<double, 4>& p, double x, double middle, double x1,
                              double xn) {
  if (shape < 1 || shape > kBackgroundShapes) return 0.0;
  const double d = x - middle;
  const auto& side = kFactors[shape - 1][d > 0.0 ? 1 : 0];
  const int count = kParamCounts[static_cast<std::size_t>(shape - 1)];
  double value = 0.0;
  for (int j = 0; j < count; ++j) value += p[static_cast<std::size_t>(j)] * factor_at(side[j], d, x, x1, xn);
  return value;
}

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
  const int count = kParamCounts[static_cast<std::size_t>(shape - 1)];
  if (b >= 1) return b <= count ? factor_at(kFactors[shape - 1][d > 0.0 ? 1 : 0][b - 1], d, x, x1, xn) : 0.0;
  std::array<double, 4> p{};
  for (int j = 1; j <= count; ++j) p[static_cast<std::size_t>(j - 1)] = parameter_table.values(j, k);
  return background_shape_value(shape, p, x, bg.spectrum_middle, x1, xn);
}

}  // namespace pelmar
