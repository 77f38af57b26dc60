// A whole fit of synthetic Lorentzian doublets with a test model: from displaced start values it
// returns to the values that generated the spectra, alone and as a linked series.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/marquardt.h"
#include "fit_test_support.h"

namespace pelmar {
namespace {

// Slots: 1 baseline B, 2 depth A, 3 centre c, 4 half splitting q, 5 width G (full width at half
// maximum).  y = B (1 - A (L(x; c - q) + L(x; c + q))), L(x; p) = h^2 / ((x - p)^2 + h^2), h = G/2.
double doublet(double x, std::span<const double> b) {
  const double h = b[4] / 2;
  const double d1 = x - (b[2] - b[3]), d2 = x - (b[2] + b[3]);
  return b[0] * (1 - b[1] * (h * h / (d1 * d1 + h * h) + h * h / (d2 * d2 + h * h)));
}

void doublet_derivatives(double x, std::span<const double> b, std::span<double> out) {
  const double h = b[4] / 2;
  const double d1 = x - (b[2] - b[3]), d2 = x - (b[2] + b[3]);
  const double n1 = d1 * d1 + h * h, n2 = d2 * d2 + h * h;
  const double l1 = h * h / n1, l2 = h * h / n2;
  // dL/dp = 2 h^2 d / n^2 (p the line position), dL/dh = 2 h d^2 / n^2.
  const double dl1_dp = 2 * h * h * d1 / (n1 * n1), dl2_dp = 2 * h * h * d2 / (n2 * n2);
  const double dl_dh = 2 * h * d1 * d1 / (n1 * n1) + 2 * h * d2 * d2 / (n2 * n2);
  out[0] = 1 - b[1] * (l1 + l2);
  out[1] = -b[0] * (l1 + l2);
  out[2] = -b[0] * b[1] * (dl1_dp + dl2_dp);
  out[3] = -b[0] * b[1] * (-dl1_dp + dl2_dp);
  out[4] = -b[0] * b[1] * dl_dh / 2;
}

class DoubletFit : public ::testing::Test {
 protected:
  // Fills spectrum k from the generating values and sets the start values.
  void spectrum(int k, const std::vector<double>& truth, const std::vector<double>& start) {
    for (int j = 1; j <= kPoints; ++j) {
      const double x = -4.0 + 8.0 * (j - 1) / (kPoints - 1);
      spectrum_points.x(k, j) = static_cast<float>(x);
      spectrum_points.measured(k, j) = static_cast<float>(doublet(x, truth));
    }
    for (int i = 1; i <= 5; ++i) {
      parameter_table.values(i, k) = static_cast<float>(start[i - 1]);
      parameter_table.errors(i, k) = 1.0f;
    }
    parameter_table.first_approximation(k) = 0;
  }

  int run() {
    TestModel m;
    m.y = [](int, double x, std::span<const double> p) { return doublet(x, p); };
    m.dy = [](int, double x, std::span<const double> p, std::span<double> out) {
      doublet_derivatives(x, p, out);
    };
    poisson_weights();
    fit_control.timlim = -1;
    start_fit(m.value(), m.derivatives(), nullptr);
    while (fit_control.stop_code == 0) fit_iteration(m.value(), m.derivatives(), nullptr);
    return fit_control.stop_code;
  }

  using TestModel = fit_testing::TestModel;
  static constexpr int kPoints = 512;
};

TEST_F(DoubletFit, SingleSpectrumReturnsToItsGeneratingValues) {
  fit_testing::reset_fit_state(1, 5, kPoints);
  const std::vector<double> truth = {1e5, 0.12, 0.35, 0.42, 0.28};
  spectrum(1, truth, {0.98e5, 0.08, 0.25, 0.5, 0.35});
  const int code = run();
  EXPECT_TRUE(code == kStopRTest || code == kStopQTest) << code;
  for (int i = 1; i <= 5; ++i)
    EXPECT_NEAR(parameter_table.values(i, 1), truth[i - 1], 2e-5 * truth[i - 1]) << i;
  EXPECT_LT(fit_control.approximation_no, 20);
}

TEST_F(DoubletFit, SeriesWithALinkedCentreReturnsToItsGeneratingValues) {
  fit_testing::reset_fit_state(2, 5, kPoints);
  const std::vector<double> truth1 = {1e5, 0.12, 0.35, 0.42, 0.28};
  const std::vector<double> truth2 = {2e5, 0.07, 0.35, 0.61, 0.31};
  spectrum(1, truth1, {0.98e5, 0.08, 0.25, 0.5, 0.35});
  spectrum(2, truth2, {1.97e5, 0.09, 0.25, 0.5, 0.25});
  parameter_table.series_link(3, 1) = -1;
  parameter_table.series_link(3, 2) = 1;
  const int code = run();
  EXPECT_TRUE(code == kStopRTest || code == kStopQTest) << code;
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(parameter_table.values(i, 1), truth1[i - 1], 2e-5 * truth1[i - 1]) << i;
    EXPECT_NEAR(parameter_table.values(i, 2), truth2[i - 1], 2e-5 * truth2[i - 1]) << i;
  }
  EXPECT_EQ(parameter_table.values(3, 2), parameter_table.values(3, 1));
  EXPECT_EQ(parameter_table.errors(3, 2), parameter_table.errors(3, 1));
  EXPECT_LT(fit_control.approximation_no, 20);
}

}  // namespace
}  // namespace pelmar
