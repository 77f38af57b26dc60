// The minimiser's state for one run, and the operations that reset the fit data, prepare the
// weights, start a run (limits with their defaults, the run clock, the start objective) and put
// the limits back at its end.
#pragma once

#include "fit/model_callbacks.h"

namespace pelmar {

// The limits as they stood before the defaults of a run were applied.
struct SavedStopSettings {
  int alim = 0;
  int nqlim = 0;
  int nrlim = 0;
  int timlim = 0;
  float qlim = 0.0f;
  float rlim = 0.0f;
};

struct MinimiserState {
  int free_count = 0;          // free parameters (error estimate above 0) over the series
  bool newton_accept = true;   // CNTRL2 is 0: a successful Newton correction is accepted at once
  bool marquardt_on = false;   // Marquardt mode of the current approximation
  float lambda = 0.0f;         // the Marquardt parameter, also the diagonal shift
  float step_length = 0.0f;    // the step chosen by the last line search
  float cholesky_tol = 1e-4f;  // CNTRL1, or 1e-4 when that is 0
  SavedStopSettings saved_stop_settings;
  bool clock_was_running = false;
};

extern MinimiserState minimiser_state;

// Resets the fit control, the parameter table and the spectrum points for a new run.
void reset_fit_data();

// Turns the weights read with the data into the weights of the fit: a count of 0 gives weight 0,
// a count above 1 divides the weight by the count, any other count keeps it.
void poisson_weights();

// Saves and defaults the limits, starts the run clock and evaluates the objective at the start
// values.
void init_stop_settings(const ValueCallback& value);

// Prepares the minimiser for the first approximation, runs the stop tests once and reports the
// start.  The derivative callback is not used here.
void start_fit(const ValueCallback& value, const DerivativeCallback& derivatives,
               const ReportCallback& report);

// Puts the saved limits back and stops the run clock unless it ran before the run.
void copy_stop_settings();

}  // namespace pelmar
