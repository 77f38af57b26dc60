// The model passes of classes 1, 3 and 4 (continuous lines): narrow lines on grids whose start is
// a whole or a half number of steps from 0 (or neither) against the periodic Lorentzian written
// out, for Alpha 2, 3 and 8; a hyperfine-field distribution of one narrow field against its
// sextet and a Gaussian distribution of fields against a direct quadrature of sextets over the
// fields; every derivative column of classes 1, 3 and 4 against central differences of value
// passes; the transmission integral of class 1 against a quadrature of the convolution; and the
// work matrix paged to its file against the same matrix in memory.
#include "fit/continuous_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "continuous_model_builder.h"
#include "fit/evaluation_grid.h"
#include "fit/model_components.h"
#include "fit/paged_storage.h"
#include "numeric_checks.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using fit_testing::DiscreteLine;
using fit_testing::MixedModelLayout;

constexpr double kPi = std::numbers::pi;
constexpr double kLn2 = std::numbers::ln2;

// Σ_k A/(1 + (2(x − x0 + kP)/G)²) over all periods k, in closed form.
double periodic_lorentzian(double a, double g, double x0, double period, double x) {
  const double gamma = std::fabs(g) / 2.0;
  const double w = 2.0 * kPi / period;
  return a * gamma * (kPi / period) * std::sinh(w * gamma) / (std::cosh(w * gamma) - std::cos(w * (x - x0)));
}

double lorentzian(double a, double g, double x0, double x) {
  const double u = 2.0 * (x - x0) / g;
  return a / (1.0 + u * u);
}

// The unit-area Gaussian density of FWHM d at u.
double gaussian_density(double d, double u) {
  return 2.0 * std::sqrt(kLn2 / kPi) / d * std::exp(-4.0 * kLn2 * u * u / (d * d));
}

// Positions of the six sextet lines relative to the shift, per unit of the field parameter.
constexpr double kRatio = 0.5711;
constexpr double kSextet[6] = {-(0.5 + 1.5 * kRatio), -(0.5 + 0.5 * kRatio), -(0.5 - 0.5 * kRatio),
                               0.5 - 0.5 * kRatio,    0.5 + 0.5 * kRatio,    0.5 + 1.5 * kRatio};

class ContinuousPasses : public testing::Test {
 protected:
  void TearDown() override {
    close_paged_storage(true);
  }

  void spectrum(int n, float x1, float xn) {
    fit_control.spectrum_count = 1;
    fit_control.point_count = n;
    for (int j = 1; j <= n; ++j) {
      spectrum_points.x(1, j) = x1 + (xn - x1) * static_cast<float>(j - 1) / static_cast<float>(n - 1);
    }
  }
  int parameter(float value, float error = 0.1f) {
    const int slot = next_slot++;
    parameter_table.values(slot, 1) = value;
    parameter_table.errors(slot, 1) = error;
    return slot;
  }
  float& value(int slot) { return parameter_table.values(slot, 1); }

  void open(const MixedModelLayout& layout, int model_class, int q, int alpha, std::int64_t memory = 0) {
    fit_control.param_count = next_slot - 1;
    fit_testing::build_mixed_model(layout, model_class);
    ASSERT_EQ(setup_model_grid(q, alpha), kGridOk);
    if (memory > 0) paging_control.memory_capacity = memory;
    ASSERT_GE(open_paged_storage(transform_work, kPagingUnit, dir.file(kPagingFileName), paging_control.matrix_rows,
                                 paging_control.matrix_columns + 3),
              0);
    place_kernel_column(transform_work);
  }

  int points() const { return fit_control.point_count; }
  int npar() const { return fit_control.param_count; }
  double component(int mode, int j) {
    return model_components(mode, j, 1, transform_work, paging_control.matrix_rows, paging_control.matrix_columns);
  }
  // F at every point after a value pass.
  std::vector<double> values() {
    std::vector<double> f;
    for (int j = 1; j <= points(); ++j) f.push_back(component(0, j));
    return f;
  }
  // ∂F/∂p_i at every point, i = 1..NPAR, after a derivative pass.
  std::vector<std::vector<double>> derivatives() {
    component(1, 1);
    std::vector<std::vector<double>> columns(static_cast<std::size_t>(npar()));
    for (int i = 1; i <= npar(); ++i) {
      for (int j = 1; j <= points(); ++j) columns[static_cast<std::size_t>(i - 1)].push_back(component(i, j));
    }
    return columns;
  }
  // Point j of the regular grid of the spectrum and the period of the coarse grid.
  double x_of(int j) const {
    return static_cast<double>(evaluation_grid.grid_first_x) + (j - 1) * static_cast<double>(evaluation_grid.grid_step);
  }
  double period() const { return evaluation_grid.coarse_length * static_cast<double>(evaluation_grid.grid_step); }

  // Every derivative column of a free parameter against central differences of value passes,
  // within tol times the column's largest magnitude.
  void expect_derivatives_match_differences(double tol) {
    const auto columns = derivatives();
    for (int i = 1; i <= npar(); ++i) {
      SCOPED_TRACE(testing::Message() << "slot " << i);
      const std::vector<double>& d = columns[static_cast<std::size_t>(i - 1)];
      if (parameter_table.errors(i, 1) == 0.0f) continue;
      const float base = value(i);
      const double delta = 1e-3 * std::max(1.0f, std::fabs(base));
      std::vector<double> fd(static_cast<std::size_t>(points()));
      // Each difference quotient comes from whole value passes.
      auto at = [&](double h) {
        const float up = static_cast<float>(base + h);
        const float down = static_cast<float>(base - h);
        value(i) = up;
        const std::vector<double> fu = values();
        value(i) = down;
        const std::vector<double> fdn = values();
        value(i) = base;
        std::vector<double> q(fu.size());
        for (std::size_t j = 0; j < q.size(); ++j) q[j] = (fu[j] - fdn[j]) / (static_cast<double>(up) - down);
        return q;
      };
      const std::vector<double> d1 = at(delta);
      const std::vector<double> d2 = at(delta / 2.0);
      double scale = 1e-3;
      for (std::size_t j = 0; j < fd.size(); ++j) {
        fd[j] = (4.0 * d2[j] - d1[j]) / 3.0;
        scale = std::max(scale, std::fabs(fd[j]));
      }
      for (std::size_t j = 0; j < fd.size(); ++j) {
        ASSERT_NEAR(d[j], fd[j], tol * scale) << "point " << j + 1;
      }
    }
  }

  // A line of the model: width, intensity, position and distribution width from one slot each.
  static DiscreteLine continuous_line(int width, int intensity, int position, int distribution) {
    return {{{width, 1, 1.0}}, {{intensity, 1, 1.0}}, {{position, 1, 1.0}}, {{distribution, 1, 1.0}}};
  }
  static DiscreteLine discrete_line(int width, int intensity, int position) {
    return {{{width, 1, 1.0}}, {{intensity, 1, 1.0}}, {{position, 1, 1.0}}};
  }

  struct Sextet { int width, intensity, ratio2, ratio3, shift, field, spread; };
  Sextet sextet(float g, float a, float r2, float r3, float shift, float field, float spread) {
    return {parameter(g), parameter(a), parameter(r2), parameter(r3), parameter(shift), parameter(field), parameter(spread)};
  }
  // Six continuous lines; line l at shift + c_l·field, its distribution width |c_l|·spread (the
  // FWHM of the fields), intensities A, A·r2, A·r3, A·r3, A·r2, A.
  static std::vector<DiscreteLine> sextet_lines(const Sextet& s) {
    const int ratio[6] = {0, s.ratio2, s.ratio3, s.ratio3, s.ratio2, 0};
    std::vector<DiscreteLine> lines;
    for (int l = 0; l < 6; ++l) {
      fit_testing::Segment ratio_segment;
      if (ratio[l] != 0) ratio_segment.push_back({ratio[l], 1, 1.0});
      lines.push_back({{{s.width, 1, 1.0}}, {{s.intensity, 1, 1.0}}, ratio_segment,
                       {{s.shift, 1, 1.0}, {s.field, 1, kSextet[l]}}, {{s.spread, 1, std::fabs(kSextet[l])}}});
    }
    return lines;
  }
  double sextet_intensity(const Sextet& s, int l) {
    const double r[6] = {1.0, value(s.ratio2), value(s.ratio3), value(s.ratio3), value(s.ratio2), 1.0};
    return value(s.intensity) * r[l];
  }
  // The periodic sextet of one field at x.
  double periodic_sextet(const Sextet& s, double field, double x) {
    double sum = 0.0;
    for (int l = 0; l < 6; ++l) {
      sum += periodic_lorentzian(sextet_intensity(s, l), value(s.width), value(s.shift) + kSextet[l] * field, period(), x);
    }
    return sum;
  }

  // A doublet with a splitting distribution (continuous lines) and a singlet (discrete line), with
  // the transmission integral through a Voigt source of Gaussian width `source_gaussian`.
  struct DoubletAndSinglet {
    int width, area, shift, splitting, spread, sw, sa, sx, srcs, srcwg, srcwl;
  };
  DoubletAndSinglet doublet_and_singlet(float source_gaussian) {
    model_description.transmission_mode = 1;
    const DoubletAndSinglet m{parameter(0.35f), parameter(0.9f), parameter(0.4f), parameter(1.6f),
                              parameter(0.5f), parameter(0.3f), parameter(0.7f), parameter(-3.1f),
                              parameter(1.3f), parameter(source_gaussian), parameter(0.25f)};
    model_description.source_param(kSourceArea) = m.srcs;
    model_description.source_param(kSourceGaussianWidth) = m.srcwg;
    model_description.source_param(kSourceLorentzianWidth) = m.srcwl;
    return m;
  }
  // Its lines: the doublet's when `continuous`, the singlet when `discrete`.
  static MixedModelLayout doublet_and_singlet_layout(const DoubletAndSinglet& m, bool continuous, bool discrete) {
    MixedModelLayout layout;
    for (const double sign : {-0.5, 0.5}) {
      if (continuous) layout.continuous.push_back({{{m.width, 1, 1.0}}, {{m.area, 1, 1.0}}, {{m.shift, 1, 1.0}, {m.splitting, 1, sign}}, {{m.spread, 1, 1.0}}});
    }
    if (discrete) layout.discrete = {discrete_line(m.sw, m.sa, m.sx)};
    return layout;
  }

  int next_slot = 1;
  testing_support::TempDir dir;
};

// ---------------------------------------------------------------------------------------------
// Aliases: a line narrower than a few data steps has transform well beyond the data grid's band;
// its aliases must be added with the phase they have at the grid start.

struct AliasCase {
  const char* name;
  int model_class;
  int n;
  float x1;
  float xn;
};

class AliasedLines : public ContinuousPasses, public testing::WithParamInterface<AliasCase> {};

TEST_P(AliasedLines, NarrowLinesMatchTheirPeriodicLorentziansAndTheErrorFallsWithAlpha) {
  const AliasCase c = GetParam();
  spectrum(c.n, c.x1, c.xn);
  const float h = (c.xn - c.x1) / static_cast<float>(c.n - 1);
  // Two continuous lines of width 3 steps (no distribution width), one discrete line in class 3.
  const int width = parameter(3.0f * h);
  const int a1 = parameter(0.8f);
  const int x1 = parameter(0.3f);
  const int a2 = parameter(0.5f);
  const int x2 = parameter(-2.13f);
  const int spread = parameter(0.0f);
  const int dw = parameter(0.5f);
  const int da = parameter(0.25f);
  const int dx = parameter(1.7f);
  MixedModelLayout layout;
  layout.continuous = {continuous_line(width, a1, x1, spread), continuous_line(width, a2, x2, spread)};
  if (c.model_class == kClassContinuousDiscrete) layout.discrete = {discrete_line(dw, da, dx)};
  double previous = 1.0;
  for (const int alpha : {2, 3, 8}) {
    SCOPED_TRACE(testing::Message() << "Alpha " << alpha);
    open(layout, c.model_class, 2, alpha);
    const std::vector<double> f = values();
    double error = 0.0;
    for (int j = 1; j <= points(); ++j) {
      const double x = x_of(j);
      double expected = periodic_lorentzian(value(a1), value(width), value(x1), period(), x) +
                        periodic_lorentzian(value(a2), value(width), value(x2), period(), x);
      if (c.model_class == kClassContinuousDiscrete) expected += lorentzian(value(da), value(dw), value(dx), static_cast<float>(x));
      error = std::max(error, std::fabs(f[static_cast<std::size_t>(j - 1)] - expected));
    }
    EXPECT_LT(error, 1e-3 * value(a1));
    EXPECT_LE(error, previous + 1e-6 * value(a1));
    previous = error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, AliasedLines,
    testing::Values(AliasCase{"HalfStepClass4", kClassContinuous, 64, -3.9375f, 3.9375f},
                    AliasCase{"WholeStepClass4", kClassContinuous, 64, -4.0f, 3.875f},
                    AliasCase{"HalfStepClass3", kClassContinuousDiscrete, 64, -3.9375f, 3.9375f},
                    AliasCase{"WholeStepClass3", kClassContinuousDiscrete, 64, -4.0f, 3.875f},
                    AliasCase{"UnevenClass4", kClassContinuous, 100, -4.3f, 3.7f},
                    AliasCase{"UnevenClass3", kClassContinuousDiscrete, 100, -4.3f, 3.7f},
                    AliasCase{"DescendingHalfStepClass4", kClassContinuous, 64, 3.9375f, -3.9375f},
                    AliasCase{"DescendingWholeStepClass4", kClassContinuous, 64, 3.875f, -4.0f},
                    AliasCase{"DescendingUnevenClass3", kClassContinuousDiscrete, 100, 3.7f, -4.3f}),
    [](const testing::TestParamInfo<AliasCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Hyperfine-field distributions.

TEST_F(ContinuousPasses, DistributionOfOneNarrowFieldIsTheSextetOfThatField) {
  spectrum(256, -8.0f, 8.0f);
  const Sextet s = sextet(0.3f, 0.6f, 0.667f, 0.333f, 0.1f, 4.9f, 1e-3f);
  MixedModelLayout layout;
  layout.continuous_segments = {1, 2, 1, 1};
  layout.continuous = sextet_lines(s);
  open(layout, kClassContinuous, 2, 2);
  const std::vector<double> f = values();
  for (int j = 1; j <= points(); ++j) {
    ASSERT_NEAR(f[static_cast<std::size_t>(j - 1)], periodic_sextet(s, value(s.field), x_of(j)), 2e-4 * value(s.intensity))
        << "point " << j;
  }
}

TEST_F(ContinuousPasses, GaussianDistributionOfFieldsMatchesADirectSumOfSextetsOverTheFields) {
  spectrum(256, -8.0f, 8.0f);
  const Sextet s = sextet(0.3f, 0.6f, 0.667f, 0.333f, 0.1f, 4.9f, 0.8f);
  MixedModelLayout layout;
  layout.continuous_segments = {1, 2, 1, 1};
  layout.continuous = sextet_lines(s);
  open(layout, kClassContinuous, 2, 3);
  const std::vector<double> f = values();
  const double h0 = value(s.field);
  const double spread = value(s.spread);
  double peak = 0.0;
  for (int j = 1; j <= points(); ++j) {
    // ∫ p(H)·sextet(H) dH over ±3 FWHM of the field distribution.
    const double x = x_of(j);
    const double expected = fit_testing::simpson(
        [&](double field) { return gaussian_density(spread, field - h0) * periodic_sextet(s, field, x); },
        h0 - 3.0 * spread, h0 + 3.0 * spread, 600);
    ASSERT_NEAR(f[static_cast<std::size_t>(j - 1)], expected, 1e-5 * value(s.intensity)) << "point " << j;
    peak = std::max(peak, expected);
  }
  // The distribution lowers and widens the lines: the peak is well below the narrow sextet's.
  EXPECT_LT(peak, 0.8 * value(s.intensity));
}

// ---------------------------------------------------------------------------------------------
// Derivative columns.

struct DerivativeCase {
  const char* name;
  int model_class;
  bool width_correction;
  int q;
  int alpha;
};

class DerivativeColumns : public ContinuousPasses, public testing::WithParamInterface<DerivativeCase> {};

TEST_P(DerivativeColumns, EveryColumnMatchesCentralDifferencesOfValuePasses) {
  const DerivativeCase c = GetParam();
  spectrum(128, -8.0f, 8.0f);
  const int unused = parameter(1.0f);   // enters no line: its column is 0
  const Sextet s = sextet(0.35f, 0.3f, 0.667f, 0.333f, 0.1f, 4.9f, 0.6f);
  const int fixed = parameter(0.2f, 0.0f);
  MixedModelLayout layout;
  layout.continuous_segments = {1, 2, 1, 1};
  layout.continuous = sextet_lines(s);
  // A quadrupole doublet with a splitting distribution: lines at shift ∓ splitting/2, each with
  // distribution width (FWHM) of half the splitting's, the shift fixed.
  const int dq = parameter(0.9f);
  const int dspread = parameter(0.3f);
  const int da = parameter(0.2f);
  for (const double sign : {-0.5, 0.5}) {
    layout.continuous.push_back({{{s.width, 1, 1.0}}, {{da, 1, 1.0}}, {}, {{fixed, 1, 1.0}, {dq, 1, sign}},
                               {{dspread, 1, 0.5}}});
  }
  if (c.model_class != kClassContinuous) {
    const int w = parameter(0.4f);
    const int a = parameter(0.25f);
    const int x0 = parameter(-1.2f);
    layout.discrete = {discrete_line(w, a, x0)};
  }
  background_model.spectrum_middle = 0.1f;
  if (c.width_correction) {
    model_description.width_correction = true;
    model_description.scorr_param = parameter(0.01f);
  }
  if (c.model_class == kClassContinuousDiscreteTransmission) {
    model_description.transmission_mode = 1;
    model_description.source_param(kSourceArea) = parameter(1.1f);
    model_description.source_param(kSourceGaussianWidth) = parameter(0.12f);
    model_description.source_param(kSourceLorentzianWidth) = parameter(0.2f);
  }
  open(layout, c.model_class, c.q, c.alpha);
  expect_derivatives_match_differences(2e-4);
  const auto columns = derivatives();
  for (const double d : columns[static_cast<std::size_t>(unused - 1)]) EXPECT_EQ(d, 0.0);
  for (const double d : columns[static_cast<std::size_t>(fixed - 1)]) EXPECT_EQ(d, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, DerivativeColumns,
    testing::Values(DerivativeCase{"Class4", kClassContinuous, false, 2, 2},
                    DerivativeCase{"Class4Alpha3Q1", kClassContinuous, false, 1, 3},
                    DerivativeCase{"Class3", kClassContinuousDiscrete, false, 2, 3},
                    DerivativeCase{"Class3WidthCorrection", kClassContinuousDiscrete, true, 2, 4},
                    DerivativeCase{"Class1", kClassContinuousDiscreteTransmission, false, 2, 2},
                    DerivativeCase{"Class1WidthCorrection", kClassContinuousDiscreteTransmission, true, 2, 3}),
    [](const testing::TestParamInfo<DerivativeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Class 1: the transmission integral of continuous and discrete lines.

TEST_F(ContinuousPasses, Class1IsTheConvolutionOfTheSourceWithTheTransmissionOfTheAbsorber) {
  spectrum(128, -8.0f, 8.0f);
  // A doublet with a splitting distribution (continuous) and a singlet (discrete), absorbing
  // strongly enough that 1 − e^(−s) departs from s; a Lorentzian source line (no Gaussian part).
  const DoubletAndSinglet m = doublet_and_singlet(0.0f);
  const auto [width, area, shift, splitting, spread, sw, sa, sx, srcs, srcwg, srcwl] = m;
  open(doublet_and_singlet_layout(m, true, true), kClassContinuousDiscreteTransmission, 2, 4);
  const std::vector<double> f = values();

  // T(s(y)) on a fine mesh of one period from the grid start: the continuous lines (each a
  // Lorentzian averaged over its Gaussian position distribution) and the discrete line, all
  // periodic.
  const double p = period();
  const double start = evaluation_grid.fine_start;
  const int mesh = 4000;
  std::vector<double> absorber(mesh + 1);
  for (int i = 0; i <= mesh; ++i) {
    const double y = start + p * i / mesh;
    double s = periodic_lorentzian(value(sa), value(sw), value(sx), p, y);
    for (const double sign : {-0.5, 0.5}) {
      const double x0 = value(shift) + sign * value(splitting);
      const double d = value(spread);
      const double a = value(area);
      const double w = value(width);
      s += fit_testing::simpson(
          [&](double u) { return gaussian_density(d, u) * periodic_lorentzian(a, w, x0 + u, p, y); },
          -3.0 * d, 3.0 * d, 200);
    }
    absorber[static_cast<std::size_t>(i)] = 1.0 - std::exp(-s);
  }
  // The source of area SRCS and FWHM SRCWL is a Lorentzian of peak height 2·SRCS/(π·SRCWL).
  const double source_peak = 2.0 * value(srcs) / (kPi * value(srcwl));
  double largest = 0.0;
  for (const double v : f) largest = std::max(largest, std::fabs(v));
  EXPECT_GT(largest, 0.3);
  for (int j = 1; j <= points(); ++j) {
    const double x = x_of(j);
    double sum = 0.0;
    for (int i = 0; i <= mesh; ++i) {
      const double y = start + p * i / mesh;
      const double w = (i == 0 || i == mesh) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
      sum += w * absorber[static_cast<std::size_t>(i)] * periodic_lorentzian(source_peak, value(srcwl), 0.0, p, x - y);
    }
    ASSERT_NEAR(f[static_cast<std::size_t>(j - 1)], sum * (p / mesh) / 3.0, 1e-6 * largest) << "point " << j;
  }
}

// ---------------------------------------------------------------------------------------------
// Each spectrum of a series on its own velocity axis.  Spectrum 2 is spectrum 1 moved by δ and
// stretched by s: its velocities and line positions are u(x) = s·x + δ of spectrum 1's, its widths
// |s| times theirs (the source's too, whose area stays).  A model evaluated on each spectrum's own
// axis depends only on the distances of the grid points from the lines in units of the step, so
// spectrum 2's values are spectrum 1's, and its derivatives are theirs over s for a position and
// over |s| for a width, for every model class.

struct MovedCase {
  const char* name;
  int model_class;
  double steps;  // δ in steps of spectrum 1's grid
  double scale;  // s
};
void PrintTo(const MovedCase& c, std::ostream* os) { *os << c.name; }

class MovedSpectrum : public ContinuousPasses, public testing::WithParamInterface<MovedCase> {
 protected:
  double component_of(int mode, int j, int k) {
    return model_components(mode, j, k, transform_work, paging_control.matrix_rows, paging_control.matrix_columns);
  }
};

TEST_P(MovedSpectrum, HasTheValuesAndDerivativesOfTheSpectrumItWasMovedFrom) {
  const MovedCase c = GetParam();
  const int n = 128;
  spectrum(n, -8.0f, 8.0f);
  const double delta = c.steps * 16.0 / (n - 1);
  const auto moved = [&](double x) { return static_cast<float>(c.scale * x + delta); };
  fit_control.spectrum_count = 2;
  for (int j = 1; j <= n; ++j) spectrum_points.x(2, j) = moved(spectrum_points.x(1, j));
  // A doublet with a splitting distribution (continuous lines) and a singlet (discrete), narrow
  // enough for the aliases to count, and in classes 1 and 2 a Voigt source.
  const DoubletAndSinglet m = doublet_and_singlet(0.1f);
  const auto [width, area, shift, splitting, spread, sw, sa, sx, srcs, srcwg, srcwl] = m;
  const bool continuous = c.model_class != kClassDiscreteTransmission && c.model_class != kClassDiscrete;
  open(doublet_and_singlet_layout(m, continuous, c.model_class != kClassContinuous), c.model_class, 2, 3);
  // Spectrum 2's parameters, and the factor of each derivative (∂u/∂x for a position or length).
  std::vector<double> factor(static_cast<std::size_t>(npar()) + 1, 1.0);
  for (int i = 1; i <= npar(); ++i) parameter_table.values(i, 2) = value(i);
  for (const int position : {shift, sx}) {
    parameter_table.values(position, 2) = moved(value(position));
    factor[static_cast<std::size_t>(position)] = c.scale;
  }
  for (const int length : {width, splitting, spread, sw, srcwg, srcwl}) {
    parameter_table.values(length, 2) = static_cast<float>(std::fabs(c.scale) * value(length));
    factor[static_cast<std::size_t>(length)] = std::fabs(c.scale);
  }

  std::vector<double> f[2];
  std::vector<std::vector<double>> d[2];
  for (int k = 1; k <= 2; ++k) {
    for (int j = 1; j <= n; ++j) f[k - 1].push_back(component_of(0, j, k));
    component_of(1, 1, k);
    d[k - 1].resize(static_cast<std::size_t>(npar()));
    for (int i = 1; i <= npar(); ++i) {
      for (int j = 1; j <= n; ++j) d[k - 1][static_cast<std::size_t>(i - 1)].push_back(component_of(i, j, k));
    }
  }
  const double largest = std::fabs(*std::max_element(f[0].begin(), f[0].end(), [](double a, double b) {
    return std::fabs(a) < std::fabs(b);
  }));
  ASSERT_GT(largest, 0.1);
  for (int j = 0; j < n; ++j) {
    ASSERT_NEAR(f[1][static_cast<std::size_t>(j)], f[0][static_cast<std::size_t>(j)], 2e-6 * largest) << "point " << j + 1;
  }
  for (int i = 0; i < npar(); ++i) {
    const std::vector<double>& column = d[0][static_cast<std::size_t>(i)];
    double scale = 1e-3;
    for (const double v : column) scale = std::max(scale, std::fabs(v));
    for (int j = 0; j < n; ++j) {
      ASSERT_NEAR(d[1][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * factor[static_cast<std::size_t>(i + 1)],
                  column[static_cast<std::size_t>(j)], 2e-5 * scale)
          << "slot " << i + 1 << " point " << j + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ClassesAndAxes, MovedSpectrum,
    testing::Values(MovedCase{"Class1ShiftedByAFraction", kClassContinuousDiscreteTransmission, 0.04, 1.0},
                    MovedCase{"Class1ShiftedAndWider", kClassContinuousDiscreteTransmission, 2.7, 1.01},
                    MovedCase{"Class2ShiftedByAFraction", kClassDiscreteTransmission, 0.04, 1.0},
                    MovedCase{"Class2ShiftedAndWider", kClassDiscreteTransmission, 2.7, 1.01},
                    MovedCase{"Class3ShiftedByAFraction", kClassContinuousDiscrete, 0.04, 1.0},
                    MovedCase{"Class3ShiftedByAThird", kClassContinuousDiscrete, -0.3, 1.0},
                    MovedCase{"Class3ShiftedAndNarrower", kClassContinuousDiscrete, 2.7, 0.97},
                    MovedCase{"Class4ShiftedByAFraction", kClassContinuous, 0.04, 1.0},
                    MovedCase{"Class4ShiftedAndWider", kClassContinuous, 2.7, 1.01},
                    MovedCase{"Class5ShiftedByAFraction", kClassDiscrete, 0.04, 1.0},
                    MovedCase{"Class5ShiftedAndWider", kClassDiscrete, 2.7, 1.01},
                    MovedCase{"Class1Reversed", kClassContinuousDiscreteTransmission, 0.3, -1.0},
                    MovedCase{"Class2Reversed", kClassDiscreteTransmission, 0.3, -1.0},
                    MovedCase{"Class3Reversed", kClassContinuousDiscrete, 0.3, -1.0},
                    MovedCase{"Class4Reversed", kClassContinuous, 0.3, -1.0},
                    MovedCase{"Class5Reversed", kClassDiscrete, 0.3, -1.0}),
    [](const testing::TestParamInfo<MovedCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The work matrix paged to its file.

TEST_F(ContinuousPasses, PagedMatrixGivesTheValuesAndDerivativesOfTheMatrixInMemory) {
  spectrum(1024, -10.0f, 10.0f);
  const Sextet s = sextet(0.3f, 0.4f, 0.667f, 0.333f, 0.0f, 5.1f, 0.7f);
  const int w = parameter(0.4f);
  const int a = parameter(0.25f);
  const int x0 = parameter(1.2f);
  for (int i = 0; i < 4; ++i) parameter(1.0f);   // slots in no line
  MixedModelLayout layout;
  layout.continuous_segments = {1, 2, 1, 1};
  layout.continuous = sextet_lines(s);
  layout.discrete = {discrete_line(w, a, x0)};
  std::vector<double> f[2];
  std::vector<std::vector<double>> d[2];
  for (const int paged : {0, 1}) {
    // Q = 8: 8194 rows of 18 columns exceed the least memory capacity, so the matrix is paged.
    open(layout, kClassContinuousDiscrete, 8, 2, paged ? 1 : 0);
    ASSERT_EQ(paging_control.paging_unit, paged ? kPagingUnit : 0);
    f[paged] = values();
    d[paged] = derivatives();
  }
  for (int j = 0; j < points(); ++j) {
    ASSERT_NEAR(f[1][static_cast<std::size_t>(j)], f[0][static_cast<std::size_t>(j)], 1e-12);
    for (int i = 0; i < npar(); ++i) {
      ASSERT_NEAR(d[1][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                  d[0][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 1e-12);
    }
  }
  // Not all zero: the sextet is there.
  EXPECT_GT(*std::max_element(f[1].begin(), f[1].end()), 0.05);
}

}  // namespace
}  // namespace pelmar
