/*
 * Resets the fit control, the parameter table and the task's spectrum points for a new task, turns
 * measured counts into fit weights, and brackets one minimiser run. init_stop_settings copies the
 * limits as given into minimiser_state, replaces each zero limit by its default, starts the run
 * clock if it is not running and evaluates the start objective. start_fit calls it, then counts
 * the free parameters and sets the minimiser's tolerance and acceptance mode from CNTRL.
 * copy_stop_settings must come after a run, since it reads what init_stop_settings saved.
 */
#include "fit/fit_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "fit/objective.h"
#include "common/parameter_table.h"
#include "fit/stop_tests.h"

namespace pelmar {

MinimiserState minimiser_state;

namespace {

constexpr float kDefaultCholeskyTol = 1e-4f;
constexpr float kDefaultQlim = 100.0f;
constexpr float kDefaultRlim = 100000.0f;
constexpr int kDefaultNlim = 2;
constexpr int kDefaultTimlim = 1000;
constexpr int kDefaultAlimMargin = 50;

}  // namespace

void reset_fit_data() {
  FitControl& fc = fit_control;
  fc.big_value = kBigValue;
  fc.param_count = kMaxSlots;
  fc.point_count = kMaxPoints;
  fc.stop_code = kStopNone;
  fc.a0 = 0;
  fc.approximation_no = 0;
  fc.alim = 0;
  fc.objective = 0.0f;
  fc.dlim = 0.0f;
  fc.q_value = 0.0f;
  fc.qlim = 0.0f;
  fc.r_value = 0.0f;
  fc.rlim = 0.0f;
  fc.q_count = 0;
  fc.nqlim = 0;
  fc.r_count = 0;
  fc.nrlim = 0;
  fc.elapsed_s = 0;
  fc.timlim = 0;
  fc.lambda_shown = 0.0f;
  fc.q_limiting_param = 0;
  fc.cntrl.fill(0.0f);
  fc.clock_state = -100000;
  fc.method_label = "";
  fc.option = "";
  fc.fit_title = " NO NAME";

  ParameterTable& t = parameter_table;
  for (int k = 1; k <= fit_control.series(); ++k) {
    for (int i = 1; i <= kMaxSlots; ++i) {
      t.values(i, k) = 0.0f;
      t.errors(i, k) = 1.0f;
      t.lower(i, k) = 0.0f;
      t.upper(i, k) = 0.0f;
    }
  }
  for (int i = 1; i <= kMaxSlots; ++i) {
    char name[16];
    // Each name is the slot number right-aligned in four columns plus four blanks, e.g. slot 7
    // gives "   7    ".
    std::snprintf(name, sizeof name, "%4d    ", i);
    t.names(i) = name;
  }
  t.residual_sum.fill(0.0);

  // Only the task's spectra: a capacity-sized clear of all of them would touch about half a
  // megabyte for a one-spectrum task.
  SpectrumPoints& sp = spectrum_points;
  for (int k = 1; k <= fit_control.series(); ++k) {
    for (int j = 1; j <= kMaxPoints; ++j) {
      // x defaults to the point index, so point 3 sits at x = 3 until data are read.
      sp.x(k, j) = static_cast<float>(j);
      sp.model(k, j) = 0.0f;
      sp.measured(k, j) = 0.0f;
      sp.weight(k, j) = 1.0f;
    }
  }
  spectrum_column_titles(1) = "   X    ";
  spectrum_column_titles(2) = "  Y(FIT)";
  spectrum_column_titles(3) = "Z(EXPER)";
  spectrum_column_titles(4) = "Z-Y(DIF)";
  spectrum_column_titles(5) = "  WEIGHT";
}

// Only the first points() points of each spectrum are touched; e.g. a count of 4 with weight 1
// becomes 0.25, while a count of 0.5 or a negative count keeps its weight.
void poisson_weights() {
  const int n = fit_control.points();
  SpectrumPoints& sp = spectrum_points;
  for (int k = 1; k <= fit_control.series(); ++k) {
    for (int j = 1; j <= n; ++j) {
      const float z = sp.measured(k, j);
      if (z == 0.0f)
        sp.weight(k, j) = 0.0f;
      else if (z > 1.0f)
        sp.weight(k, j) = sp.weight(k, j) / z;
    }
  }
}

void init_stop_settings(const ValueCallback& value) {
  FitControl& fc = fit_control;
  MinimiserState& ms = minimiser_state;
  // The limits are saved before defaulting, so copy_stop_settings restores any zero and the next
  // run defaults it again.
  ms.saved_stop_settings = {fc.alim, fc.nqlim, fc.nrlim, fc.timlim, fc.qlim, fc.rlim};
  // A negative clock_state means the clock is not running; only a clock started here is stopped
  // again by copy_stop_settings.
  if (fc.clock_state < 0) {
    clock_value(kClockStart);
    fc.clock_state = 0;
    ms.clock_was_running = false;
  } else {
    ms.clock_was_running = true;
  }
  const int nspec = fit_control.series();
  if (fc.alim == 0) {
    // With first approximations 3 and 10, alim becomes 60; with no spectra the run's a0 is used
    // instead.
    int largest = nspec >= 1 ? parameter_table.first_approximation(1) : fc.a0;
    for (int k = 2; k <= nspec; ++k)
      largest = std::max(largest, parameter_table.first_approximation(k));
    fc.alim = kDefaultAlimMargin + largest;
  }
  if (fc.qlim == 0.0f) fc.qlim = kDefaultQlim;
  if (fc.rlim == 0.0f) fc.rlim = kDefaultRlim;
  if (fc.nqlim == 0) fc.nqlim = kDefaultNlim;
  if (fc.nrlim == 0) fc.nrlim = kDefaultNlim;
  if (fc.timlim == 0) fc.timlim = kDefaultTimlim;
  fc.approximation_no = fc.a0;
  // Every spectrum restarts its approximation counter at its own first approximation.
  for (int k = 1; k <= nspec; ++k)
    parameter_table.approximation(k) = parameter_table.first_approximation(k);
  fc.r_value = 0.0f;
  fc.q_value = 0.0f;
  fc.q_count = 0;
  fc.r_count = 0;
  fc.stop_code = kStopNone;
  fc.lambda_shown = 0.0f;
  // The objective is taken only after the counters and stop code are cleared, so the stop tests
  // start from the values at the start parameters.
  fc.objective = objective_function(value);
}

void start_fit(const ValueCallback& value, const DerivativeCallback& /*derivatives*/,
               const ReportCallback& report) {
  FitControl& fc = fit_control;
  MinimiserState& ms = minimiser_state;
  init_stop_settings(value);
  const int npar = fc.params();
  // Free parameters are counted per spectrum, so a slot free in three spectra counts three times.
  ms.free_count = 0;
  for (int k = 1; k <= fit_control.series(); ++k)
    for (int i = 1; i <= npar; ++i)
      if (moved_by_fit(parameter_table.errors(i, k), parameter_table.lower(i, k),
                       parameter_table.upper(i, k)))
        ++ms.free_count;
  ms.marquardt_on = false;
  ms.lambda = 0.0f;
  ms.step_length = 0.0f;
  // A tolerance is a magnitude; a negative CNTRL1 counts by its size.
  ms.cholesky_tol = fc.cntrl(1) != 0.0f ? std::fabs(fc.cntrl(1)) : kDefaultCholeskyTol;
  // Newton corrections are accepted at once only when CNTRL2 is exactly 0.
  ms.newton_accept = fc.cntrl(2) == 0.0f;
  check_stop();
  fc.method_label = "NEWTON  ";
  if (report) report();
}

void copy_stop_settings() {
  FitControl& fc = fit_control;
  const MinimiserState& ms = minimiser_state;
  fc.alim = ms.saved_stop_settings.alim;
  fc.nqlim = ms.saved_stop_settings.nqlim;
  fc.nrlim = ms.saved_stop_settings.nrlim;
  fc.timlim = ms.saved_stop_settings.timlim;
  fc.qlim = ms.saved_stop_settings.qlim;
  fc.rlim = ms.saved_stop_settings.rlim;
  if (!ms.clock_was_running) fc.clock_state = -100000;
}

}  // namespace pelmar
