// The discrete lines of the compiled model: their records rebuilt from the model byte code and
// the parameter values, and the sum of their Lorentzian lines at one x with its derivatives by
// the parameter slots.
#pragma once

#include "fit/line_request.h"

namespace pelmar {

// The sum of all discrete lines at x (request.slot 0) or its derivative by parameter slot
// request.slot.  A set refresh flag rebuilds every discrete line's record from `params` first
// and is cleared.  The value sum and the lines' derivatives at the last x are kept: a call at the
// same x without refresh evaluates no line shape.
// With a period not 0 every line is repeated with that period, as on a grid that stands for one
// period of a periodic spectrum.
double generated_lines_sum(LineRequest& request, const ParameterValues& params, float x, double period = 0.0);

}  // namespace pelmar
