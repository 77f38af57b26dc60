// The line search of the minimiser over its packed parameters: the trial points are written into
// the parameter table (series links kept) and the model is evaluated there.
#pragma once

#include <span>

#include "fit/minimiser_work.h"
#include "fit/model_callbacks.h"
#include "numerics/line_search.h"

namespace pelmar {

// Searches along delta from the start values work.p0 (objective f0 there), as the line search of
// numerics/line_search.h, over the free parameters of work that follow no link.  work.p ends at
// the point kept and the objective of the fit control is the objective there; on failure the
// start values are written back, the model is evaluated there again and the objective is f0.
LineSearchResult bounded_line_search(const ValueCallback& value, MinimiserWork& work,
                                     std::span<const double> delta, float f0, double slope,
                                     float initial_step, int backtracks);

}  // namespace pelmar
