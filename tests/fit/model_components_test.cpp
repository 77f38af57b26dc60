// The model passes of classes 2 and 5: a singlet against its Lorentzian, the transmission integral
// of a thin absorber against the analytic convolution and of a deep one against a direct
// quadrature of the exact integral, the lines of α-iron, the memory and file modes of the work
// storage, the repetition of the value pass, and the fetches that never recompute.
#include "fit/model_components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model_fixture.h"
#include "numeric_checks.h"

namespace pelmar {
namespace {

using fit_testing::ModelFixture;
using fit_testing::DiscreteModelLayout;

constexpr double kPi = std::numbers::pi;

double lorentzian(double a, double g, double x0, double x) {
  const double u = 2.0 * (x - x0) / g;
  return a / (1.0 + u * u);
}

// x of point j of spectrum k's regular grid: x1 + (j − 1)·h with the single-precision step h, as
// a single-precision value.
double grid_x(int j, int k = 1) {
  const int n = fit_control.point_count;
  const double x1 = spectrum_points.x(k, 1);
  const float h = static_cast<float>((static_cast<double>(spectrum_points.x(k, n)) - x1) / (n - 1));
  return static_cast<float>(x1 + (j - 1) * static_cast<double>(h));
}

class ModelPasses : public ModelFixture {
 protected:
  // A singlet (slots width, intensity, position after a flat relative background of 1).
  struct Singlet { int width, intensity, position; };
  Singlet singlet(float g, float a, float x0) {
    background(1, kBackgroundRelative, 0.0f, {1.0f});
    return {parameter(g), parameter(a), parameter(x0)};
  }
  DiscreteModelLayout singlet_layout(const Singlet& s) {
    DiscreteModelLayout layout;
    layout.segments = fit_testing::kComponentSegments;
    layout.lines = {fit_testing::singlet_line(s.width, s.intensity, s.position)};
    return layout;
  }
  // The transmission integral with source parameters SRCS, SRCWG, SRCWL in the last three slots.
  void source(float area, float gaussian, float lorentzian_width) {
    model_description.transmission_mode = 1;
    model_description.source_param(kSourceArea) = parameter(area);
    model_description.source_param(kSourceGaussianWidth) = parameter(gaussian);
    model_description.source_param(kSourceLorentzianWidth) = parameter(lorentzian_width);
  }
  double component(int mode, int j, int k) {
    return model_components(mode, j, k, transform_work, paging_control.matrix_rows, paging_control.matrix_columns);
  }
};

TEST_F(ModelPasses, Class5SingletIsItsLorentzianOnTheOwnGridOfEverySpectrum) {
  spectra(3, 200, -6.0f, 6.0f);
  // Spectra 2 and 3 have other velocity scales (another start and step, and a reversed one): each
  // is evaluated on its own.
  for (int j = 1; j <= 200; ++j) spectrum_points.x(2, j) = -7.0f + 0.06f * static_cast<float>(j - 1);
  for (int j = 1; j <= 200; ++j) spectrum_points.x(3, j) = 5.0f - 0.05f * static_cast<float>(j - 1);
  const Singlet s = singlet(0.3f, 0.4f, 0.7f);
  const float g[] = {0.3f, 0.45f, 0.2f}, a[] = {0.4f, 0.1f, 0.9f}, x0[] = {0.7f, -2.25f, 5.9f};
  for (int k = 1; k <= 3; ++k) {
    parameter_table.values(s.width, k) = g[k - 1];
    parameter_table.values(s.intensity, k) = a[k - 1];
    parameter_table.values(s.position, k) = x0[k - 1];
  }
  open(singlet_layout(s), kClassDiscrete, 2, 3);
  for (int k = 1; k <= 3; ++k) {
    const std::vector<double> f = line_part(k);
    for (int j = 1; j <= 200; ++j) {
      ASSERT_NEAR(f[static_cast<std::size_t>(j - 1)], lorentzian(a[k - 1], g[k - 1], x0[k - 1], grid_x(j, k)), 1e-6)
          << "spectrum " << k << " point " << j;
    }
  }
  // The background slot enters no line: its column of F is zero.
  jacobian(2);
  for (int j = 1; j <= 200; j += 7) EXPECT_EQ(component(1, j, 2), 0.0);
}

// A thin absorber (1 − e^(−s) ≈ s) seen through a Lorentzian source: the convolution of two
// Lorentzians, of width G + W and area (A·πG/2)·SRCS.  The lines are narrow for the data step
// (h ≈ 0.063), so that the transform has weight beyond the data's Nyquist frequency, which the
// fold must bring back, and at it (the halved Nyquist coefficient); Alpha sub-steps keep the
// absorber's sampling accurate.
struct Narrow {
  int alpha;
  float g, w;
};
class ThinAbsorber : public ModelPasses, public testing::WithParamInterface<Narrow> {};

TEST_P(ThinAbsorber, Class2IsTheLorentzianOfTheSummedWidths) {
  const int alpha = GetParam().alpha;
  spectra(1, 256, -8.0f, 8.0f);
  const float g = GetParam().g, a = 1e-4f, x0 = 1.3f, w = GetParam().w, srcs = 0.9f;
  const Singlet s = singlet(g, a, x0);
  source(srcs, 0.0f, w);
  open(singlet_layout(s), kClassDiscreteTransmission, 2, alpha);
  const double width = g + w;
  const double area = a * kPi * g / 2.0 * srcs;
  const double peak = area * 2.0 / (kPi * width);
  const std::vector<double> f = line_part(1);
  for (int j = 1; j <= 256; ++j) {
    const double expected = area / kPi * (width / 2.0) / (width * width / 4.0 + std::pow(grid_x(j) - x0, 2));
    ASSERT_NEAR(f[static_cast<std::size_t>(j - 1)], expected, 5e-4 * peak) << "point " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Alpha, ThinAbsorber,
                         testing::Values(Narrow{2, 0.1f, 0.08f}, Narrow{3, 0.08f, 0.06f}, Narrow{4, 0.05f, 0.04f},
                                         Narrow{5, 0.04f, 0.04f}, Narrow{8, 0.03f, 0.02f}, Narrow{2, 0.25f, 0.15f}));

// The exact transmission integral F(x) = ∫ (1 − e^(−L(y))) S(x − y) dy of a deep singlet L seen
// through a Lorentzian source of area 1 (optionally convolved with a Gaussian), by quadrature
// over y = x0 + tan θ.
double exact_transmission(double a, double g, double x0, double w, double x) {
  return fit_testing::simpson(
      [&](double theta) {
        const double t = std::tan(theta);
        const double y = x0 + t;
        const double absorber = 1.0 - std::exp(-lorentzian(a, g, x0, y));
        const double hw = w / 2.0;
        const double src = hw / (kPi * (hw * hw + (x - y) * (x - y)));
        return absorber * src * (1.0 + t * t);
      },
      -kPi / 2.0, kPi / 2.0, 40000);
}

TEST_F(ModelPasses, DeepSingletMatchesTheExactTransmissionIntegral) {
  spectra(1, 256, -8.0f, 8.0f);
  const float g = 0.2f, a = 3.0f, x0 = 0.4f, w = 0.2f;
  const Singlet s = singlet(g, a, x0);
  source(1.0f, 0.0f, w);
  open(singlet_layout(s), kClassDiscreteTransmission, 4, 2);
  const std::vector<double> y = model(1);
  for (int j = 1; j <= 256; ++j) {
    const double x = grid_x(j);
    if (j % 8 != 0 && std::fabs(x - x0) > 1.0) continue;
    ASSERT_NEAR(y[static_cast<std::size_t>(j - 1)], 1.0 - exact_transmission(a, g, x0, w, x), 1e-4) << "x " << x;
  }
}

TEST_F(ModelPasses, DeepSingletThroughAVoigtSourceMatchesTheExactIntegral) {
  spectra(1, 256, -8.0f, 8.0f);
  const float g = 0.2f, a = 3.0f, x0 = -0.6f, w = 0.15f, wg = 0.1f;
  const Singlet s = singlet(g, a, x0);
  source(1.0f, wg, w);
  open(singlet_layout(s), kClassDiscreteTransmission, 4, 2);
  const std::vector<double> y = model(1);
  // The Gaussian part of the source convolved last, over ±6σ.
  const double sigma = wg / (2.0 * std::sqrt(2.0 * std::numbers::ln2));
  for (const int j : {50, 120, 123, 125, 126, 128, 131, 200}) {
    const double x = grid_x(j);
    const double exact = fit_testing::simpson(
        [&](double u) {
          return std::exp(-u * u / (2.0 * sigma * sigma)) / (sigma * std::sqrt(2.0 * kPi)) *
                 exact_transmission(a, g, x0, w, x - u);
        },
        -6.0 * sigma, 6.0 * sigma, 120);
    EXPECT_NEAR(y[static_cast<std::size_t>(j - 1)], 1.0 - exact, 1e-4) << "x " << x;
  }
}

TEST_F(ModelPasses, AlphaIronSextetHasItsSixMinimaAndIntensities) {
  spectra(1, 2048, -7.0f, 7.0f);
  background(1, kBackgroundRelative, 0.0f, {1.0f});
  const float shift = 0.11f, h = 3.9157f, width = 0.28f, a = 0.3f, r2 = 2.0f / 3.0f, r3 = 1.0f / 3.0f;
  const fit_testing::SextetSlots slots{parameter(a), parameter(r2), parameter(r3), parameter(shift), parameter(h),
                                       parameter(width)};
  DiscreteModelLayout layout;
  layout.segments = fit_testing::kComponentSegments;
  layout.lines = fit_testing::sextet_lines(slots);
  open(layout, kClassDiscrete, 1, 1);
  const std::vector<double> y = model(1);

  const double positions[6] = {-5.3123, -3.0760, -0.8397, 0.8397, 3.0760, 5.3123};
  const double intensities[6] = {a, a * r2, a * r3, a * r3, a * r2, a};
  auto closed_form = [&](double x) {
    double f = 0.0;
    for (int l = 0; l < 6; ++l) f += lorentzian(intensities[l], width, shift + positions[l], x);
    return f;
  };
  for (int l = 0; l < 6; ++l) {
    SCOPED_TRACE(testing::Message() << "line " << l + 1);
    // The lowest grid point near the line, and the vertex of the parabola through it and its
    // neighbours.
    int jmin = 0;
    for (int j = 2; j < 2048; ++j) {
      if (std::fabs(grid_x(j) - (shift + positions[l])) < 0.1 &&
          (jmin == 0 || y[static_cast<std::size_t>(j - 1)] < y[static_cast<std::size_t>(jmin - 1)])) {
        jmin = j;
      }
    }
    ASSERT_GT(jmin, 1);
    const double ym = y[static_cast<std::size_t>(jmin - 2)], y0 = y[static_cast<std::size_t>(jmin - 1)],
                 yp = y[static_cast<std::size_t>(jmin)];
    const double step = grid_x(2) - grid_x(1);
    const double offset = 0.5 * (ym - yp) / (ym - 2.0 * y0 + yp);
    const double vertex_x = grid_x(jmin) + offset * step;
    const double vertex_y = y0 - 0.25 * (ym - yp) * offset;
    EXPECT_NEAR(vertex_x, shift + positions[l], 1e-4);
    EXPECT_NEAR(1.0 - vertex_y, closed_form(shift + positions[l]), 1e-4 * a);
  }
}

TEST_F(ModelPasses, FileModeOfTheWorkStorageGivesTheModelOfMemoryMode) {
  spectra(1, 1024, -10.0f, 10.0f);
  const Singlet s = singlet(0.3f, 0.7f, -1.1f);
  const int split = parameter(0.9f);
  const int shift = parameter(2.0f);
  source(1.1f, 0.05f, 0.2f);
  DiscreteModelLayout layout = singlet_layout(s);
  for (const auto& line : fit_testing::doublet_lines(s.width, s.intensity, shift, split)) layout.lines.push_back(line);
  open(layout, kClassDiscreteTransmission, 4, 4);
  ASSERT_EQ(paging_control.paging_unit, 0);
  const std::vector<double> y_memory = model(1);
  const auto j_memory = jacobian(1);
  close_paged_storage(true);

  open(layout, kClassDiscreteTransmission, 4, 4, kTransformWorkLength);
  ASSERT_EQ(paging_control.paging_unit, kPagingUnit);
  const std::vector<double> y_file = model(1);
  const auto j_file = jacobian(1);
  for (std::size_t j = 0; j < y_memory.size(); ++j) {
    ASSERT_NEAR(y_file[j], y_memory[j], 1e-12) << "point " << j + 1;
    for (std::size_t i = 0; i < j_memory[j].size(); ++i) ASSERT_NEAR(j_file[j][i], j_memory[j][i], 1e-9);
  }
  // Not a trivial model: lines of some depth.
  EXPECT_LT(*std::min_element(y_memory.begin(), y_memory.end()), 0.9);
}

TEST_F(ModelPasses, DerivativePassRepeatsTheValuePassOfItsSpectrum) {
  spectra(3, 128, -4.0f, 4.0f);
  const Singlet s = singlet(0.3f, 0.8f, 0.0f);
  source(1.0f, 0.05f, 0.2f);
  const float x0[] = {-1.0f, 0.5f, 2.0f}, a[] = {0.8f, 1.5f, 0.3f};
  for (int k = 1; k <= 3; ++k) {
    parameter_table.values(s.position, k) = x0[k - 1];
    parameter_table.values(s.intensity, k) = a[k - 1];
  }
  open(singlet_layout(s), kClassDiscreteTransmission, 2, 2);
  const std::vector<double> f2 = line_part(2);
  // Values of spectra 1, 2, 3, as the objective asks; then the derivatives of spectrum 2.
  model(1);
  model(2);
  model(3);
  const int n = npar();
  std::vector<double> out(static_cast<std::size_t>(n) * kMaxSpectra);
  std::vector<std::vector<double>> rows;
  for (int j = 1; j <= 128; ++j) {
    model_derivatives_at_point(model_value_at_point, n, kMaxPoints, spectrum_points.x, out, j, 2);
    rows.emplace_back(out.begin() + n, out.begin() + 2 * n);
  }
  // The value column now holds spectrum 2 again.
  for (int j = 2; j <= 128; ++j) ASSERT_NEAR(component(0, j, 2), f2[static_cast<std::size_t>(j - 1)], 1e-12);
  for (int i = 1; i <= n; ++i) {
    const std::vector<double> fd = difference_column(2, i, 1e-3);
    for (int j = 1; j <= 128; ++j) {
      ASSERT_NEAR(rows[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)],
                  fd[static_cast<std::size_t>(j - 1)], 1e-4 * (1.0 + std::fabs(fd[static_cast<std::size_t>(j - 1)])))
          << "slot " << i << " point " << j;
    }
  }
  // New parameter values of spectrum 2 since its last value pass: the derivatives follow them.
  parameter_table.values(s.position, 2) = 1.25f;
  const auto moved = jacobian(2);
  const std::vector<double> fd = difference_column(2, s.position, 1e-3);
  for (int j = 1; j <= 128; ++j) {
    ASSERT_NEAR(moved[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(s.position - 1)],
                fd[static_cast<std::size_t>(j - 1)], 1e-4 * (1.0 + std::fabs(fd[static_cast<std::size_t>(j - 1)])));
  }
}

TEST_F(ModelPasses, CallsAfterPointOneOnlyFetch) {
  spectra(1, 64, -3.0f, 3.0f);
  const Singlet s = singlet(0.4f, 0.6f, 0.0f);
  open(singlet_layout(s), kClassDiscrete, 1, 1);
  jacobian(1);
  const double peak_before = component(0, 33, 1);
  const double derivative_before = component(s.intensity, 1, 1);
  ASSERT_GT(derivative_before, 0.0);
  parameter_table.values(s.intensity, 1) = 1.2f;
  EXPECT_EQ(component(0, 33, 1), peak_before);
  EXPECT_EQ(component(s.intensity, 1, 1), derivative_before);   // a mode above 1 at point 1 fetches
  // Point 1 with mode 0 recomputes.
  component(0, 1, 1);
  EXPECT_NEAR(component(0, 33, 1), 2.0 * peak_before, 1e-6);
}

TEST_F(ModelPasses, WorkStorageNotOpenedForTheGridGivesZero) {
  spectra(1, 64, -3.0f, 3.0f);
  const Singlet s = singlet(0.4f, 0.6f, 0.0f);
  open(singlet_layout(s), kClassDiscrete, 1, 1);
  EXPECT_EQ(model_components(0, 1, 1, transform_work, paging_control.matrix_rows + 2, paging_control.matrix_columns), 0.0);
  EXPECT_EQ(model_components(0, 1, 1, transform_work, paging_control.matrix_rows, paging_control.matrix_columns + 1), 0.0);
  EXPECT_EQ(component(0, 1, 17), 0.0);
}

}  // namespace
}  // namespace pelmar
