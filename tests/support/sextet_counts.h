// An α-iron sextet, or its lines as singlets, on a baseline of counts in closed form, and the
// covariance of the parameters by the normal equations in long double: the independent reference
// for the standard errors of a fit of raw counts.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace pelmar::testing_support {

// Slots: baseline B (counts), height h of lines 1 and 6, height ratios r2 (lines 2, 5) and r3
// (lines 3, 4), magnetic splitting P, isomer shift IS, full width at half maximum G (mm/s).
inline constexpr int kSextetSlots = 7;
inline constexpr double kFe57LineCoefficients[6] = {-1.35667, -0.78556, -0.21444,
                                                    0.21444,  0.78556,  1.35667};

// Y(v) = B·(1 − h·Σ ρ_l/(1 + u_l²)), u_l = 2·(v − IS − P·c_l)/G, ρ = 1, r2, r3, r3, r2, 1; its
// derivatives by the seven slots into g (unless null), all in the precision T.
template <typename T>
T sextet_counts(T v, const T* p, T* g) {
  const T b = p[0], h = p[1], split = p[4], shift = p[5], width = p[6];
  const T rho[6] = {1, p[2], p[3], p[3], p[2], 1};
  T f = 0, dh = 0, dr2 = 0, dr3 = 0, dsplit = 0, dshift = 0, dwidth = 0;
  for (int l = 0; l < 6; ++l) {
    const T c = static_cast<T>(kFe57LineCoefficients[l]);
    const T u = 2 * (v - shift - split * c) / width;
    const T lorentz = 1 / (1 + u * u);
    const T slope = lorentz * lorentz * 4 * u / width;   // dL/d(position)
    f += h * rho[l] * lorentz;
    dh += rho[l] * lorentz;
    if (l == 1 || l == 4) dr2 += h * lorentz;
    if (l == 2 || l == 3) dr3 += h * lorentz;
    dshift += h * rho[l] * slope;
    dsplit += h * rho[l] * slope * c;
    dwidth += h * rho[l] * lorentz * lorentz * 2 * u * u / width;
  }
  if (g != nullptr) {
    g[0] = 1 - f;
    g[1] = -b * dh;
    g[2] = -b * dr2;
    g[3] = -b * dr3;
    g[4] = -b * dsplit;
    g[5] = -b * dshift;
    g[6] = -b * dwidth;
  }
  return b * (1 - f);
}

// Y(v) = B·(1 − Σ h_l/(1 + u_l²)), u_l = 2·(v − P_l)/G_l over the singlets l = 1..(n − 1)/3, the
// slots B, then h_l, P_l, G_l of each singlet; its derivatives by the n slots into g (unless null).
template <typename T>
T singlets_counts(T v, const T* p, T* g, int n) {
  const T b = p[0];
  T f = 0;
  for (int s = 1; s + 2 < n; s += 3) {
    const T h = p[s], position = p[s + 1], width = p[s + 2];
    const T u = 2 * (v - position) / width;
    const T lorentz = 1 / (1 + u * u);
    f += h * lorentz;
    if (g != nullptr) {
      g[s] = -b * lorentz;
      g[s + 1] = -b * h * lorentz * lorentz * 4 * u / width;
      g[s + 2] = -b * h * lorentz * lorentz * 2 * u * u / width;
    }
  }
  if (g != nullptr) g[0] = 1 - f;
  return b * (1 - f);
}

// The covariance (JᵀWJ)⁻¹·S/(N − n) of a model of n slots at the parameters p fitted to the
// counts y at the velocities v with the point weights w, model(v, p, g) giving the value and its
// derivatives by the slots into g: JᵀWJ summed in long double and inverted by Gauss-Jordan
// elimination with partial pivoting on the matrix as it stands; S the weighted residual sum.
template <typename Model>
std::vector<std::vector<long double>> normal_equation_covariance(const std::vector<double>& v,
                                                                 const std::vector<double>& y,
                                                                 const std::vector<double>& w,
                                                                 const std::vector<long double>& p, Model model) {
  const std::size_t n = p.size();
  std::vector<long double> g(n);
  std::vector<std::vector<long double>> m(n, std::vector<long double>(2 * n, 0.0L));
  long double sum = 0;
  for (std::size_t j = 0; j < v.size(); ++j) {
    const long double r = y[j] - model(static_cast<long double>(v[j]), p.data(), g.data());
    sum += w[j] * r * r;
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = 0; b < n; ++b) m[a][b] += w[j] * g[a] * g[b];
  }
  for (std::size_t a = 0; a < n; ++a) m[a][n + a] = 1;
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r)
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    std::swap(m[col], m[pivot]);
    const long double d = m[col][col];
    for (long double& e : m[col]) e /= d;
    for (std::size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      const long double f = m[r][col];
      for (std::size_t c = 0; c < 2 * n; ++c) m[r][c] -= f * m[col][c];
    }
  }
  const long double variance = sum / (static_cast<long double>(v.size()) - static_cast<long double>(n));
  std::vector<std::vector<long double>> cov(n, std::vector<long double>(n));
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b) cov[a][b] = m[a][n + b] * variance;
  return cov;
}

// The covariance of the sextet (normal_equation_covariance of sextet_counts).
inline std::vector<std::vector<long double>> sextet_normal_equation_covariance(
    const std::vector<double>& v, const std::vector<double>& y, const std::vector<double>& w,
    const std::array<long double, kSextetSlots>& p) {
  return normal_equation_covariance(v, y, w, std::vector<long double>(p.begin(), p.end()),
                                    [](long double x, const long double* q, long double* g) {
                                      return sextet_counts<long double>(x, q, g);
                                    });
}

}  // namespace pelmar::testing_support
