// Line shapes: heights and areas against closed forms, the Fourier transforms against a numerical
// inverse transform, every derivative mode against central differences, the exponent cut, zero
// widths, and the width correction.
#include "fit/model_line_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "common/model_description.h"
#include "common/model_records.h"
#include "numeric_checks.h"

namespace pelmar {
namespace {

using fit_testing::central_difference;
using fit_testing::simpson;

// Double-precision constants for the closed forms below; kLn2 enters the Gaussian relation between
// FWHM and sigma.
constexpr double kPiD = std::numbers::pi;
constexpr double kLn2 = std::numbers::ln2;

// The fixture resets nothing, so each test sets the model_description and background_model fields
// it depends on, and whatever a test leaves in those records stays for the tests run after it.
class LineShapes : public testing::Test {};

// Entries 1 to 3 are width, amplitude and position; entry 5 is the width-correction coefficient
// (see the width-correction test, where g0 + c·25 is the widened width). d and c default to 0, so
// a record built without them is not widened even with the correction on.
LineRecord line_record(float g0, float a, float x0, float d = 0.0f, float c = 0.0f) {
  LineRecord r;
  r(1) = g0;
  r(2) = a;
  r(3) = x0;
  r(4) = d;
  r(5) = c;
  return r;
}

// Closed forms of the lines, written from their definitions.
double lorentzian_peak(double a, double g, double x0, double x) {
  // u counts half-widths from the centre, so at x = x0 ± g/2 u is ±1 and the value is a/2; for
  // example a = 3.5 and g = 0.4 give 1.75 at x0 + 0.2.
  const double u = (x - x0) / (g / 2.0);
  return a / (1.0 + u * u);
}
// Normalised so the integral over x is a; the centre height is a/(π·hw).
double lorentzian_area(double a, double g, double x0, double x) {
  const double hw = g / 2.0;
  return a / kPiD * hw / (hw * hw + (x - x0) * (x - x0));
}
double gaussian_area(double a, double g, double x0, double x) {
  // FWHM = 2·sqrt(2 ln 2)·sigma ≈ 2.3548·sigma, so G = 0.12 gives sigma ≈ 0.051.
  const double sigma = g / (2.0 * std::sqrt(2.0 * kLn2));
  return a / (sigma * std::sqrt(2.0 * kPiD)) * std::exp(-(x - x0) * (x - x0) / (2.0 * sigma * sigma));
}

// The real function whose transform F(t) = ∫ f(x) e^(i2πtx) dx is given by its real and imaginary
// parts for t >= 0: f(x) = 2 ∫_0^∞ (Re F cos 2πtx + Im F sin 2πtx) dt.
double inverse_transform(const std::function<double(float, int)>& ft, double x, double t_max) {
  // Simpson over [0, t_max] with 40000 intervals; callers pick t_max where the transform has
  // decayed to nothing, so the truncated tail is negligible.
  return 2.0 * simpson(
                   [&](double t) {
                     // t is rounded to float once and that same value feeds both the shape
                     // function and the phase, keeping the two consistent.
                     const float tf = static_cast<float>(t);
                     const double w = 2.0 * kPiD * tf * x;
                     return ft(tf, 1) * std::cos(w) + ft(tf, 2) * std::sin(w);
                   },
                   0.0, t_max, 40000);
}

// G is the full width at half height for both shapes: height A at x0 and A/2 at x0 ± G/2.
TEST_F(LineShapes, VelocityLinesHaveTheirHeightAtTheCentreAndHalfOfItAtHalfWidth) {
  struct Case { float g, a, x0; };
  for (const Case c : {Case{0.25f, 1.0f, 0.0f}, Case{0.4f, 3.5f, -2.75f}, Case{1.5f, 0.02f, 7.0f}}) {
    SCOPED_TRACE(testing::Message() << "G " << c.g << " A " << c.a << " x0 " << c.x0);
    const ShapeRecord gauss{c.g, c.a, c.x0};
    const LineRecord lor = line_record(c.g, c.a, c.x0);
    const float left = c.x0 - c.g / 2.0f;
    const float right = c.x0 + c.g / 2.0f;
    // The tolerance scales with A, so A = 0.02 and A = 3.5 are held to the same relative accuracy.
    const double tol = 1e-5 * c.a;
    EXPECT_NEAR(gaussian_line(0, gauss, c.x0), c.a, tol);
    EXPECT_NEAR(gaussian_line(0, gauss, left), c.a / 2.0, tol);
    EXPECT_NEAR(gaussian_line(0, gauss, right), c.a / 2.0, tol);
    EXPECT_NEAR(lorentzian_line(0, lor, c.x0), c.a, tol);
    EXPECT_NEAR(lorentzian_line(0, lor, left), c.a / 2.0, tol);
    EXPECT_NEAR(lorentzian_line(0, lor, right), c.a / 2.0, tol);
    // Three widths away: a Lorentzian keeps 1/37 of its height, a Gaussian 2^-36 of it.
    EXPECT_NEAR(lorentzian_line(0, lor, c.x0 + 3.0f * c.g), c.a / 37.0, tol);
    // At three widths (x − x0)/G = 3, the Gaussian exponent 4 ln 2·3² = 36 ln 2 gives exactly the
    // factor 2^-36, while the Lorentzian's 2(x − x0)/G = 6 gives 1/(1 + 36).
    EXPECT_NEAR(gaussian_line(0, gauss, c.x0 + 3.0f * c.g), c.a * std::pow(2.0, -36.0), tol);
  }
}

// With the correction on, the width used is g0 + c·(x0 − spectrum_middle)².
TEST_F(LineShapes, WidthCorrectionWidensALineByItsSquaredDistanceFromTheMiddle) {
  model_description.width_correction = true;
  background_model.spectrum_middle = 1.0f;
  const float g0 = 0.3f, c = 0.02f, x0 = 6.0f;
  // Worked: 0.3 + 0.02·(6 − 1)² = 0.8, so with amplitude 2 the half-height value 1.0 is reached at
  // 6 ± 0.4.
  const double g = g0 + c * 25.0;   // (x0 − x_mid)² = 25
  const LineRecord line = line_record(g0, 2.0f, x0, 0.0f, c);
  EXPECT_NEAR(lorentzian_line(0, line, static_cast<float>(x0 + g / 2.0)), 1.0, 1e-5);
  EXPECT_NEAR(lorentzian_line(0, line, static_cast<float>(x0 - g / 2.0)), 1.0, 1e-5);
  // A line at the middle is not widened.
  const LineRecord middle = line_record(g0, 2.0f, 1.0f, 0.0f, c);
  // x0 equals spectrum_middle, so the offset is 0 and the half-height point stays at g0/2.
  EXPECT_NEAR(lorentzian_line(0, middle, 1.0f + g0 / 2.0f), 1.0, 1e-5);
  // Off, the coefficient has no effect.
  model_description.width_correction = false;
  // With the flag off, c = 0.02 is ignored and the half height sits at x0 + g0/2 again.
  EXPECT_NEAR(lorentzian_line(0, line, x0 + g0 / 2.0f), 1.0, 1e-5);
}

// Mode 0 is the value; modes 1 to 3 are derivatives by width, amplitude and position, each
// compared with a central difference of step 1e-3.
TEST_F(LineShapes, VelocityDerivativeModesAgreeWithCentralDifferences) {
  const std::vector<float> xs = {-1.3f, 0.05f, 0.2f, 0.9f, 2.5f};
  // Gaussian: entries 1 width, 2 height, 3 position.
  const ShapeRecord g{0.6f, 1.7f, 0.3f};
  for (const float x : xs) {
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE(testing::Message() << "Gaussian x " << x << " mode " << mode);
      auto f = [&](float v) {
        ShapeRecord r = g;
        (mode == 1 ? r.width : mode == 2 ? r.amplitude : r.position) = v;
        return gaussian_line(0, r, x);
      };
      // base reads the same field the lambda overwrites, so the difference is taken about the
      // record's own value.
      const float base = mode == 1 ? g.width : mode == 2 ? g.amplitude : g.position;
      EXPECT_NEAR(gaussian_line(mode, g, x), central_difference(f, base, 1e-3), 1e-6);
    }
  }
  // Lorentzian with and without width correction: entries 1, 2, 3 and 5.
  for (const bool corrected : {false, true}) {
    // Without the correction mode 5 must match a central difference of 0, since the coefficient
    // then has no effect.
    model_description.width_correction = corrected;
    background_model.spectrum_middle = -0.5f;
    // Offset 0.4 − (−0.5) = 0.9, so when corrected the width is 0.5 + 0.05·0.81 = 0.5405.
    const LineRecord line = line_record(0.5f, 1.3f, 0.4f, 0.0f, 0.05f);
    for (const float x : xs) {
      for (const int mode : {1, 2, 3, 5}) {
        SCOPED_TRACE(testing::Message() << "Lorentzian corrected " << corrected << " x " << x << " mode " << mode);
        auto f = [&](float v) {
          LineRecord r = line;
          r(mode) = v;
          return lorentzian_line(0, r, x);
        };
        EXPECT_NEAR(lorentzian_line(mode, line, x), central_difference(f, line(mode), 1e-3), 1e-6);
      }
      // Entry 4 never enters the velocity Lorentzian; its mode is exactly 0.
      EXPECT_EQ(lorentzian_line(4, line, x), 0.0);
    }
  }
}

// A line repeated with a period is the sum of its images, L(x − n·P) summed over n here term by
// term (|n| up to 20000, the rest of the sum by its leading term 2·A·(G/2)²/(P²·n) from the far
// images), with or without the width correction; its derivative modes agree with central
// differences; a period of 0 is the single line.
TEST_F(LineShapes, APeriodicLineIsTheSumOfItsImages) {
  background_model.spectrum_middle = -0.5f;
  const LineRecord line = line_record(0.5f, 1.3f, 0.4f, 0.0f, 0.05f);
  for (const bool corrected : {false, true}) {
    model_description.width_correction = corrected;
    const double x0 = line(3), offset = x0 - background_model.spectrum_middle;
    // The expected width is built in double from the float record entries, as the shape would see
    // them.
    const double g = corrected ? line(1) + static_cast<double>(line(5)) * offset * offset : line(1);
    // The negative period gives the same set of images as its positive one, so the sum must not
    // depend on its sign.
    for (const double period : {3.0, 8.2, -8.2, 40.0}) {
      for (const float x : {-1.3f, 0.4f, 0.45f, 1.9f, 2.5f}) {
        SCOPED_TRACE(testing::Message() << "corrected " << corrected << " period " << period << " x " << x);
        constexpr int images = 20000;
        double sum = 0.0;
        // Each image is the plain Lorentzian shifted by n·P, summed from −20000 to 20000.
        for (int n = -images; n <= images; ++n) sum += lorentzian_peak(line(2), g, x0 + n * period, x);
        // Far images contribute about A(G/2)²/(nP)² each; both tails together sum to about
        // 2A(G/2)²/P² · Σ_{n>N} 1/n², and that sum is close to 1/(N + ½), which is where images +
        // 0.5 comes from.
        sum += 2.0 * line(2) * (g / 2) * (g / 2) / (period * period * (images + 0.5));
        // The call with true is read for every derivative entry; the difference lambda passes
        // false and reads only mode[0].
        const LorentzianModes m = lorentzian_line_modes(line, x, true, period);
        EXPECT_NEAR(m.mode[0], sum, 1e-9);
        for (const int mode : {1, 2, 3, 5}) {
          auto f = [&](float v) {
            LineRecord r = line;
            r(mode) = v;
            return lorentzian_line_modes(r, x, false, period).mode[0];
          };
          EXPECT_NEAR(m.mode[static_cast<std::size_t>(mode)], central_difference(f, line(mode), 1e-3), 1e-6)
              << "mode " << mode;
        }
        // Period 0 must reproduce the default call exactly, the whole mode array compared at once.
        EXPECT_EQ(lorentzian_line_modes(line, x, true, 0.0).mode, lorentzian_line_modes(line, x, true).mode);
      }
    }
  }
  // Restores the flag so tests run afterwards start uncorrected.
  model_description.width_correction = false;
}

// With G = 0, the ratio 2(x − x0)/G would divide by zero; every mode from 0 to 5 must instead give
// exactly 0, both at the centre and away from it.
TEST_F(LineShapes, ALineOfZeroWidthContributesNothing) {
  for (int mode = 0; mode <= 5; ++mode) {
    EXPECT_EQ(gaussian_line(mode, ShapeRecord{0.0f, 2.0f, 1.0f}, 1.0f), 0.0);
    EXPECT_EQ(gaussian_line(mode, ShapeRecord{0.0f, 2.0f, 1.0f}, 1.5f), 0.0);
    EXPECT_EQ(lorentzian_line(mode, line_record(0.0f, 2.0f, 1.0f), 1.0f), 0.0);
    EXPECT_EQ(lorentzian_line(mode, line_record(0.0f, 2.0f, 1.0f), 3.0f), 0.0);
  }
  // In Fourier space: the Lorentzian of width 0 has area 0 and no width derivative; the decay
  // transform of width 0 is a unit phase (a line of area A concentrated at x0).
  EXPECT_EQ(lorentzian_ft(0, 1, ShapeRecord{0.0f, 2.0f, 0.0f}, 0.7f), 0.0);
  EXPECT_EQ(lorentzian_ft(1, 1, ShapeRecord{0.0f, 2.0f, 0.0f}, 0.7f), 0.0);
  EXPECT_EQ(lorentzian_ft_decay(1, 1, ShapeRecord{0.0f, 2.0f, 0.0f}, 0.7f), 0.0);
  // Width 0 leaves the decay factor at 1, so the real part is the area 2 exactly.
  EXPECT_DOUBLE_EQ(lorentzian_ft_decay(0, 1, ShapeRecord{0.0f, 2.0f, 0.0f}, 0.7f), 2.0);
  EXPECT_EQ(lorentzian_ft_variable_width(1, 1, line_record(0.0f, 2.0f, 0.0f), 0.7f), 0.0);
  EXPECT_EQ(lorentzian_ft_variable_width(5, 1, line_record(0.0f, 2.0f, 0.0f), 0.7f), 0.0);
}

TEST_F(LineShapes, ExponentialsAreCutToExactZeroAtMagnitude180) {
  // Gaussian: q = 4 ln 2·u² = 180 at u = sqrt(180/(4 ln 2)) ≈ 8.0577.
  const ShapeRecord g{1.0f, 1.0f, 0.0f};
  // 8.0 lies below the cut at about 8.0577 and still gives a positive value; 8.06 lies past it.
  EXPECT_GT(gaussian_line(0, g, 8.0f), 0.0);
  EXPECT_EQ(gaussian_line(0, g, 8.06f), 0.0);
  // The derivative mode is cut at the same exponent, not only the value.
  EXPECT_EQ(gaussian_line(3, g, 8.06f), 0.0);
  // Lorentzian transform: π·G·t = 180 at t = 180/π ≈ 57.296 for G = 1.
  const ShapeRecord l{1.0f, 1.0f, 0.0f};
  EXPECT_GT(lorentzian_ft(0, 1, l, 57.2f), 0.0);
  // 57.2 and 57.3 bracket 180/π ≈ 57.296.
  EXPECT_EQ(lorentzian_ft(0, 1, l, 57.3f), 0.0);
  EXPECT_EQ(lorentzian_ft_decay(0, 1, l, 57.3f), 0.0);
  // Gaussian transform: π²G²t²/(4 ln 2) = 180 at t ≈ 7.111 for G = 1.
  EXPECT_GT(gaussian_ft(0, 1, l, 7.1f), 0.0);
  // π²t²/(4 ln 2) = 180 gives t² = 720 ln 2/π² ≈ 50.57, so 7.1 and 7.12 bracket t ≈ 7.111.
  EXPECT_EQ(gaussian_ft(0, 1, l, 7.12f), 0.0);
}

// At t = 0 the phase is 1, so part 1 is the integral of the line over x and part 2 is 0.
TEST_F(LineShapes, TransformsAtFrequencyZeroAreTheAreas) {
  for (const float x0 : {-3.0f, 0.0f, 5.5f}) {
    // A Lorentzian of height A and FWHM G has area A·π·G/2; here 2.5·π·0.2 ≈ 1.571. The negative
    // width on the next line gives the same area.
    EXPECT_NEAR(lorentzian_ft(0, 1, ShapeRecord{0.4f, 2.5f, x0}, 0.0f), 2.5 * kPiD * 0.4 / 2.0, 1e-6);
    EXPECT_NEAR(lorentzian_ft(0, 1, ShapeRecord{-0.4f, 2.5f, x0}, 0.0f), 2.5 * kPiD * 0.4 / 2.0, 1e-6);
    EXPECT_EQ(lorentzian_ft(0, 2, ShapeRecord{0.4f, 2.5f, x0}, 0.0f), 0.0);
    // The decay and Gaussian transforms take A as the area itself, matching the area-normalised
    // closed forms they invert to below.
    EXPECT_NEAR(lorentzian_ft_decay(0, 1, ShapeRecord{0.4f, 2.5f, x0}, 0.0f), 2.5, 1e-6);
    EXPECT_NEAR(gaussian_ft(0, 1, ShapeRecord{0.4f, 2.5f, x0}, 0.0f), 2.5, 1e-6);
  }
  // line_ft at t = 0 is the unit area of the distribution; its part 2 is 0 even at t = 0.3.
  EXPECT_EQ(line_ft(0, 1, 0.7f, 0.0f), 1.0);
  EXPECT_EQ(line_ft(0, 2, 0.7f, 0.3f), 0.0);
  // Width 0: no distribution at any frequency.
  EXPECT_EQ(line_ft(0, 1, 0.0f, 3.0f), 1.0);
}

TEST_F(LineShapes, TransformsInvertToTheirVelocitySpaceLines) {
  // The correction is on for every transform here, but only the variable-width one reads c; the
  // others are compared with the plain width g.
  model_description.width_correction = true;
  background_model.spectrum_middle = 0.5f;
  const float g = 0.35f, a = 1.8f, x0 = 0.6f, c = 0.04f;
  // Worked: 0.35 + 0.04·(0.6 − 0.5)² = 0.3504.
  const double gc = g + c * (x0 - 0.5) * (x0 - 0.5);
  for (const double x : {0.6, 0.75, 1.4, -0.9}) {
    SCOPED_TRACE(testing::Message() << "x " << x);
    const ShapeRecord r{g, a, x0};
    // At G = 0.35 the Lorentzian decay e^(−πGt) at t = 60 is about e^-66, so t_max 60 loses
    // nothing measurable.
    EXPECT_NEAR(inverse_transform([&](float t, int part) { return lorentzian_ft(0, part, r, t); }, x, 60.0),
                lorentzian_peak(a, g, x0, x), 1e-6);
    EXPECT_NEAR(inverse_transform([&](float t, int part) { return lorentzian_ft_decay(0, part, r, t); }, x, 60.0),
                lorentzian_area(a, g, x0, x), 1e-6);
    // The Gaussian transform decays as e^(−π²G²t²/(4 ln 2)), about e^-174 at t = 20.
    EXPECT_NEAR(inverse_transform([&](float t, int part) { return gaussian_ft(0, part, r, t); }, x, 20.0),
                gaussian_area(a, g, x0, x), 1e-6);
    const LineRecord line = line_record(g, a, x0, 0.0f, c);
    EXPECT_NEAR(inverse_transform([&](float t, int part) { return lorentzian_ft_variable_width(0, part, line, t); },
                                  x, 60.0),
                lorentzian_peak(a, gc, x0, x), 1e-6);
    // line_ft inverts to a unit-area Gaussian of FWHM g centred at 0.
    EXPECT_NEAR(inverse_transform([&](float t, int part) { return line_ft(0, part, g, t); }, x, 20.0),
                gaussian_area(1.0, g, 0.0, x), 1e-6);
  }
}

TEST_F(LineShapes, TransformDerivativeModesAgreeWithCentralDifferences) {
  const std::vector<float> ts = {0.0f, 0.15f, 0.8f, 2.3f};
  // The third record has a negative width, so derivatives are also checked on the negative side.
  const std::vector<ShapeRecord> records = {{0.4f, 1.5f, 1.2f}, {0.7f, 0.8f, 0.0f}, {-0.3f, 2.0f, -2.1f}};
  using Shape = double (*)(int, int, const ShapeRecord&, float);
  struct Named { const char* name; Shape shape; };
  for (const Named s : {Named{"lorentzian_ft", &lorentzian_ft}, Named{"lorentzian_ft_decay", &lorentzian_ft_decay},
                        Named{"gaussian_ft", &gaussian_ft}}) {
    for (const ShapeRecord& r : records) {
      for (const float t : ts) {
        for (int part = 1; part <= 2; ++part) {
          for (int mode = 1; mode <= 3; ++mode) {
            SCOPED_TRACE(testing::Message() << s.name << " G " << r.width << " x0 " << r.position << " t " << t
                                            << " part " << part << " mode " << mode);
            auto f = [&](float v) {
              ShapeRecord p = r;
              (mode == 1 ? p.width : mode == 2 ? p.amplitude : p.position) = v;
              return s.shape(0, part, p, t);
            };
            const float base = mode == 1 ? r.width : mode == 2 ? r.amplitude : r.position;
            // For lorentzian_ft_decay the width derivative at t = 0 is expected to be exactly 0
            // rather than the difference quotient.
            const double expected = (mode == 1 && t == 0.0f && s.shape == &lorentzian_ft_decay)
                                        ? 0.0
                                        : central_difference(f, base, 1e-3);
            EXPECT_NEAR(s.shape(mode, part, r, t), expected, 1e-6);
          }
        }
      }
    }
  }
  // line_ft: mode 1 by the distribution width, mode 2 the value, mode 3 nothing.
  for (const float t : ts) {
    // line_ft's first argument after the mode is the distribution width d, so mode 1 is
    // differenced in d.
    auto f = [&](float d) { return line_ft(0, 1, d, t); };
    EXPECT_NEAR(line_ft(1, 1, 0.6f, t), central_difference(f, 0.6f, 1e-3), 1e-6);
    // Mode 2 returns the value itself, equal to mode 0.
    EXPECT_EQ(line_ft(2, 1, 0.6f, t), line_ft(0, 1, 0.6f, t));
    EXPECT_EQ(line_ft(3, 1, 0.6f, t), 0.0);
  }
}

TEST_F(LineShapes, VariableWidthTransformDerivativesAgreeWithCentralDifferences) {
  background_model.spectrum_middle = 0.25f;
  for (const bool corrected : {false, true}) {
    model_description.width_correction = corrected;
    // The first record has a nonzero entry 4, which still must give a derivative of 0 below.
    for (const LineRecord& line : {line_record(0.4f, 1.5f, 1.2f, 0.3f, 0.06f), line_record(0.5f, 0.9f, -1.7f, 0.0f, 0.03f)}) {
      for (const float t : {0.0f, 0.3f, 1.1f}) {
        for (int part = 1; part <= 2; ++part) {
          for (const int mode : {1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << "corrected " << corrected << " x0 " << line(3) << " t " << t << " part "
                                            << part << " mode " << mode);
            auto f = [&](float v) {
              LineRecord r = line;
              r(mode) = v;
              return lorentzian_ft_variable_width(0, part, r, t);
            };
            EXPECT_NEAR(lorentzian_ft_variable_width(mode, part, line, t), central_difference(f, line(mode), 1e-3), 1e-6);
          }
          EXPECT_EQ(lorentzian_ft_variable_width(4, part, line, t), 0.0);
        }
      }
    }
  }
}

TEST_F(LineShapes, PositionDerivativeOfALineAtZeroIsTheGeneralFormula) {
  // At x0 = 0 the phase is 1 and its x0-derivative is i·2πt·A.
  const float g = 0.3f, a = 1.2f, t = 0.9f;
  // decay is the transform magnitude of a unit-height Lorentzian, (πG/2)·e^(−πGt); here about
  // 0.2018.
  const double decay = (kPiD * g / 2.0) * std::exp(-kPiD * g * t);
  // The x0-derivative of the phase e^(i2πt·x0) is i·2πt times the phase, purely imaginary at x0 =
  // 0: 0.2018·2π·0.9·1.2 ≈ 1.369 in part 2 and 0 in part 1.
  EXPECT_NEAR(lorentzian_ft(3, 2, ShapeRecord{g, a, 0.0f}, t), decay * 2.0 * kPiD * t * a, 1e-6);
  EXPECT_NEAR(lorentzian_ft(3, 1, ShapeRecord{g, a, 0.0f}, t), 0.0, 1e-12);
  EXPECT_NEAR(phase_factor(2, 2, a, 0.0f, t), 2.0 * kPiD * t * a, 1e-6);
}

// Arguments are mode, part, amplitude, position, frequency: mode 0 is a·e^(iw), mode 1 its
// derivative by a, mode 2 by x0; mode 3 and part 3 give 0.
TEST_F(LineShapes, PhaseFactorGivesEachPartAndDerivative) {
  const float a = 1.5f, x0 = 0.37f, t = 1.9f;
  // Worked: w = 2π·1.9·0.37 ≈ 4.417.
  const double w = 2.0 * kPiD * t * x0;
  const double tol = 1e-6;
  EXPECT_NEAR(phase_factor(0, 1, a, x0, t), a * std::cos(w), tol);
  EXPECT_NEAR(phase_factor(0, 2, a, x0, t), a * std::sin(w), tol);
  EXPECT_NEAR(phase_factor(1, 1, a, x0, t), std::cos(w), tol);
  EXPECT_NEAR(phase_factor(1, 2, a, x0, t), std::sin(w), tol);
  // Mode 2 carries the factor 2πt ≈ 11.9, so its tolerance is ten times looser.
  EXPECT_NEAR(phase_factor(2, 1, a, x0, t), -a * 2.0 * kPiD * t * std::sin(w), 1e-5);
  EXPECT_NEAR(phase_factor(2, 2, a, x0, t), a * 2.0 * kPiD * t * std::cos(w), 1e-5);
  EXPECT_EQ(phase_factor(3, 1, a, x0, t), 0.0);
  EXPECT_EQ(phase_factor(0, 3, a, x0, t), 0.0);
  // Another position at the same frequency is not served from the last call.
  EXPECT_NEAR(phase_factor(0, 1, a, 0.0f, t), a, tol);
}

// Transmission mode 1 with the source area, Gaussian width and Lorentzian width read from slots 7,
// 8 and 9; every other slot is zeroed.
class SourceTransform : public LineShapes {
 protected:
  void SetUp() override {
    LineShapes::SetUp();
    model_description.transmission_mode = 1;
    model_description.source_param(kSourceArea) = 7;
    model_description.source_param(kSourceGaussianWidth) = 8;
    model_description.source_param(kSourceLorentzianWidth) = 9;
    params.fill(0.0f);
    params(7) = 1.3f;
    params(8) = 0.12f;
    params(9) = 0.2f;
  }
  double source(int slot, int part, float t) {
    // refresh is set to 1 on each call, so the source parameters are read again every time, and
    // the call must hand refresh back as 0.
    LineRequest request{slot, part, 1};
    const double v = voigt_ft(request, params, t);
    EXPECT_EQ(request.refresh, 0);
    return v;
  }
  ParameterValues params;
};

TEST_F(SourceTransform, InvertsToTheConvolutionOfItsGaussianAndLorentzian) {
  // The Voigt profile by direct quadrature of the convolution in velocity space (the Gaussian of
  // FWHM 0.12 vanishes beyond 1.5 from x).
  auto voigt = [&](double x) {
    // A unit-area Gaussian convolved with a Lorentzian of area 1.3; with sigma ≈ 0.051, ±1.5 spans
    // about 29 sigma, and 60000 Simpson intervals resolve the narrow Gaussian.
    return simpson([&](double y) { return gaussian_area(1.0, 0.12, 0.0, x - y) * lorentzian_area(1.3, 0.2, 0.0, y); },
                   x - 1.5, x + 1.5, 60000);
  };
  for (const double x : {0.0, 0.07, 0.2, 0.5}) {
    SCOPED_TRACE(testing::Message() << "x " << x);
    // The nested quadratures carry more error, so the tolerance is 1e-5 here against 1e-6 for the
    // single shapes.
    EXPECT_NEAR(inverse_transform([&](float t, int part) { return source(0, part, t); }, x, 60.0), voigt(x), 1e-5);
  }
  // A pure Lorentzian and a pure Gaussian source.
  params(8) = 0.0f;
  EXPECT_NEAR(inverse_transform([&](float t, int part) { return source(0, part, t); }, 0.1, 60.0),
              lorentzian_area(1.3, 0.2, 0.0, 0.1), 1e-6);
  params(8) = 0.12f;
  params(9) = 0.0f;
  EXPECT_NEAR(inverse_transform([&](float t, int part) { return source(0, part, t); }, 0.05, 40.0),
              gaussian_area(1.3, 0.12, 0.0, 0.05), 1e-6);
}

TEST_F(SourceTransform, DerivativesBySourceSlotsAgreeWithCentralDifferencesOthersAreZero) {
  for (const float t : {0.0f, 0.4f, 2.0f}) {
    for (const int slot : {7, 8, 9}) {
      SCOPED_TRACE(testing::Message() << "t " << t << " slot " << slot);
      const float base = params(slot);
      auto f = [&](float v) {
        params(slot) = v;
        const double r = source(0, 1, t);
        params(slot) = base;
        return r;
      };
      const double expected = central_difference(f, base, 1e-3);
      // Each source slot's derivative in part 1 matches the central difference; part 2 of every
      // derivative is 0.
      EXPECT_NEAR(source(slot, 1, t), expected, 1e-6);
      EXPECT_EQ(source(slot, 2, t), 0.0);
    }
    // Slots outside 7 to 9 give 0, and so does the imaginary part of the value itself.
    EXPECT_EQ(source(6, 1, t), 0.0);
    EXPECT_EQ(source(10, 1, t), 0.0);
    EXPECT_EQ(source(0, 2, t), 0.0);
  }
}

TEST_F(SourceTransform, KeepsItsParametersUntilTheNextRefresh) {
  // Only the first call refreshes; afterwards the request carries refresh 0 back, so the next call
  // reuses the stored source values.
  LineRequest request{0, 1, 1};
  const double before = voigt_ft(request, params, 0.5f);
  params(7) = 2.6f;
  request.slot = 0;
  EXPECT_EQ(voigt_ft(request, params, 0.5f), before);   // no refresh: the old SRCS
  request.refresh = 1;
  // Doubling the area from 1.3 to 2.6 doubles the transform; the value is linear in the area.
  EXPECT_NEAR(voigt_ft(request, params, 0.5f), 2.0 * before, 1e-12);
}

}  // namespace
}  // namespace pelmar
