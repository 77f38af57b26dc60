// The continuous-line integrand: line records rebuilt from the continuous part of hand-made byte
// code (after a discrete part), the transform of the lines against the product of the closed-form
// Lorentzian and Gaussian transforms, every derivative against central differences with and
// without the width correction, slots that enter no continuous line, the store of the last
// frequency and slot, and a byte code cut short.
#include "fit/distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "common/compiled_model.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "continuous_model_builder.h"
#include "numeric_checks.h"

namespace pelmar {
namespace {

using fit_testing::build_mixed_model;
using fit_testing::MixedModelLayout;

constexpr double kPi = std::numbers::pi;

// Slots: 2 width, 3 intensity, 4 intensity ratio, 5 shift, 6 field, 7 distribution width,
// 8 fixed, 9 SCORR, 10 enters the discrete line only.
class ContinuousLines : public testing::Test {
 protected:
  void SetUp() override {
    const float values[] = {1.0f, 0.28f, 0.6f, 0.7f, 0.15f, 3.3f, 0.45f, 0.05f, 0.004f, 0.9f};
    for (int i = 1; i <= 10; ++i) {
      params(i) = values[i - 1];
      parameter_table.errors(i, 1) = i == 8 ? 0.0f : 0.1f;
    }
    MixedModelLayout layout;
    layout.discrete = {{{{2, 1, 1.0}}, {{10, 1, 1.0}}, {{5, 1, 1.0}}}};
    // Width 1 segment; intensity 2 (intensity and ratio, a product); position 1; distribution 1.
    layout.continuous_segments = {1, 2, 1, 1};
    layout.continuous = {
        // G = W, A = P3, x0 = P5 − 1.5·H, D = 1.5·σ.
        {{{2, 1, 1.0}}, {{3, 1, 1.0}}, {}, {{5, 1, 1.0}, {6, 1, -1.5}}, {{7, 1, 1.5}}},
        // G = W + 0.5·P8, A = P3·P4², x0 = P5 + 0.5·H, D = −0.5·σ.
        {{{2, 1, 1.0}, {8, 1, 0.5}}, {{3, 1, 1.0}}, {{4, 2, 1.0}}, {{5, 1, 1.0}, {6, 1, 0.5}}, {{7, 1, -0.5}}},
        // G = W, A = 2·P3·P4, x0 = P5 + H, D = σ² + P8.
        {{{2, 1, 1.0}}, {{3, 1, 2.0}}, {{4, 1, 1.0}}, {{5, 1, 1.0}, {6, 1, 1.0}}, {{7, 2, 1.0}, {8, 1, 1.0}}},
        // No distribution width at all: the entry keeps 0, a plain Lorentzian.
        {{{2, 1, 1.0}}, {{3, 1, 0.5}}, {}, {{5, 1, 1.0}, {6, 0, -0.25}}, {}},
    };
    build_mixed_model(layout, kClassContinuousDiscrete);
  }

  struct Line { double g, a, x0, d; };
  std::vector<Line> lines_of(const ParameterValues& p) const {
    return {{p(2), p(3), p(5) - 1.5 * p(6), 1.5 * p(7)},
            {p(2) + 0.5 * p(8), p(3) * p(4) * p(4), p(5) + 0.5 * p(6), -0.5 * p(7)},
            {p(2), 2.0 * p(3) * p(4), p(5) + p(6), p(7) * p(7) + p(8)},
            {p(2), 0.5 * p(3), p(5) - 0.25, 0.0}};
  }
  // The continuous transform ∫ F(x) e^(i2πtx) dx of Lorentzians convolved with unit Gaussians.
  std::complex<double> transform_of(const ParameterValues& p, double t) const {
    std::complex<double> sum;
    for (const Line& l : lines_of(p)) {
      double g = l.g;
      if (model_description.width_correction) {
        const double d = l.x0 - background_model.spectrum_middle;
        g += p(9) * d * d;
      }
      const double lorentz = kPi * std::fabs(g) / 2.0 * l.a * std::exp(-kPi * std::fabs(g * t));
      const double gauss = std::exp(-kPi * kPi * l.d * l.d * t * t / (4.0 * std::numbers::ln2));
      sum += lorentz * gauss * std::polar(1.0, 2.0 * kPi * t * l.x0);
    }
    return sum;
  }
  double call(int slot, int part, float t, int refresh = 0) {
    LineRequest request{slot, part, refresh};
    const double v = distribution_integrand(request, params, t);
    EXPECT_EQ(request.refresh, 0);
    EXPECT_EQ(request.slot, slot);
    return v;
  }

  ParameterValues params;
};

TEST_F(ContinuousLines, RefreshRebuildsTheContinuousRecordsAfterTheDiscretePart) {
  call(0, kRealPart, 0.0f, 1);
  EXPECT_EQ(compiled_model.first_continuous_line, 2);
  const auto expected = lines_of(params);
  for (int l = 2; l <= 5; ++l) {
    SCOPED_TRACE(testing::Message() << "line " << l);
    const Line& e = expected[static_cast<std::size_t>(l - 2)];
    const LineRecord& r = compiled_model.line_records(l);
    EXPECT_NEAR(r(kEntryWidth), e.g, 1e-6);
    EXPECT_NEAR(r(kEntryIntensity), e.a, 1e-6);
    EXPECT_NEAR(r(kEntryPosition), e.x0, 1e-6);
    EXPECT_NEAR(r(kEntryDistributionWidth), e.d, 1e-6);
  }
  // The discrete line is not touched by the continuous interpreter.
  EXPECT_EQ(compiled_model.line_records(1)(kEntryIntensity), 0.0f);
}

TEST_F(ContinuousLines, TransformIsTheProductOfLorentzianAndGaussianTransforms) {
  background_model.spectrum_middle = 0.3f;
  for (const bool corrected : {false, true}) {
    model_description.width_correction = corrected;
    model_description.scorr_param = corrected ? 9 : 0;
    call(0, kRealPart, 0.0f, 1);
    for (const float t : {0.0f, 0.37f, -1.3f, 2.5f, 11.0f}) {
      SCOPED_TRACE(testing::Message() << "corrected " << corrected << " t " << t);
      const std::complex<double> expected = transform_of(params, t);
      const double scale = std::abs(transform_of(params, 0.0));
      EXPECT_NEAR(call(0, kRealPart, t), expected.real(), 1e-6 * scale);
      EXPECT_NEAR(call(0, kImaginaryPart, t), expected.imag(), 1e-6 * scale);
    }
  }
  // At t = 0 the transform is the total area of the lines, π/2·Σ G·A (without the correction).
  model_description = ModelDescription{};
  call(0, kRealPart, 0.0f, 1);
  double area = 0.0;
  for (const Line& l : lines_of(params)) area += kPi / 2.0 * l.g * l.a;
  EXPECT_NEAR(call(0, kRealPart, 0.0f), area, 1e-6 * area);
  EXPECT_EQ(call(0, kImaginaryPart, 0.0f), 0.0);
}

TEST_F(ContinuousLines, DerivativesBySlotAgreeWithCentralDifferences) {
  background_model.spectrum_middle = 0.3f;
  for (const bool corrected : {false, true}) {
    model_description.width_correction = corrected;
    model_description.scorr_param = corrected ? 9 : 0;
    for (const float t : {0.0f, 0.41f, -0.9f, 1.7f}) {
      for (int slot = 1; slot <= 10; ++slot) {
        for (const int part : {kRealPart, kImaginaryPart}) {
          SCOPED_TRACE(testing::Message() << "corrected " << corrected << " t " << t << " slot " << slot
                                          << " part " << part);
          const float base = params(slot);
          auto f = [&](float v) {
            params(slot) = v;
            const double r = call(0, part, t, 1);
            params(slot) = base;
            return r;
          };
          const double fd = fit_testing::central_difference(f, base, 1e-3 * std::max(1.0f, std::fabs(base)));
          call(0, kRealPart, t, 1);
          const double d = call(slot, part, t);
          if (slot == 1 || slot == 8 || slot == 10 || (slot == 9 && !corrected)) {
            // Entering no continuous line, fixed, or SCORR without the correction.
            EXPECT_EQ(d, 0.0);
          } else {
            EXPECT_NEAR(d, fd, 1e-4 * std::max(1.0, std::fabs(fd)));
          }
        }
      }
    }
  }
}

TEST_F(ContinuousLines, TheOtherPartOfASlotAtTheSameFrequencyIsReadFromTheStore) {
  call(0, kRealPart, 0.8f, 1);
  const double re = call(6, kRealPart, 0.8f);
  const double im = call(6, kImaginaryPart, 0.8f);
  const double value_re = call(0, kRealPart, 0.8f);
  // Spoil the stored line derivatives: the slot's complex derivative is kept, a new slot is not.
  for (int l = 2; l <= 5; ++l) {
    for (int m = 1; m <= 4; ++m) {
      compiled_model.line_derivative(l, m) = 0.0f;
      compiled_model.line_derivative_im(l, m) = 0.0f;
    }
  }
  EXPECT_EQ(call(6, kImaginaryPart, 0.8f), im);
  EXPECT_EQ(call(6, kRealPart, 0.8f), re);
  EXPECT_EQ(call(0, kRealPart, 0.8f), value_re);
  EXPECT_EQ(call(7, kRealPart, 0.8f), 0.0);
  // A new frequency forms everything again.
  call(6, kRealPart, 0.9f);
  EXPECT_EQ(call(6, kImaginaryPart, 0.8f), im);
  EXPECT_EQ(call(6, kRealPart, 0.8f), re);
}

TEST_F(ContinuousLines, ADerivativeAfterTheValueAtTheSameFrequencyFormsTheLineDerivatives) {
  const float t = 0.55f;
  call(0, kRealPart, t, 1);
  call(0, kImaginaryPart, t);
  const double d = call(3, kRealPart, t);
  // ∂/∂P3 of the transform is the transform divided by P3 (every line's intensity is linear in it).
  EXPECT_NEAR(d, transform_of(params, t).real() / params(3), 1e-6);
}

TEST_F(ContinuousLines, ByteCodeCutShortStopsTheRebuild) {
  compiled_model.byte_code_length = compiled_model.continuous_code_start + 4;   // inside line 2
  call(0, kRealPart, 0.0f, 1);
  for (int l = 2; l <= 5; ++l) EXPECT_EQ(compiled_model.line_records(l)(kEntryIntensity), 0.0f);
  EXPECT_EQ(call(0, kRealPart, 0.3f), 0.0);
  EXPECT_EQ(call(6, kRealPart, 0.3f), 0.0);
}

}  // namespace
}  // namespace pelmar
