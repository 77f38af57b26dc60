// The errors a calibration from a fitted reference absorber should give, computed here from the
// fitted positions and errors the fit printed: the straight line through the line positions of
// α-iron, and the errors read back from the result that pelmar-cli calibrate prints.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/tesla_factor.h"
#include "support/printed_parameters.h"

namespace pelmar::testing_support {

// The number after "±" on the result's line that begins with `label` (-1 when there is none).
inline double result_error(const std::string& result, const std::string& label) {
  const std::size_t line = result.find(label);
  const std::size_t plus_minus = result.find("±", line);
  return line == std::string::npos || plus_minus == std::string::npos ? -1.0
                                                                      : std::stod(result.substr(plus_minus + 2));
}

// The errors (three standard deviations) of the constant and the zero channel from singlet
// positions x ± e (ascending) at the line velocities v: the weighted straight line x = m + s·v,
// its errors enlarged by √(χ²/ν) when χ²/ν > 1; chi2_per_dof receives χ²/ν.
struct LineErrors {
  double constant, zero, chi2_per_dof;
};
inline LineErrors straight_line_errors(const std::vector<double>& x, const std::vector<double>& e,
                                       const std::vector<double>& v) {
  double w = 0, wv = 0, wvv = 0, wx = 0, wvx = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double wi = 1 / (e[i] * e[i]);
    w += wi;
    wv += wi * v[i];
    wvv += wi * v[i] * v[i];
    wx += wi * x[i];
    wvx += wi * v[i] * x[i];
  }
  const double det = w * wvv - wv * wv;
  const double s = (w * wvx - wv * wx) / det, m = (wvv * wx - wv * wvx) / det;
  double chi2 = 0;
  for (std::size_t i = 0; i < x.size(); ++i) chi2 += std::pow((x[i] - m - s * v[i]) / e[i], 2);
  const double per_dof = chi2 / (static_cast<double>(x.size()) - 2);
  const double f = per_dof > 1 ? std::sqrt(per_dof) : 1.0;
  // c = 1/s: σ_c = σ_s/s².
  return {3 * f * std::sqrt(w / det) / (s * s), 3 * f * std::sqrt(wvv / det), per_dof};
}

// The velocities of the lines of α-iron (33.0 T), ascending: all six, or the inner four.
inline std::vector<double> iron_lines(int n) {
  const double split = 33.0 / static_cast<double>(kTeslaPerMmsFe57);
  const double outer = kFe57OuterLineFactor * split, middle = kFe57MiddleLineFactor * split,
               inner = kFe57InnerLineFactor * split;
  if (n == 6) return {-outer, -middle, -inner, inner, middle, outer};
  return {-middle, -inner, inner, middle};
}

// The positions P01L01N.. of n singlets and their errors as the fit printed them for spectrum 1,
// ascending.
inline void printed_positions(const std::string& fit_output, int n, std::vector<double>& x, std::vector<double>& e) {
  const auto printed = printed_parameters(fit_output, 1);
  std::vector<std::pair<double, double>> p;
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P01L%02dN", i);
    p.emplace_back(printed.at(name).value, printed.at(name).error);
  }
  std::sort(p.begin(), p.end());
  x.clear();
  e.clear();
  for (const auto& [value, error] : p) {
    x.push_back(value);
    e.push_back(error);
  }
}

}  // namespace pelmar::testing_support
