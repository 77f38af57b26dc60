// The stop tests of a fit: the run clock, the convergence criteria Q and R of an approximation,
// and the tests on R, Q, the objective, the approximation number and the time, in that order.
#pragma once

#include <cstdint>
#include <span>

namespace pelmar {

// Clock modes.
inline constexpr int kClockStart = -3;     // remember the start of the run clock, return 0
inline constexpr int kClockElapsed = -1;   // whole seconds since the start, halves rounded up

// The run clock.  It is monotonic, so a run over midnight or a change of the system time does
// not disturb the time limit.  Other modes return 0.
int clock_value(int mode);

// Replaces the millisecond source of the run clock (nullptr: the monotonic system clock), so
// that tests can set the time.
using MillisecondSource = std::int64_t (*)();
void set_run_clock_source(MillisecondSource source);

// Computes Q and R after an approximation: errors are the packed error estimates (free when above
// 0), delta the correction of the approximation, f0 the objective at its start; the objective of
// the fit control is the objective now.
void update_q_r(std::span<const float> errors, std::span<const double> delta, float f0);

// Updates the elapsed time and applies the stop tests; the first test that fires sets the stop
// code.  A stop code already set is kept.
void check_stop();

}  // namespace pelmar
