// Independent numerics for the model tests: central differences with Richardson extrapolation on
// single-precision arguments, and composite Simpson quadrature.
#pragma once

#include <cmath>
#include <functional>

namespace pelmar::fit_testing {

// df/dv at v by central differences of steps delta and delta/2, combined to cancel the delta²
// term.  The nodes are single-precision values, and the actual node distance is used.
inline double central_difference(const std::function<double(float)>& f, float v, double delta) {
  auto diff = [&](double h) {
    const float up = static_cast<float>(v + h);
    const float down = static_cast<float>(v - h);
    return (f(up) - f(down)) / (static_cast<double>(up) - static_cast<double>(down));
  };
  const double d1 = diff(delta);
  const double d2 = diff(delta / 2.0);
  return (4.0 * d2 - d1) / 3.0;
}

// ∫_a^b f(x) dx by the composite Simpson rule on n (even) intervals.
inline double simpson(const std::function<double(double)>& f, double a, double b, int n) {
  if (n % 2 != 0) ++n;
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += f(a + i * h) * (i % 2 == 1 ? 4.0 : 2.0);
  return sum * h / 3.0;
}

}  // namespace pelmar::fit_testing
