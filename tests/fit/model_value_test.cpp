// The model value Y = B1·(B2 − F) in the relative and absolute background modes, a model without
// components, and every column of the Jacobian against central differences of the value, for
// each background shape, with the width correction and the source parameters.
#include "fit/model_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model_fixture.h"

namespace pelmar {
namespace {

using fit_testing::DiscreteModelLayout;
using fit_testing::ModelFixture;

class ModelValue : public ModelFixture {
 protected:
  // A singlet of height 0.25 exactly on point 51 (x = 0) of a spectrum from −5 to 5.
  DiscreteModelLayout singlet_at_zero() {
    DiscreteModelLayout layout;
    layout.segments = fit_testing::kComponentSegments;
    const int w = parameter(0.3f), a = parameter(0.25f), p = parameter(0.0f);
    layout.lines = {fit_testing::singlet_line(w, a, p)};
    return layout;
  }
};

TEST_F(ModelValue, RelativeBackgroundMultipliesAbsoluteBackgroundSubtracts) {
  spectra(1, 101, -5.0f, 5.0f);
  ASSERT_EQ(spectrum_points.x(1, 51), 0.0f);
  background(1, kBackgroundRelative, 0.0f, {1000.0f});
  open(singlet_at_zero(), kClassDiscrete, 1, 1);
  for (int j = 1; j <= 50; ++j) model_value_at_point(kMaxPoints, 1, spectrum_points.x, j);
  EXPECT_EQ(model_value_at_point(kMaxPoints, 1, spectrum_points.x, 51), 750.0f);
  EXPECT_EQ(model_value_cache.background_factor(1, 51), 1000.0);
  EXPECT_NEAR(model_value_cache.line_term(1, 51), 0.75, 1e-12);

  background_model.background_mode = kBackgroundAbsolute;
  for (int j = 1; j <= 50; ++j) model_value_at_point(kMaxPoints, 1, spectrum_points.x, j);
  EXPECT_EQ(model_value_at_point(kMaxPoints, 1, spectrum_points.x, 51), 999.75f);
  EXPECT_EQ(model_value_cache.background_factor(1, 51), 1.0);
}

TEST_F(ModelValue, ModelWithoutComponentKindsIsItsBackground) {
  spectra(1, 101, -5.0f, 5.0f);
  background(8, kBackgroundRelative, 0.0f, {500.0f, 3.0f});
  open(singlet_at_zero(), kClassDiscrete, 1, 1);
  component_counts.component_kind_count = 0;
  const std::vector<double> y = model(1);
  for (int j = 1; j <= 101; ++j) {
    ASSERT_NEAR(y[static_cast<std::size_t>(j - 1)], 500.0 + 3.0 * spectrum_points.x(1, j), 1e-9);
  }
  const auto rows = jacobian(1);
  for (int j = 1; j <= 101; ++j) {
    const auto& row = rows[static_cast<std::size_t>(j - 1)];
    EXPECT_EQ(row[0], 1.0);
    EXPECT_NEAR(row[1], spectrum_points.x(1, j), 1e-6);
    for (std::size_t i = 2; i < row.size(); ++i) ASSERT_EQ(row[i], 0.0);
  }
}

TEST_F(ModelValue, PointOutsideTheCapacitiesGivesZero) {
  spectra(1, 101, -5.0f, 5.0f);
  background(1, kBackgroundRelative, 0.0f, {1000.0f});
  open(singlet_at_zero(), kClassDiscrete, 1, 1);
  EXPECT_EQ(model_value_at_point(kMaxPoints, 0, spectrum_points.x, 1), 0.0f);
  EXPECT_EQ(model_value_at_point(kMaxPoints, 1, spectrum_points.x, 2049), 0.0f);
  std::vector<double> out(8, -1.0);
  model_derivatives_at_point(model_value_at_point, 4, kMaxPoints, spectrum_points.x, out, 1, 3);   // span too short
  for (double v : out) EXPECT_EQ(v, -1.0);
}

// For every background shape in both modes: a doublet and a singlet of some depth, with the
// width correction, in class 2 (with the source parameters) and in class 5.
struct JacobianCase {
  int shape;
  int mode;
  int model_class;
};

class Jacobian : public ModelFixture, public testing::WithParamInterface<JacobianCase> {};

TEST_P(Jacobian, EveryColumnAgreesWithCentralDifferencesOfTheValue) {
  const JacobianCase c = GetParam();
  spectra(2, 96, -4.0f, 4.0f);
  const std::vector<float> p = {1000.0f, 40.0f, -6.0f, 2.0f};
  const int count = background_shape_param_count(c.shape);
  const float middle = 0.3f;
  background(c.shape, c.mode, middle, std::vector<float>(p.begin(), p.begin() + count));
  if (c.mode == kBackgroundAbsolute) {
    // F in counts for the absolute mode.
    for (int b = 1; b <= count; ++b) parameter_table.values(b, 2) = p[static_cast<std::size_t>(b - 1)];
  }
  const float depth = c.mode == kBackgroundAbsolute ? 300.0f : 0.6f;
  const int w = parameter(0.35f), a = parameter(depth), shift = parameter(0.4f), split = parameter(0.8f);
  const int sw = parameter(0.25f), sa = parameter(depth * 0.5f), sp = parameter(-2.1f);
  const int fixed = parameter(0.1f, 0.0f);   // a fixed extra position term of the singlet
  DiscreteModelLayout layout;
  layout.segments = fit_testing::kComponentSegments;
  layout.lines = fit_testing::doublet_lines(w, a, shift, split);
  fit_testing::DiscreteLine singlet = fit_testing::singlet_line(sw, sa, sp);
  singlet[3].push_back({fixed, 1, 1.0});
  layout.lines.push_back(singlet);
  model_description.width_correction = true;
  model_description.scorr_param = parameter(0.02f);
  if (c.model_class == kClassDiscreteTransmission) {
    model_description.transmission_mode = 1;
    model_description.source_param(kSourceArea) = parameter(c.mode == kBackgroundAbsolute ? 0.002f : 1.0f);
    model_description.source_param(kSourceGaussianWidth) = parameter(0.08f);
    model_description.source_param(kSourceLorentzianWidth) = parameter(0.15f);
    if (c.mode == kBackgroundAbsolute) {
      // Absorption of order 1 at the line: the intensity in counts is scaled by the source area.
      parameter_table.values(a, 2) = parameter_table.values(a, 1) = 0.6f;
      parameter_table.values(sa, 2) = parameter_table.values(sa, 1) = 0.3f;
      parameter_table.values(model_description.source_param(kSourceArea), 2) = 300.0f;
    }
  }
  open(layout, c.model_class, 2, 2);
  const auto rows = expect_jacobian_matches_differences(2, 1e-4);
  // The fixed parameter has no derivative list: it enters the lines but not the Jacobian.
  for (const auto& row : rows) ASSERT_EQ(row[static_cast<std::size_t>(fixed - 1)], 0.0);
}

std::vector<JacobianCase> jacobian_cases() {
  std::vector<JacobianCase> cases;
  for (int shape = 1; shape <= 8; ++shape) {
    cases.push_back({shape, kBackgroundRelative, kClassDiscreteTransmission});
    cases.push_back({shape, kBackgroundAbsolute, shape % 2 == 0 ? kClassDiscrete : kClassDiscreteTransmission});
  }
  cases.push_back({2, kBackgroundRelative, kClassDiscrete});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(BackgroundShapes, Jacobian, testing::ValuesIn(jacobian_cases()),
                         [](const testing::TestParamInfo<JacobianCase>& info) {
                           return "Shape" + std::to_string(info.param.shape) +
                                  (info.param.mode == kBackgroundRelative ? "Relative" : "Absolute") + "Class" +
                                  std::to_string(info.param.model_class);
                         });

}  // namespace
}  // namespace pelmar
