// Background shapes: the value of each of the eight shapes at points left of, at and right of the
// spectrum middle against its formula, every derivative against central differences, and the
// factor 1 of the mode that does not use the background.
#include "fit/background.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "numeric_checks.h"

namespace pelmar {
namespace {

constexpr int kSpectrum = 2;
constexpr float kX1 = -4.0f, kXN = 6.0f, kMiddle = 1.0f;
constexpr float kP[4] = {100.0f, 2.0f, -3.0f, 0.5f};

class Background : public testing::Test {
 protected:
  void SetUp() override {
    fit_control.point_count = 11;
    for (int j = 1; j <= 11; ++j) spectrum_points.x(kSpectrum, j) = kX1 + static_cast<float>(j - 1);
    for (int b = 1; b <= 4; ++b) parameter_table.values(b, kSpectrum) = kP[b - 1];
    background_model.spectrum_middle = kMiddle;
  }
  void use(int shape, int mode = kBackgroundRelative) {
    background_model.background_shape = shape;
    background_model.background_mode = mode;
    background_model.background_param_count = background_shape_param_count(shape);
  }
};

// The shapes written out, with p the parameters and d = x − x_mid.
double shape_formula(int shape, double x) {
  const double d = x - kMiddle;
  const double p1 = kP[0], p2 = kP[1], p3 = kP[2], p4 = kP[3];
  switch (shape) {
    case 1: return p1;
    case 2: return p1 + p2 * d + p3 * d * d;
    case 3: return d <= 0 ? p1 : p2;
    case 4: return p1 + p2 * std::fabs(d);
    case 5: return p1 + p2 * d * (x - kX1) * (x - kXN);
    case 6: return d <= 0 ? p1 - p2 * d : p3 + p4 * d;
    case 7: return p1 + p2 * d + p3 * d * d + p4 * d * d * d;
    case 8: return p1 + p2 * d;
  }
  return 0.0;
}

TEST_F(Background, EachShapeHasItsValueOnBothSidesAndAtTheMiddle) {
  const std::vector<float> xs = {kX1, -1.5f, kMiddle, 1.25f, 3.0f, kXN};
  const int counts[8] = {1, 3, 2, 2, 2, 4, 4, 2};
  for (int shape = 1; shape <= 8; ++shape) {
    use(shape);
    EXPECT_EQ(background_shape_param_count(shape), counts[shape - 1]);
    for (const float x : xs) {
      SCOPED_TRACE(testing::Message() << "shape " << shape << " x " << x);
      EXPECT_NEAR(background_value(1, 0, kSpectrum, x), shape_formula(shape, x), 1e-9);
    }
  }
  // At the middle the left-hand formulas hold: p1 for shapes 3, 4 and 6.
  for (const int shape : {3, 4, 6}) {
    use(shape);
    EXPECT_EQ(background_value(1, 0, kSpectrum, kMiddle), kP[0]);
  }
  // The unfolded spectrum's p2 term vanishes at both ends and at the middle.
  use(5);
  for (const float x : {kX1, kMiddle, kXN}) EXPECT_EQ(background_value(1, 0, kSpectrum, x), kP[0]);
}

TEST_F(Background, DerivativesByEachParameterAgreeWithCentralDifferences) {
  for (int shape = 1; shape <= 8; ++shape) {
    use(shape);
    for (const float x : {-2.5f, kMiddle, 0.999f, 1.001f, 4.5f}) {
      for (int b = 1; b <= background_shape_param_count(shape); ++b) {
        SCOPED_TRACE(testing::Message() << "shape " << shape << " x " << x << " p" << b);
        auto f = [&](float v) {
          parameter_table.values(b, kSpectrum) = v;
          const double r = background_value(1, 0, kSpectrum, x);
          parameter_table.values(b, kSpectrum) = kP[b - 1];
          return r;
        };
        EXPECT_NEAR(background_value(1, b, kSpectrum, x), fit_testing::central_difference(f, kP[b - 1], 1e-2), 1e-6);
      }
      // Slots past the background's own enter no background.
      EXPECT_EQ(background_value(1, background_shape_param_count(shape) + 1, kSpectrum, x), 0.0);
    }
  }
}

TEST_F(Background, FactorOutsideTheBackgroundModeIsTheConstantOne) {
  use(7, kBackgroundRelative);
  EXPECT_EQ(background_value(2, 0, kSpectrum, 3.0f), 1.0);
  for (int b = 1; b <= 4; ++b) EXPECT_EQ(background_value(2, b, kSpectrum, 3.0f), 0.0);
  use(7, kBackgroundAbsolute);
  EXPECT_EQ(background_value(1, 0, kSpectrum, 3.0f), 1.0);
  EXPECT_EQ(background_value(1, 2, kSpectrum, 3.0f), 0.0);
  EXPECT_NEAR(background_value(2, 0, kSpectrum, 3.0f), shape_formula(7, 3.0), 1e-9);
}

TEST_F(Background, ShapeOutsideTheEightGivesZero) {
  for (const int shape : {0, 9, -1}) {
    background_model.background_shape = shape;
    background_model.background_param_count = 2;
    EXPECT_EQ(background_value(1, 0, kSpectrum, 0.0f), 0.0);
    EXPECT_EQ(background_value(1, 1, kSpectrum, 0.0f), 0.0);
    EXPECT_EQ(background_shape_param_count(shape), 0);
  }
}

}  // namespace
}  // namespace pelmar
