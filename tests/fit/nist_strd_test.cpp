// The minimiser with test-supplied models on the NIST StRD nonlinear regression problems, from
// both starting points, against the certified parameters and residual sums of squares, and the
// statistics of the results after the run against the certified standard deviations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fit/fit_statistics.h"
#include "fit/marquardt.h"
#include "fit_test_support.h"
#include "strd_problems.h"

namespace pelmar {
namespace {

using strd::Problem;
using strd::read_problem;

// Guards that keep the test models inside the double range whatever parameters a trial brings.
double capped_exp(double a) { return std::exp(std::clamp(a, -700.0, 80.0)); }
double nonzero(double d) { return std::fabs(d) < 1e-30 ? (d < 0 ? -1e-30 : 1e-30) : d; }
double capped(double v) { return std::clamp(v, -1e30, 1e30); }

using Value = std::function<double(double x, const std::vector<double>& b)>;
using Gradient = std::function<void(double x, const std::vector<double>& b, double* g)>;

struct Model {
  Value y;
  Gradient dy;
};

Model model_for(const std::string& name) {
  if (name == "Misra1a" || name == "BoxBOD") {
    return {[](double x, const std::vector<double>& b) { return b[0] * (1 - capped_exp(-b[1] * x)); },
            [](double x, const std::vector<double>& b, double* g) {
              const double e = capped_exp(-b[1] * x);
              g[0] = 1 - e;
              g[1] = b[0] * x * e;
            }};
  }
  if (name == "Eckerle4") {
    return {[](double x, const std::vector<double>& b) {
              const double u = (x - b[2]) / nonzero(b[1]);
              return b[0] / nonzero(b[1]) * capped_exp(-0.5 * u * u);
            },
            [](double x, const std::vector<double>& b, double* g) {
              const double b2 = nonzero(b[1]);
              const double u = (x - b[2]) / b2;
              const double e = capped_exp(-0.5 * u * u);
              g[0] = e / b2;
              g[1] = b[0] * e * (-1 / (b2 * b2) + u * u / (b2 * b2));
              g[2] = b[0] / b2 * e * u / b2;
            }};
  }
  if (name == "Gauss1" || name == "Gauss2" || name == "Gauss3") {
    return {[](double x, const std::vector<double>& b) {
              const double u = (x - b[3]) / nonzero(b[4]), v = (x - b[6]) / nonzero(b[7]);
              return b[0] * capped_exp(-b[1] * x) + b[2] * capped_exp(-u * u) +
                     b[5] * capped_exp(-v * v);
            },
            [](double x, const std::vector<double>& b, double* g) {
              const double b5 = nonzero(b[4]), b8 = nonzero(b[7]);
              const double u = (x - b[3]) / b5, v = (x - b[6]) / b8;
              const double e1 = capped_exp(-b[1] * x), e2 = capped_exp(-u * u),
                           e3 = capped_exp(-v * v);
              g[0] = e1;
              g[1] = -b[0] * x * e1;
              g[2] = e2;
              g[3] = b[2] * e2 * 2 * u / b5;
              g[4] = b[2] * e2 * 2 * u * u / b5;
              g[5] = e3;
              g[6] = b[5] * e3 * 2 * v / b8;
              g[7] = b[5] * e3 * 2 * v * v / b8;
            }};
  }
  if (name == "Thurber") {
    return {[](double x, const std::vector<double>& b) {
              const double num = b[0] + b[1] * x + b[2] * x * x + b[3] * x * x * x;
              const double den = 1 + b[4] * x + b[5] * x * x + b[6] * x * x * x;
              return num / nonzero(den);
            },
            [](double x, const std::vector<double>& b, double* g) {
              const double num = b[0] + b[1] * x + b[2] * x * x + b[3] * x * x * x;
              const double den = nonzero(1 + b[4] * x + b[5] * x * x + b[6] * x * x * x);
              double p = 1;
              for (int i = 0; i < 4; ++i, p *= x) g[i] = p / den;
              p = x;
              for (int i = 4; i < 7; ++i, p *= x) g[i] = -num * p / (den * den);
            }};
  }
  if (name == "MGH09") {
    return {[](double x, const std::vector<double>& b) {
              return b[0] * (x * x + x * b[1]) / nonzero(x * x + x * b[2] + b[3]);
            },
            [](double x, const std::vector<double>& b, double* g) {
              const double num = x * x + x * b[1];
              const double den = nonzero(x * x + x * b[2] + b[3]);
              g[0] = num / den;
              g[1] = b[0] * x / den;
              g[2] = -b[0] * num * x / (den * den);
              g[3] = -b[0] * num / (den * den);
            }};
  }
  if (name == "Lanczos3") {
    return {[](double x, const std::vector<double>& b) {
              return b[0] * capped_exp(-b[1] * x) + b[2] * capped_exp(-b[3] * x) +
                     b[4] * capped_exp(-b[5] * x);
            },
            [](double x, const std::vector<double>& b, double* g) {
              for (int i = 0; i < 3; ++i) {
                const double e = capped_exp(-b[2 * i + 1] * x);
                g[2 * i] = e;
                g[2 * i + 1] = -b[2 * i] * x * e;
              }
            }};
  }
  // Bennett5: b1 (b2 + x)^(-1/b3), with (b2 + x)^(-1/b3) = exp(-ln(b2 + x) / b3).
  return {[](double x, const std::vector<double>& b) {
            const double base = b[1] + x;
            if (base <= 0) return 1e30;
            return b[0] * capped_exp(-std::log(base) / nonzero(b[2]));
          },
          [](double x, const std::vector<double>& b, double* g) {
            const double base = std::max(b[1] + x, 1e-300);
            const double b3 = nonzero(b[2]);
            const double l = std::log(base);
            const double e = capped_exp(-l / b3);
            g[0] = e;
            g[1] = -b[0] * e / (b3 * base);
            g[2] = b[0] * e * l / (b3 * b3);
          }};
}

struct Outcome {
  std::vector<double> params;
  double rss = 0;           // recomputed in double at the fitted single-precision parameters
  float objective = 0;
  int stop_code = 0;
  int approximations = 0;
  std::vector<double> standard_errors;   // of the statistics of results after the run
};

Outcome fit(const std::string& name, const Problem& p, const std::vector<double>& start,
            int alim, float qlim, float rlim, float cntrl1 = 0) {
  const int npar = static_cast<int>(start.size());
  const int n = static_cast<int>(p.x.size());
  fit_testing::reset_fit_state(1, npar, n);
  for (int j = 1; j <= n; ++j) {
    spectrum_points.x(1, j) = static_cast<float>(p.x[j - 1]);
    spectrum_points.measured(1, j) = static_cast<float>(p.y[j - 1]);
    spectrum_points.weight(1, j) = 1.0f;
  }
  for (int i = 1; i <= npar; ++i) {
    parameter_table.values(i, 1) = static_cast<float>(start[i - 1]);
    parameter_table.errors(i, 1) = 1.0f;
  }
  parameter_table.first_approximation(1) = 0;
  FitControl& fc = fit_control;
  fc.alim = alim;
  fc.qlim = qlim;
  fc.rlim = rlim;
  fc.timlim = -1;
  fc.cntrl(1) = cntrl1;
  const Model model = model_for(name);
  const auto params = [npar] {
    std::vector<double> b(static_cast<std::size_t>(npar));
    for (int i = 1; i <= npar; ++i) b[i - 1] = parameter_table.values(i, 1);
    return b;
  };
  const ValueCallback value = [&](int, int k, const PointX& x, int j) {
    return static_cast<float>(capped(model.y(x(k, j), params())));
  };
  const DerivativeCallback derivatives = [&](const ValueCallback&, int np, int, const PointX& x,
                                             std::span<double> out, int j, int k) {
    model.dy(x(k, j), params(), out.data() + (k - 1) * np);
    for (int i = 0; i < np; ++i) out[i] = capped(out[i]);
  };
  start_fit(value, derivatives, nullptr);
  int guard = 0;
  while (fc.stop_code == 0 && guard++ < 5000) fit_iteration(value, derivatives, nullptr);
  Outcome o;
  o.params = params();
  for (int j = 0; j < n; ++j) o.rss += std::pow(p.y[j] - model.y(p.x[j], o.params), 2);
  o.objective = fc.objective;
  o.stop_code = fc.stop_code;
  o.approximations = fc.approximation_no;
  // The statistics as the run's end forms them, with the problem in its stated units.
  fit_statistics(value, derivatives, 1, false, 1);
  for (int i = 1; i <= npar; ++i) o.standard_errors.push_back(std::sqrt(covariance_matrix(1)(i, i)));
  return o;
}

// Log relative error: the number of agreeing significant digits.
double lre(double v, double c) {
  if (v == c) return 15;
  return std::min(15.0, -std::log10(std::fabs(v - c) / std::fabs(c)));
}

// The control values of a run: the defaults of the parameter file (all 0), or tightened as a
// user may set them for an ill-conditioned problem: CNTRL1 = 1e-10 (the small-pivot shift no
// longer freezes the weak directions), QLIM = 1e6 and RLIM < 0 (no early convergence stop) and
// ALIM = 1000.
enum class Controls { Defaults, Tightened };

struct Row {
  const char* name;
  int start;
  Controls controls;
  int stop_code;        // expected stop code
  double param_lre;     // least agreeing digits of the parameters; 0: not converged, no check
  double rss_lre;       // digits of the residual sum of squares at the fitted parameters
  double sd_lre;        // digits of the error estimates (runs ending with a Newton step), or 0
  double stat_lre;      // digits of the standard errors of the statistics after the run, or 0
};

// Figures reached (param/RSS digits) and why the short ones fall short:
// - single precision: parameters, data, model values and the objective are floats, so the
//   objective cannot resolve changes below about 1e-7 of itself; a parameter whose standard
//   deviation is a large part of its value (BoxBOD b2 19 %, MGH09 b2 100 %, Thurber b7 13 %)
//   then stops at 4 to 5 digits, the line search seeing only rounding;
// - BoxBOD start 1: the first correction sends b2 to 145, where every exponential vanishes; the
//   gradient is then 0 and lambda grows to method failure (code 8);
// - Eckerle4 start 1: the peak runs away to a width of 1.8e4, a flat false minimum (F = 0.499);
// - MGH09 start 1 creeps along a valley and needs about 100 approximations, not the 50 allowed;
// - Lanczos3 and Bennett5 have scaled normal matrices with pivots far below CNTRL1 = 1e-4: the
//   shift by the tolerance damps the weak directions and the run stops by R or Q without
//   converging; with CNTRL1 = 1e-10 they reach about 4 digits, which is what single-precision
//   model values allow (Lanczos3: residual sd 3e-5 against value rounding of 1e-7).
// The standard errors of the statistics after the run (the problem in its stated units) reach
// the certified standard deviations to 4 digits wherever the parameters reached 4 or more;
// BoxBOD start 2 and MGH09 start 1 stop at 3.7 to 4 digits and their errors follow them.
// Lanczos3 and Bennett5 keep a singular value below 1e-4 of the largest even with every column
// of the Jacobian at unit norm: the statistics leave that direction out and their errors stay
// below the certified ones.
const Row kRows[] = {
    {"Misra1a", 1, Controls::Defaults, 2, 6.5, 9.0, 5.5, 4.0},     // 6.78 / 9.57, errors 6.06
    {"Misra1a", 2, Controls::Defaults, 2, 6.5, 9.5, 5.0, 4.0},     // 6.81 / 9.86, errors 5.32
    {"BoxBOD", 1, Controls::Defaults, 8, 0, 0, 0, 0},            // method failure
    {"BoxBOD", 2, Controls::Defaults, 1, 3.7, 7.0, 0, 3.5},        // 3.98 / 7.23, errors 3.93
    {"Eckerle4", 1, Controls::Defaults, 1, 0, 0, 0, 0},          // false minimum
    {"Eckerle4", 2, Controls::Defaults, 1, 5.5, 8.3, 0, 4.0},      // 5.84 / 8.65, errors 5.89
    {"Gauss1", 1, Controls::Defaults, 1, 6.8, 10.5, 4.8, 4.0},     // 7.13 / 11.11, errors 6.65
    {"Gauss1", 2, Controls::Defaults, 1, 6.5, 10.5, 6.0, 4.0},     // 6.79 / 11.05, errors 6.38
    {"Gauss2", 1, Controls::Defaults, 1, 6.1, 10.0, 5.8, 4.0},     // 6.42 / 10.47, errors 6.12
    {"Gauss2", 2, Controls::Defaults, 1, 5.0, 8.4, 4.6, 4.0},      // 5.18 / 8.68, errors 5.24
    {"Gauss3", 1, Controls::Defaults, 1, 5.0, 8.5, 4.3, 4.0},      // 5.13 / 8.85, errors 4.65
    {"Gauss3", 2, Controls::Defaults, 1, 5.0, 9.0, 0, 4.0},        // 5.27 / 9.25, errors 4.86
    {"Thurber", 1, Controls::Defaults, 1, 5.0, 8.4, 0, 4.0},       // 5.25 / 8.74, errors 4.77
    {"Thurber", 2, Controls::Defaults, 1, 4.6, 8.6, 3.3, 4.0},     // 4.84 / 8.97, errors 4.22
    {"MGH09", 1, Controls::Defaults, 4, 0, 0, 0, 0},             // limit of 50 reached
    {"MGH09", 2, Controls::Defaults, 1, 4.0, 7.1, 3.0, 4.0},       // 4.28 / 7.43, errors 4.64
    {"MGH09", 1, Controls::Tightened, 4, 3.4, 7.7, 0, 3.5},        // 3.72 / 8.01, errors 3.87
    {"Lanczos3", 1, Controls::Defaults, 1, 0, 0, 0, 0},          // -0.22: not converged
    {"Lanczos3", 2, Controls::Defaults, 2, 0, 0, 0, 0},          // -0.12: not converged
    {"Lanczos3", 1, Controls::Tightened, 4, 3.9, 6.3, 0, 0},     // 4.17 / 6.59
    {"Lanczos3", 2, Controls::Tightened, 4, 4.1, 5.5, 0, 0},     // 4.41 / 5.76
    {"Bennett5", 1, Controls::Defaults, 2, 0, 0, 0, 0},          // 0.67: not converged
    {"Bennett5", 2, Controls::Defaults, 1, 0, 0, 0, 0},          // 0.90: not converged
    {"Bennett5", 1, Controls::Tightened, 4, 4.4, 6.6, 0, 0},     // 4.68 / 6.90
    {"Bennett5", 2, Controls::Tightened, 4, 3.6, 6.6, 0, 0},     // 3.89 / 6.86
};

class NistStrd : public ::testing::TestWithParam<Row> {};

TEST_P(NistStrd, ReachesTheCertifiedValues) {
  const Row& row = GetParam();
  Problem p;
  ASSERT_TRUE(read_problem(row.name, p)) << row.name;
  const bool tight = row.controls == Controls::Tightened;
  const Outcome o = fit(row.name, p, row.start == 1 ? p.start1 : p.start2, tight ? 1000 : 0,
                        tight ? 1e6f : 0.0f, tight ? -1.0f : 0.0f, tight ? 1e-10f : 0.0f);
  EXPECT_EQ(o.stop_code, row.stop_code);
  if (row.param_lre > 0) {
    for (std::size_t i = 0; i < o.params.size(); ++i)
      EXPECT_GE(lre(o.params[i], p.certified[i]), row.param_lre)
          << "b" << i + 1 << " = " << o.params[i] << ", certified " << p.certified[i];
    EXPECT_GE(lre(o.rss, p.certified_rss), row.rss_lre) << o.rss;
    // The program's own objective, summed from single-precision model values.
    EXPECT_GE(lre(o.objective, p.certified_rss), 3.0) << o.objective;
  }
  if (row.stat_lre > 0) {
    for (std::size_t i = 0; i < o.params.size(); ++i)
      EXPECT_GE(lre(o.standard_errors[i], p.certified_sd[i]), row.stat_lre)
          << "standard error of b" << i + 1 << " = " << o.standard_errors[i];
  }
  if (row.param_lre > 0 && (std::string(row.name) == "Lanczos3" || std::string(row.name) == "Bennett5")) {
    // A direction below the limit is left out: the errors lose variance, never gain it.
    for (std::size_t i = 0; i < o.params.size(); ++i)
      EXPECT_LT(o.standard_errors[i], 1.01 * p.certified_sd[i]) << "standard error of b" << i + 1;
  }
  if (row.sd_lre > 0) {
    ASSERT_EQ(std::string(fit_control.method_label.view()), "NEWTON  ");
    for (std::size_t i = 0; i < o.params.size(); ++i)
      EXPECT_GE(lre(parameter_table.errors(static_cast<int>(i) + 1, 1), p.certified_sd[i]),
                row.sd_lre)
          << "sd of b" << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Problems, NistStrd, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name) + "Start" +
                                  std::to_string(info.param.start) +
                                  (info.param.controls == Controls::Tightened ? "Tightened"
                                                                              : "");
                         });

}  // namespace
}  // namespace pelmar
