// The line shapes of the compiled model: the Lorentzian lines of its line records, with the width
// correction of the model description about the middle of the spectrum, and the transform of the
// source line whose parameters sit at the source slots of the model description.
#pragma once

#include "common/compiled_model.h"
#include "fit/line_request.h"
#include "numerics/line_shapes.h"

namespace pelmar {

// The Lorentzian line of a line record (entries: 1 G0, 2 A, 3 x0, 5 c) and the width correction
// the model description switches on.
LorentzianRecord lorentzian_record(const LineRecord& line);
WidthCorrection model_width_correction();

// The line shapes of numerics/line_shapes.h for a line record under the model's width correction.
double lorentzian_line(int mode, const LineRecord& line, float x);
// A period not 0 repeats the line with it (periodic_lorentzian_line_modes).
LorentzianModes lorentzian_line_modes(const LineRecord& line, float x, bool derivatives = true, double period = 0.0);
double lorentzian_ft_variable_width(int mode, int part, const LineRecord& line, float t);

// Transform of the source line.  request.slot 0 asks for the value, the slot of SRCS, SRCWG or
// SRCWL for the derivative by it, any other slot gives 0.  A set refresh flag takes the three
// values from `params` at their slots first; they are kept until the next refresh.
double voigt_ft(LineRequest& request, const ParameterValues& params, float t);

}  // namespace pelmar
