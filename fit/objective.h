// The objective of the fit: the weighted sum of squares over all spectra of the series, and the
// test that every free parameter lies within its active bounds.
#pragma once

#include "fit/model_callbacks.h"

namespace pelmar {

// True when every free parameter (error estimate above 0) with an active bound (lower < upper)
// lies within [lower, upper] in the parameter table.
bool params_within_bounds();

// Evaluates the model at every point of every spectrum, stores the fitted values and the residual
// sum of each spectrum, and returns the weighted sum of squares; big_value when a free parameter
// lies outside its active bounds (nothing is evaluated then).
float objective_function(const ValueCallback& value);

}  // namespace pelmar
