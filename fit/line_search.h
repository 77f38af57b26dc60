// The line search along a correction of the minimiser, limited by the active parameter bounds.
#pragma once

#include <span>

#include "fit/minimiser_work.h"
#include "fit/model_callbacks.h"

namespace pelmar {

struct LineSearchResult {
  float step = 0.0f;          // the step kept (0 when the search failed or evaluated nothing)
  float step_limit = 0.0f;    // the largest step that keeps the bounded free parameters inside
  int result = 0;             // 0 success, 1 failure (no trial lowered the objective)
  bool evaluated = false;     // a trial point was evaluated
};

// Searches along delta from the start values work.p0 (objective f0 there).  slope is the
// derivative of the objective along delta at step 0, initial_step the first step tried (cut to
// the step limit), backtracks the number of shorter steps allowed when the first trial gives no
// decrease.  Trial points are written into the parameter table (series links kept) and
// evaluated; the objective of the fit control is left at the point kept.  A step limit of 0
// returns at once as a success without evaluating anything.  On failure the start values are
// written back, the model is evaluated there again and the objective is set to f0.
LineSearchResult bounded_line_search(const ValueCallback& value, MinimiserWork& work,
                                     std::span<const double> delta, float f0, double slope,
                                     float initial_step, int backtracks);

}  // namespace pelmar
