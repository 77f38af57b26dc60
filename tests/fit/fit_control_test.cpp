// Resetting the fit data, the weights of the fit, and the start and end of a run's stop
// settings.
#include "fit/fit_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "fit_test_support.h"

namespace pelmar {
namespace {

using fit_testing::fake_ms;

// Two spectra, three parameters and four points per spectrum, as the 2 × 4 calls counted below
// show.
class FitControlTest : public ::testing::Test {
 protected:
  void SetUp() override { fit_testing::reset_fit_state(2, 3, 4); }
};

TEST_F(FitControlTest, ResetFitDataSetsTheStartState) {
  parameter_table.series_link(5, 2) = -1;
  parameter_table.first_approximation(2) = 17;
  parameter_table.values(1, 3) = 42.0f;   // beyond the series: not touched
  fit_control.q_value = 3.0f;
  fit_control.cntrl(2) = 1.0f;
  fit_control.method_label = "MARQ.   ";
  spectrum_points.weight(2, 2048) = 7.0f;
  spectrum_points.weight(3, 1) = 7.0f;   // beyond the series: not touched
  reset_fit_data();
  const FitControl& fc = fit_control;
  // Reset widens the counts to 205 parameters and 2048 points whatever the fixture set, and keeps
  // the spectrum count.
  EXPECT_EQ(fc.param_count, 205);
  EXPECT_EQ(fc.point_count, 2048);
  EXPECT_EQ(fc.spectrum_count, 2);
  EXPECT_EQ(fc.q_value, 0.0f);
  EXPECT_EQ(fc.cntrl(2), 0.0f);
  EXPECT_EQ(fc.clock_state, -100000);
  // Labels are padded with blanks to their full width, eight characters for the method.
  EXPECT_EQ(std::string(fc.method_label.view()), "        ");
  EXPECT_EQ(std::string(fc.fit_title.view()), " NO NAME" + std::string(56, ' '));
  EXPECT_EQ(fc.big_value, kBigValue);
  // A default name is the slot number right-aligned in four characters, followed by four blanks.
  EXPECT_EQ(std::string(parameter_table.names(1).view()), "   1    ");
  EXPECT_EQ(std::string(parameter_table.names(205).view()), " 205    ");
  EXPECT_EQ(parameter_table.errors(205, 2), 1.0f);
  EXPECT_EQ(parameter_table.values(1, 3), 42.0f);
  // The series links and the first approximations survive the reset.
  EXPECT_EQ(parameter_table.series_link(5, 2), -1);
  EXPECT_EQ(parameter_table.first_approximation(2), 17);
  // Each x becomes its point index.
  EXPECT_EQ(spectrum_points.x(2, 2048), 2048.0f);
  EXPECT_EQ(spectrum_points.weight(2, 2048), 1.0f);
  EXPECT_EQ(spectrum_points.weight(3, 1), 7.0f);
  EXPECT_EQ(std::string(spectrum_column_titles(2).view()), "  Y(FIT)");
  EXPECT_EQ(std::string(spectrum_column_titles(5).view()), "  WEIGHT");
}

TEST_F(FitControlTest, PoissonWeightsDivideByCountsAboveOne) {
  // count -> weight from a read weight of 2: 0 -> 0, 4 -> 0.5, 1 -> 2, 0.5 -> 2, -3 -> 2.
  const float counts[] = {0.0f, 4.0f, 1.0f, 0.5f};
  for (int j = 1; j <= 4; ++j) {
    spectrum_points.measured(1, j) = counts[j - 1];
    spectrum_points.weight(1, j) = 2.0f;
  }
  spectrum_points.measured(2, 1) = -3.0f;
  spectrum_points.weight(2, 1) = 2.0f;
  spectrum_points.measured(2, 5) = 4.0f;   // beyond the point count
  spectrum_points.weight(2, 5) = 2.0f;
  poisson_weights();
  EXPECT_EQ(spectrum_points.weight(1, 1), 0.0f);
  EXPECT_EQ(spectrum_points.weight(1, 2), 0.5f);
  EXPECT_EQ(spectrum_points.weight(1, 3), 2.0f);
  EXPECT_EQ(spectrum_points.weight(1, 4), 2.0f);
  EXPECT_EQ(spectrum_points.weight(2, 1), 2.0f);
  EXPECT_EQ(spectrum_points.weight(2, 5), 2.0f);
}

TEST_F(FitControlTest, InitStopSettingsDefaultsOnlyZeroLimits) {
  FitControl& fc = fit_control;
  parameter_table.first_approximation(1) = 7;
  parameter_table.first_approximation(2) = 12;
  fc.a0 = 7;
  fc.qlim = 0; fc.rlim = -1; fc.nqlim = 0; fc.nrlim = 5; fc.timlim = 0; fc.alim = 0;
  fc.q_count = 3; fc.stop_code = 6;
  std::atomic<int> calls = 0;
  // The model callback runs once per data point of every spectrum, which the counter checks.
  init_stop_settings([&](int, int, const PointX&, int) {
    ++calls;
    return 0.0f;
  });
  EXPECT_EQ(fc.alim, 62);           // 50 + the largest first approximation of the series
  EXPECT_EQ(fc.qlim, 100.0f);
  EXPECT_EQ(fc.rlim, -1.0f);        // negative: kept, test off
  EXPECT_EQ(fc.nqlim, 2);
  EXPECT_EQ(fc.nrlim, 5);
  EXPECT_EQ(fc.timlim, 1000);
  EXPECT_EQ(fc.approximation_no, 7);
  EXPECT_EQ(parameter_table.approximation(2), 12);
  EXPECT_EQ(fc.q_count, 0);
  EXPECT_EQ(fc.stop_code, 0);
  EXPECT_EQ(calls, 8);              // 2 spectra x 4 points
  EXPECT_EQ(fc.clock_state, 0);
  // The saved block keeps the limits as they were before any default was filled in, which is what
  // copy_stop_settings restores.
  const SavedStopSettings& saved = minimiser_state.saved_stop_settings;
  EXPECT_EQ(saved.alim, 0);
  EXPECT_EQ(saved.rlim, -1.0f);
  EXPECT_EQ(saved.nrlim, 5);

  // Restores the saved limits; because this run started the clock, the clock is stopped again.
  copy_stop_settings();
  EXPECT_EQ(fc.alim, 0);
  EXPECT_EQ(fc.qlim, 0.0f);
  EXPECT_EQ(fc.nqlim, 0);
  EXPECT_EQ(fc.timlim, 0);
  EXPECT_EQ(fc.clock_state, -100000);   // the run started the clock: stopped again
}

TEST_F(FitControlTest, ClockAlreadyRunningKeepsItsStart) {
  FitControl& fc = fit_control;
  const auto value = [](int, int, const PointX&, int) { return 0.0f; };
  fake_ms = 1000;
  init_stop_settings(value);
  fake_ms = 5000;
  init_stop_settings(value);   // clock_state is 0: the clock keeps its start at 1000 ms
  EXPECT_TRUE(minimiser_state.clock_was_running);
  fake_ms = 7400;
  check_stop();
  // The elapsed time counts from the first start at 1000 ms to 7400 ms, 6.4 s, reported as 6.
  EXPECT_EQ(fc.elapsed_s, 6);
  copy_stop_settings();
  // The clock was already running before the second start, so ending the run leaves it running.
  EXPECT_EQ(fc.clock_state, 0);
}

TEST_F(FitControlTest, StartFitPreparesTheMinimiserAndReports) {
  FitControl& fc = fit_control;
  parameter_table.errors(2, 1) = 0.0f;   // fixed
  parameter_table.errors(3, 2) = -1.0f;  // not free either
  fc.cntrl(1) = 0.01f;
  fc.cntrl(2) = 1.0f;
  minimiser_state.lambda = 5.0f;
  minimiser_state.marquardt_on = true;
  int reports = 0;
  // The report callback runs once, while the method label reads NEWTON.
  start_fit([](int, int, const PointX&, int) { return 1.0f; }, nullptr, [&] {
    ++reports;
    EXPECT_EQ(std::string(fit_control.method_label.view()), "NEWTON  ");
  });
  EXPECT_EQ(reports, 1);
  // Of the 2 × 3 table entries, two are not free, one with error 0 and one with error −1, leaving
  // 4.
  EXPECT_EQ(minimiser_state.free_count, 4);
  // With cntrl(1) set the tolerance follows it; the next test leaves it unset and gets 1e-4.
  EXPECT_FLOAT_EQ(minimiser_state.cholesky_tol, 0.01f);
  EXPECT_FALSE(minimiser_state.newton_accept);
  // The run starts with Marquardt off and lambda reset to 0.
  EXPECT_FALSE(minimiser_state.marquardt_on);
  EXPECT_EQ(minimiser_state.lambda, 0.0f);
  EXPECT_EQ(fc.stop_code, 0);
}

TEST_F(FitControlTest, StartFitStopsWhenTheLimitIsUsedUp) {
  // ALIM at the approximation number of the start: code 4 before any approximation.
  FitControl& fc = fit_control;
  fc.a0 = 20;
  parameter_table.first_approximation(1) = 20;
  parameter_table.first_approximation(2) = 20;
  fc.alim = 20;
  start_fit([](int, int, const PointX&, int) { return 1.0f; }, nullptr, nullptr);
  // The stop code is set by start_fit itself, before any approximation.
  EXPECT_EQ(fc.stop_code, kStopApproximations);
  EXPECT_FLOAT_EQ(minimiser_state.cholesky_tol, 1e-4f);
  EXPECT_TRUE(minimiser_state.newton_accept);
}

TEST_F(FitControlTest, StartOutsideABoundGivesBigObjective) {
  parameter_table.values(1, 2) = 5.0f;
  parameter_table.lower(1, 2) = 0.0f;
  parameter_table.upper(1, 2) = 4.0f;
  std::atomic<int> calls = 0;
  init_stop_settings([&](int, int, const PointX&, int) {
    ++calls;
    return 0.0f;
  });
  // A free parameter outside its bounds gives the big value, and the model is never called.
  EXPECT_EQ(fit_control.objective, kBigValue);
  EXPECT_EQ(calls, 0);
  // A fixed parameter outside its bounds does not count; nor does one that equal bounds hold.
  parameter_table.errors(1, 2) = 0.0f;
  parameter_table.values(2, 1) = 9.0f;
  parameter_table.lower(2, 1) = 3.0f;
  parameter_table.upper(2, 1) = 3.0f;
  init_stop_settings([&](int, int, const PointX&, int) {
    ++calls;
    return 1.0f;
  });
  // All 2 × 4 points are evaluated once no free parameter lies out of bounds.
  EXPECT_EQ(calls, 8);
  EXPECT_EQ(fit_control.objective, 8.0f);   // (0 - 1)^2 at 8 points of weight 1
}

}  // namespace
}  // namespace pelmar
