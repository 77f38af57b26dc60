// One approximation of the fit with test models: the Newton, shifted-Newton and Marquardt paths,
// the line search's trial points, bounds, series links, the error estimates and the failures.
#include "fit/marquardt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "common/state_records.h"
#include "fit/objective.h"
#include "fit_test_support.h"
#include "platform/hooks.h"

namespace pelmar {
namespace {

using fit_testing::TestModel;

std::string label() { return std::string(fit_control.method_label.view()); }

class MarquardtTest : public ::testing::Test {
 protected:
  // A series of nspec spectra, npar parameters, points x = 1..n with the given counts
  // (the same for every spectrum unless set later), unit weights, no stop test but the method's.
  void setup(int nspec, int npar, const std::vector<double>& z) {
    const int n = static_cast<int>(z.size());
    fit_testing::reset_fit_state(nspec, npar, n);
    for (int k = 1; k <= nspec; ++k)
      for (int j = 1; j <= n; ++j) spectrum_points.measured(k, j) = static_cast<float>(z[j - 1]);
    FitControl& fc = fit_control;
    fc.rlim = -1; fc.qlim = -1; fc.alim = -1; fc.timlim = -1; fc.dlim = -1;
    for (int k = 1; k <= nspec; ++k) parameter_table.first_approximation(k) = 0;
  }
  void start(TestModel& m) { start_fit(m.value(), m.derivatives(), [this] { ++reports; }); }
  void iterate(TestModel& m) { fit_iteration(m.value(), m.derivatives(), [this] { ++reports; }); }
  int reports = 0;
};

// Straight line y = p1 + p2 x.
TestModel straight_line() {
  TestModel m;
  m.y = [](int, double x, std::span<const double> p) { return p[0] + p[1] * x; };
  m.dy = [](int, double x, std::span<const double>, std::span<double> out) {
    out[0] = 1.0;
    out[1] = x;
  };
  return m;
}

TEST_F(MarquardtTest, LinearModelReachesTheLeastSquaresLineInOneNewtonStep) {
  const std::vector<double> z = {2.1, 3.9, 6.2, 7.8, 10.1};
  setup(1, 2, z);
  TestModel m = straight_line();
  start(m);
  iterate(m);
  // Closed form: slope b = Sxz / Sxx about the means, a = zbar - b xbar; sigma^2 = F / (N - 2),
  // var b = sigma^2 / Sxx, var a = sigma^2 (1/N + xbar^2 / Sxx).
  double zbar = 0;
  for (double v : z) zbar += v / 5;
  double sxz = 0, sxx = 0;
  for (int j = 1; j <= 5; ++j) {
    sxz += (j - 3.0) * (z[j - 1] - zbar);
    sxx += (j - 3.0) * (j - 3.0);
  }
  const double b = sxz / sxx, a = zbar - 3.0 * b;
  double f = 0;
  for (int j = 1; j <= 5; ++j) f += std::pow(z[j - 1] - a - b * j, 2);
  const double sigma2 = f / 3;
  EXPECT_NEAR(parameter_table.values(1, 1), a, 1e-5);
  EXPECT_NEAR(parameter_table.values(2, 1), b, 1e-6);
  EXPECT_NEAR(fit_control.objective, f, 1e-5);
  EXPECT_NEAR(parameter_table.errors(1, 1), std::sqrt(sigma2 * (0.2 + 9 / sxx)), 1e-5);
  EXPECT_NEAR(parameter_table.errors(2, 1), std::sqrt(sigma2 / sxx), 1e-6);
  EXPECT_EQ(label(), "NEWTON  ");
  EXPECT_EQ(fit_control.lambda_shown, 1.0f);   // the parabola's minimum is the step itself
  EXPECT_EQ(fit_control.approximation_no, 1);
  EXPECT_EQ(parameter_table.approximation(1), 1);
  EXPECT_EQ(reports, 2);
}

TEST_F(MarquardtTest, TooFewPointsLeaveTheErrorsUnscaled) {
  // Two points, two free parameters: sigma = 1, errors sqrt(diag((J^T J)^-1)) with
  // J^T J = [2 3; 3 5], inverse [5 -3; -3 2].
  setup(1, 2, {1.0, 3.0});
  TestModel m = straight_line();
  start(m);
  iterate(m);
  EXPECT_NEAR(parameter_table.values(1, 1), -1.0, 1e-5);
  EXPECT_NEAR(parameter_table.values(2, 1), 2.0, 1e-5);
  EXPECT_NEAR(parameter_table.errors(1, 1), std::sqrt(5.0), 1e-5);
  EXPECT_NEAR(parameter_table.errors(2, 1), std::sqrt(2.0), 1e-5);
}

// One parameter p at one point (z = 0) whose model is piecewise linear in p, with the derivative
// -1 whatever p is: the search's trial points are then known exactly.  A second point of the same
// count as its constant model adds nothing but makes N > free_count.
TestModel piecewise(std::vector<double> knots_u, std::vector<double> knots_y,
                    std::vector<double>* trials) {
  TestModel m;
  m.y = [=](int, double x, std::span<const double> p) {
    if (x != 1.0) return 5.0;
    const double u = p[0];
    if (trials) trials->push_back(u);
    std::size_t i = 1;
    while (i + 1 < knots_u.size() && u > knots_u[i]) ++i;
    const double s = (u - knots_u[i - 1]) / (knots_u[i] - knots_u[i - 1]);
    return knots_y[i - 1] + s * (knots_y[i] - knots_y[i - 1]);
  };
  m.dy = [](int, double x, std::span<const double>, std::span<double> out) {
    out[0] = x == 1.0 ? -1.0 : 0.0;
  };
  return m;
}

TEST_F(MarquardtTest, NewtonFailureRestoresTheStartAndSwitchesToMarquardt) {
  setup(1, 1, {0.0, 5.0});
  std::vector<double> trials;
  // y(0) = 1, y(0.3) = 1.3, y(0.5) = 0.5, y(1) = sqrt 5: F = y^2 is 1, 1.69, 0.25, 5.
  TestModel m = piecewise({0, 0.3, 0.5, 1.0, 2.0}, {1, 1.3, 0.5, std::sqrt(5.0), 5}, &trials);
  start(m);
  trials.clear();
  iterate(m);
  // Newton: delta 1, F(1) = 5 > 1; backtrack to 0.5/q with q = (1-5)/(-2) + 1 = 3, F(1/6) > 1;
  // fails: the start is evaluated again.  Marquardt: lambda = a/b = 1, delta 0.5, F(0.5) = 0.25;
  // parabola q = (1-0.25)/(-1) + 1 = 0.25 gives step 2, F(1) = 5 is worse: back to step 1.
  const std::vector<double> expected = {1.0, 1.0 / 6, 0.0, 0.5, 1.0, 0.5};
  ASSERT_EQ(trials.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(trials[i], expected[i], 1e-6);
  EXPECT_EQ(parameter_table.values(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(fit_control.objective, 0.25f);
  EXPECT_EQ(label(), "MARQ.   ");
  EXPECT_EQ(fit_control.lambda_shown, 1.0f);
  EXPECT_EQ(minimiser_state.lambda, 1.0f);
  // lambda >= 1 and N > free_count: error * sqrt(F / F0) = 1 * 0.5.
  EXPECT_FLOAT_EQ(parameter_table.errors(1, 1), 0.5f);
}

TEST_F(MarquardtTest, ComparisonKeepsTheMarquardtResultWhenItIsLower) {
  setup(1, 1, {0.0, 5.0});
  fit_control.cntrl(2) = 1.0f;
  std::vector<double> trials;
  // y = 1 - u up to 0.5, then up to y(1) = sqrt 0.9: Newton reaches F(1) = 0.9, its parabola
  // step 0.5 / 0.95 gives F about 0.30; Marquardt (delta 0.5) reaches F(0.5) = 0.25.
  TestModel m = piecewise({0, 0.5, 1.0, 2.0}, {1, 0.5, std::sqrt(0.9), 2}, &trials);
  start(m);
  trials.clear();
  iterate(m);
  const std::vector<double> expected = {1.0, 0.5 / 0.95, 0.5, 1.0, 0.5};
  ASSERT_EQ(trials.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(trials[i], expected[i], 1e-6);
  EXPECT_EQ(parameter_table.values(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(fit_control.objective, 0.25f);
  EXPECT_EQ(label(), "MARQ.   ");
}

TEST_F(MarquardtTest, ComparisonTieGoesToNewton) {
  // For a straight line the Newton correction is exact, every damped one is worse: the Newton
  // correction is searched once more and kept; the approximation ends in Marquardt mode.
  setup(1, 2, {2.0, 4.0, 6.5});
  fit_control.cntrl(2) = 1.0f;
  TestModel m = straight_line();
  start(m);
  iterate(m);
  EXPECT_NEAR(parameter_table.values(1, 1), -1.0 / 3, 1e-5);   // z = -1/3 + 2.25 x
  EXPECT_NEAR(parameter_table.values(2, 1), 2.25, 1e-5);
  EXPECT_NEAR(fit_control.objective, 1.0 / 24, 1e-6);
  EXPECT_EQ(label(), "MARQ.   ");
  EXPECT_GT(minimiser_state.lambda, 0.0f);
}

TEST_F(MarquardtTest, FailedSearchesEndInMethodFailureAtTheStartValues) {
  // Derivatives of the wrong sign: every correction climbs, every search fails, lambda grows
  // past 10000.  The approximation is accepted at the start values, with their fitted curve.
  setup(1, 1, {1.0, 2.0, 3.0});
  TestModel m;
  m.y = [](int, double x, std::span<const double> p) { return p[0] * x; };
  m.dy = [](int, double x, std::span<const double>, std::span<double> out) { out[0] = -x; };
  parameter_table.values(1, 1) = 0.5f;
  start(m);
  const float f0 = fit_control.objective;   // (0.5^2)(1 + 4 + 9) = 3.5
  EXPECT_FLOAT_EQ(f0, 3.5f);
  iterate(m);
  EXPECT_EQ(fit_control.stop_code, kStopMethodFailure);
  EXPECT_EQ(parameter_table.values(1, 1), 0.5f);
  EXPECT_EQ(fit_control.objective, f0);
  EXPECT_FLOAT_EQ(static_cast<float>(parameter_table.residual_sum(1)), f0);
  for (int j = 1; j <= 3; ++j) EXPECT_FLOAT_EQ(spectrum_points.model(1, j), 0.5f * j);
  EXPECT_EQ(label(), "MARQ.   ");
  EXPECT_GT(minimiser_state.lambda, 10000.0f);
}

struct FloorCase {
  float previous_lambda;
  float final_lambda;
};

TEST_F(MarquardtTest, ZeroGradientRaisesLambdaFromItsFloorToMethodFailure) {
  // y = p at 2 points with counts 1 and 3 and p = 2: the gradient is 0, no correction descends;
  // lambda runs from the floor max(lambda_prev / 2, 1e-4) by tenfold steps past 10000.
  const FloorCase cases[] = {{0.0f, 1e5f}, {1e-5f, 1e5f}, {10.0f, 5e4f}};
  for (const FloorCase& c : cases) {
    setup(1, 1, {1.0, 3.0});
    TestModel m;
    m.y = [](int, double, std::span<const double> p) { return p[0]; };
    m.dy = [](int, double, std::span<const double>, std::span<double> out) { out[0] = 1.0; };
    parameter_table.values(1, 1) = 2.0f;
    start(m);
    minimiser_state.lambda = c.previous_lambda;
    iterate(m);
    EXPECT_EQ(fit_control.stop_code, kStopMethodFailure) << c.previous_lambda;
    EXPECT_NEAR(minimiser_state.lambda, c.final_lambda, 1e-4 * c.final_lambda)
        << c.previous_lambda;
    EXPECT_EQ(parameter_table.values(1, 1), 2.0f);
  }
}

TEST_F(MarquardtTest, OverflowingValuesAndErrorsBecomeBigValue) {
  // y = 1e-40 p: the correction 1e40 takes p beyond the single-precision range, where it is held
  // at big_value; its error sigma sqrt(X) / s ~ 1e40 is written as big_value too, not inf.
  setup(1, 1, {1.0, 1.0, 1.0});
  TestModel m;
  m.y = [](int, double, std::span<const double> p) { return 1e-40 * p[0]; };
  m.dy = [](int, double, std::span<const double>, std::span<double> out) { out[0] = 1e-40; };
  start(m);
  iterate(m);
  EXPECT_EQ(parameter_table.values(1, 1), kBigValue);
  EXPECT_EQ(parameter_table.errors(1, 1), kBigValue);
  EXPECT_LT(fit_control.objective, 3.0f);
}

TEST_F(MarquardtTest, NoFreeParameterEndsInMethodFailure) {
  setup(1, 2, {1.0, 2.0});
  TestModel m = straight_line();
  parameter_table.errors(1, 1) = 0.0f;
  parameter_table.errors(2, 1) = 0.0f;
  start(m);
  iterate(m);
  EXPECT_EQ(fit_control.stop_code, kStopMethodFailure);
  EXPECT_EQ(m.derivative_calls, 0);
}

TEST_F(MarquardtTest, SmallPivotGivesShiftedNewton) {
  // Columns 1 and (1, 1, 1, 1.01) are correlated with 1 - rho^2 ~ 1.9e-5 < tol: one small pivot;
  // lambda := tol and the factor is accepted.  Marquardt mode stays off.
  setup(1, 2, {1.0, 2.0, 3.0, 4.0});
  TestModel m;
  m.y = [](int, double x, std::span<const double> p) {
    return p[0] + p[1] * (x == 4.0 ? 1.01 : 1.0);
  };
  m.dy = [](int, double x, std::span<const double>, std::span<double> out) {
    out[0] = 1.0;
    out[1] = x == 4.0 ? 1.01 : 1.0;
  };
  start(m);
  const float f0 = fit_control.objective;
  iterate(m);
  EXPECT_EQ(label(), "NEWTON M");
  EXPECT_EQ(minimiser_state.lambda, 1e-4f);
  EXPECT_FALSE(minimiser_state.marquardt_on);
  EXPECT_EQ(fit_control.lambda_shown, minimiser_state.step_length);
  EXPECT_LT(fit_control.objective, f0);
}

TEST_F(MarquardtTest, RepeatedSmallPivotIsAcceptedAfterOneShift) {
  // With CNTRL1 = 2 every pivot of a scaled matrix is "small", also after the shift by the
  // tolerance: the second factor is accepted and the approximation ends.
  setup(1, 2, {2.0, 4.0, 6.5});
  fit_control.cntrl(1) = 2.0f;
  TestModel m = straight_line();
  start(m);
  const float f0 = fit_control.objective;
  iterate(m);
  EXPECT_EQ(label(), "NEWTON M");
  EXPECT_EQ(minimiser_state.lambda, 2.0f);
  EXPECT_LT(fit_control.objective, f0);
}

// A linear model whose derivative rows and weights are given per point, so that the normal
// matrix is any symmetric matrix (negative weights make it indefinite).
TestModel rows_model(std::vector<std::vector<double>> rows) {
  TestModel m;
  m.y = [rows](int, double x, std::span<const double> p) {
    const auto& g = rows[static_cast<std::size_t>(x) - 1];
    return p[0] * g[0] + p[1] * g[1];
  };
  m.dy = [rows](int, double x, std::span<const double>, std::span<double> out) {
    const auto& g = rows[static_cast<std::size_t>(x) - 1];
    out[0] = g[0];
    out[1] = g[1];
  };
  return m;
}

TEST_F(MarquardtTest, IndefiniteMatrixIsShiftedAndReported) {
  // Rows (1,0) w 1, (0,1) w 1, (1,1) w 1, (1,-1) w -1: H = [1 2; 2 1], eigenvalues 3 and -1.
  setup(1, 2, {1.0, 0.0, 0.0, 0.0});
  const float weights[] = {1, 1, 1, -1};
  for (int j = 1; j <= 4; ++j) spectrum_points.weight(1, j) = weights[j - 1];
  TestModel m = rows_model({{1, 0}, {0, 1}, {1, 1}, {1, -1}});
  int strips = 0;
  platform::hooks().invalidate_status_strip = [&] { ++strips; };
  run_state.display_state = 0;
  start(m);
  iterate(m);
  EXPECT_GE(strips, 1);
  EXPECT_EQ(run_state.display_state, kDisplaySingularMatrix);
  EXPECT_TRUE(minimiser_state.marquardt_on);
  EXPECT_GE(minimiser_state.lambda, 3.0f);
  EXPECT_EQ(label(), "MARQ.   ");
}

TEST_F(MarquardtTest, FactorizationFailureStopsWithCode12) {
  // Rows (1,0), (0,1), (1,1) w 50, (1,-1) w -50: H = [1 100; 100 1]; no shift below 1000 helps.
  setup(1, 2, {1.0, 0.0, 0.0, 0.0});
  const float weights[] = {1, 1, 50, -50};
  for (int j = 1; j <= 4; ++j) spectrum_points.weight(1, j) = weights[j - 1];
  TestModel m = rows_model({{1, 0}, {0, 1}, {1, 1}, {1, -1}});
  fit_control.qlim = 0;   // defaulted to 100 for the run, put back after the failure
  start(m);
  EXPECT_EQ(fit_control.qlim, 100.0f);
  iterate(m);
  EXPECT_EQ(fit_control.stop_code, kStopFactorizationFailure);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(fit_control.approximation_no, 1);
  EXPECT_EQ(fit_control.qlim, 0.0f);
  EXPECT_EQ(label(), "NEWTON  ");   // no label is formed for this approximation
}

TEST_F(MarquardtTest, BoundCutsTheStepThenStopsTheRun) {
  // True slope 2; p2 bounded to [0, 0.5].  The first search is cut exactly at the bound; in the
  // second the correction points out of the interval from the bound: step limit 0, nothing is
  // evaluated, code 7.
  setup(1, 2, {2.0, 4.0, 6.0, 8.0});
  parameter_table.lower(2, 1) = 0.0f;
  parameter_table.upper(2, 1) = 0.5f;
  TestModel m = straight_line();
  start(m);
  iterate(m);
  EXPECT_EQ(parameter_table.values(2, 1), 0.5f);
  EXPECT_EQ(fit_control.stop_code, 0);
  const int calls = m.value_calls;
  const float p1 = parameter_table.values(1, 1);
  iterate(m);
  EXPECT_EQ(m.value_calls, calls);
  EXPECT_EQ(fit_control.stop_code, kStopBounds);
  EXPECT_EQ(parameter_table.values(1, 1), p1);
  EXPECT_EQ(label(), "NEWTON  ");
  EXPECT_EQ(fit_control.lambda_shown, 0.0f);
}

TEST_F(MarquardtTest, LinkedSlotsCarryTheirSourceAndShareItsDerivatives) {
  // Two spectra y_k = a + b_k x with a shared (slot 1 of spectrum 2 linked to spectrum 1).
  // Closed form: b_k = (XZ_k - a Sx) / Sxx, a (2N - 2 Sx^2 / Sxx) = Z1 + Z2 - Sx (XZ1 + XZ2) / Sxx.
  const std::vector<double> z1 = {3.0, 5.1, 6.9, 9.2}, z2 = {1.2, 1.9, 3.1, 3.9};
  setup(2, 2, z1);
  for (int j = 1; j <= 4; ++j) spectrum_points.measured(2, j) = static_cast<float>(z2[j - 1]);
  parameter_table.series_link(1, 1) = -1;
  parameter_table.series_link(1, 2) = 1;
  // Not equal to its source at the start: the start objective uses it, every trial replaces it,
  // so the first approximation starts from an inconsistent point and the second is exact.
  parameter_table.values(1, 2) = 7.0f;
  TestModel m = straight_line();
  std::atomic<int> checked = 0;
  const auto inner = m.y;
  m.y = [&](int k, double x, std::span<const double> p) {
    if (k == 2 && x == 1.0 && m.value_calls > 8) {   // every trial after the start
      EXPECT_EQ(parameter_table.values(1, 2), parameter_table.values(1, 1));
      EXPECT_EQ(parameter_table.errors(1, 2), parameter_table.errors(1, 1));
      ++checked;
    }
    return inner(k, x, p);
  };
  start(m);
  iterate(m);
  iterate(m);
  EXPECT_GE(checked, 2);
  double sx = 10, sxx = 30, xz1 = 0, xz2 = 0, zs1 = 0, zs2 = 0;
  for (int j = 1; j <= 4; ++j) {
    xz1 += j * z1[j - 1]; xz2 += j * z2[j - 1];
    zs1 += z1[j - 1]; zs2 += z2[j - 1];
  }
  const double a = (zs1 + zs2 - sx * (xz1 + xz2) / sxx) / (8 - 2 * sx * sx / sxx);
  EXPECT_NEAR(parameter_table.values(1, 1), a, 1e-5);
  EXPECT_NEAR(parameter_table.values(2, 1), (xz1 - a * sx) / sxx, 1e-5);
  EXPECT_NEAR(parameter_table.values(2, 2), (xz2 - a * sx) / sxx, 1e-5);
  EXPECT_EQ(parameter_table.values(1, 2), parameter_table.values(1, 1));
  EXPECT_EQ(parameter_table.errors(1, 2), parameter_table.errors(1, 1));
  EXPECT_EQ(parameter_table.approximation(2), 2);
}

}  // namespace
}  // namespace pelmar
