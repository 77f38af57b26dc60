// What a caller of the line sums and the source transform asks for: the parameter slot whose
// derivative is wanted (0 for the value), the part (real or imaginary) and a refresh flag that
// makes the callee rebuild its records from the parameter values first.
#pragma once

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "numerics/line_shapes.h"

namespace pelmar {

struct LineRequest {
  int slot = 0;          // 0 value, i >= 1 derivative by parameter slot i
  int part = kRealPart;
  int refresh = 0;       // not 0: rebuild from the parameter values, then cleared by the callee
};

// Parameter values of the spectrum being evaluated, indexed by slot.
using ParameterValues = Array1<float, kMaxSlots>;

}  // namespace pelmar
