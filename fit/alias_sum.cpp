// Alias sums of a Fourier-space integrand.  The phase of alias a is reduced to a fraction of a
// cycle before its sine and cosine are taken, so that it stays exact for grids far from 0.
#include "fit/alias_sum.h"

#include <algorithm>
#include <cmath>

#include "fit/single_precision.h"

namespace pelmar {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Adds (weight = 1) or sets the integrand at s, rotated by e^(−2πi·a·cycles), for every index.
void take(AliasSums& sums, int top, Integrand integrand, LineRequest& request, const ParameterValues& params,
          float s, int a, double cycles, bool first) {
  double c = 1.0;
  double sn = 0.0;
  if (a != 0) {
    const double turns = static_cast<double>(a) * cycles;
    const double angle = -kTwoPi * (turns - std::round(turns));
    c = std::cos(angle);
    sn = std::sin(angle);
  }
  for (int m = top; m >= 1; --m) {
    request.slot = m - 1;
    request.part = kRealPart;
    const double re = integrand(request, params, s);
    request.part = kImaginaryPart;
    const double im = integrand(request, params, s);
    const double rr = re * c - im * sn;
    const double ri = re * sn + im * c;
    if (first) {
      sums.re(m) = rr;
      sums.im(m) = ri;
    } else {
      sums.re(m) += rr;
      sums.im(m) += ri;
    }
  }
}

}  // namespace

void sum_over_grid(float& out_re, float& out_im, AliasSums& sums, Integrand integrand, LineRequest& request,
                   const ParameterValues& params, float t, float step, int above, int below,
                   double alias_cycles) {
  const int slot = request.slot;
  const int part = request.part;
  const int top = std::clamp(slot, 0, kMaxSlots) + 1;
  take(sums, top, integrand, request, params, t, 0, alias_cycles, true);
  float s = t;
  for (int a = 1; a <= above; ++a) {
    s = s + step;
    take(sums, top, integrand, request, params, s, a, alias_cycles, false);
  }
  s = t;
  for (int a = 1; a <= below; ++a) {
    s = s - step;
    take(sums, top, integrand, request, params, s, -a, alias_cycles, false);
  }
  request.slot = slot;
  request.part = part;
  out_re = to_single(sums.re(top));
  out_im = to_single(sums.im(top));
}

}  // namespace pelmar
