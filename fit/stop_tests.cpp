/*
 * Keeps the run clock and the stop tests of a fit. kClockStart records a start time, taken from a
 * test source when one is set, and kClockElapsed measures from it. update_q_r derives Q and R from
 * an approximation's correction and objectives. check_stop then compares Q, R, the objective, the
 * approximation number and the elapsed time against the limits of the fit control, counting
 * consecutive hits for Q and R.
 */
#include "fit/stop_tests.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

#include "common/fit_control.h"
#include "fit/single_precision.h"

namespace pelmar {

namespace {

std::int64_t steady_milliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

MillisecondSource g_source = nullptr;
std::int64_t g_start_ms = 0;

std::int64_t now_ms() { return g_source ? g_source() : steady_milliseconds(); }

}  // namespace

void set_run_clock_source(MillisecondSource source) { g_source = source; }

int clock_value(int mode) {
  if (mode == kClockStart) {
    g_start_ms = now_ms();
    return 0;
  }
  if (mode == kClockElapsed) {
    const std::int64_t ms = now_ms() - g_start_ms;
    // Rounds to the nearest second with halves going upward on both sides: 1500 ms gives 2 and
    // -1500 ms gives -1.
    const std::int64_t s = ms >= 0 ? (ms + 500) / 1000 : -((-ms + 499) / 1000);
    return static_cast<int>(s);
  }
  return 0;
}

void update_q_r(std::span<const float> errors, std::span<const double> delta, float f0) {
  FitControl& fc = fit_control;
  if (fc.qlim >= 0.0f) {
    double q = kBigValue;
    int index = 0;
    const std::size_t n = std::min(errors.size(), delta.size());
    for (std::size_t m = 0; m < n; ++m) {
      if (!(errors[m] > 0.0f) || delta[m] == 0.0) continue;
      const double e = errors[m];
      const double d = std::fabs(delta[m]);
      // |error / delta| < q, tested without forming a quotient that could overflow.
      if (d >= 1.0 ? e / d < q : e < q * d) {
        q = e / d;
        // The index is stored negated as -(m + 1), so the first packed parameter is -1; 0 means no
        // parameter limited Q.
        index = -static_cast<int>(m + 1);
      }
    }
    fc.q_value = static_cast<float>(q);
    fc.q_limiting_param = index;
  } else {
    fc.q_limiting_param = 0;
  }
  if (fc.rlim > 0.0f) {
    const double f = fc.objective;
    // R compares the new objective with its drop: f0 10 and objective 8 give 8 / 2 = 4; no drop
    // gives the big value.
    fc.r_value = std::isgreater(f0, fc.objective)
                     ? to_single(std::fabs(f / (static_cast<double>(f0) - f)))
                     : kBigValue;
  } else {
    fc.r_value = 0.0f;
  }
}

void check_stop() {
  FitControl& fc = fit_control;
  fc.elapsed_s = clock_value(kClockElapsed);
  if (fc.stop_code != kStopNone) return;
  // Only consecutive hits count: one miss resets the counter, so nrlim approximations in a row
  // must reach rlim.
  if (fc.rlim >= 0.0f && fc.nrlim >= 0) {
    if (fc.r_value >= fc.rlim) {
      ++fc.r_count;
      if (fc.r_count >= fc.nrlim) {
        fc.stop_code = kStopRTest;
        return;
      }
    } else {
      fc.r_count = 0;
    }
  }
  if (fc.qlim >= 0.0f && fc.nqlim >= 0) {
    if (fc.q_value >= fc.qlim) {
      ++fc.q_count;
      if (fc.q_count >= fc.nqlim) {
        fc.stop_code = kStopQTest;
        return;
      }
    } else {
      fc.q_count = 0;
    }
  }
  // An objective that is not a number never fires this test.
  if (std::isgreaterequal(fc.dlim, fc.objective)) {
    fc.stop_code = kStopObjective;
    return;
  }
  if (fc.alim >= 0 && fc.approximation_no >= fc.alim) {
    fc.stop_code = kStopApproximations;
    return;
  }
  if (fc.timlim >= 0 && fc.elapsed_s >= fc.timlim) fc.stop_code = kStopTimeLimit;
}

}  // namespace pelmar
