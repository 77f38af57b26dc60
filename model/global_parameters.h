// The parameters of a model that are not component parameters: the background coefficients at
// the start of the parameter list, and the width-correction parameter SCORR and the source
// parameters SRCS, SRCWG and SRCWL at its end.
#pragma once

#include <span>

#include "common/fixed_array.h"
#include "common/parameter_table.h"

namespace pelmar {

// Parameters of each background shape 1..8.
inline constexpr int kBackgroundParamCounts[8] = {1, 3, 2, 2, 2, 4, 4, 2};
inline constexpr int kMaxBackgroundShape = 8;

struct BackgroundCheck {
  bool too_few_parameters = false;   // diagnostic 36 was issued: the compilation stops
  int mode = 1;                      // 1 RELATIVE, 2 ABSOLUTE
  int shape = 1;
  int param_count = 0;               // 0 when the first name is not a background name
};

// Checks the names B1R<shape> or B1A<shape>, B2, B3, ... of the first parameters (diagnostics 33,
// 34 and 36 in scanner form).  `names` holds the parameters of the file in order.
BackgroundCheck check_background_parameters(std::span<const ParameterName> names);

// The slot of SCORR: the last parameter, or the last before the three source parameters when
// the model has the transmission integral; 0 when that parameter is not SCORR.
int width_correction_slot(std::span<const ParameterName> names, int transmission_mode);

// Checks that the last three parameters are SRCS, SRCWG and SRCWL in any order and enters their
// slots in source_param (1 SRCS, 2 SRCWG, 3 SRCWL); any other or repeated name gives diagnostic
// 35 and is entered as SRCS.  Too few parameters besides the background give diagnostic 36 and
// the result false (the compilation stops).
bool check_source_parameters(std::span<const ParameterName> names, int background_param_count,
                             Array1<int, 3>& source_param);

}  // namespace pelmar
