// Interim stand-in for the shared parameter table until the parameter-file reader provides it:
// per slot (1..205) and spectrum (1..16) value, error estimate, bounds and series link; the names;
// per spectrum the first and current approximation numbers and the residual sum.
#pragma once

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/text_field.h"

namespace pelmar {

using ParameterName = BlankText<kParameterNameLength>;

struct ParameterTable {
  Array2<float, kMaxSlots, kMaxSpectra> value;
  Array2<float, kMaxSlots, kMaxSpectra> error;
  Array2<float, kMaxSlots, kMaxSpectra> lower;
  Array2<float, kMaxSlots, kMaxSpectra> upper;
  Array2<int, kMaxSlots, kMaxSpectra> series_link;
  Array1<ParameterName, kMaxSlots> names;
  Array1<int, kMaxSpectra> first_approximation;
  Array1<int, kMaxSpectra> approximation;
  Array1<float, kMaxSpectra> residual_sum;
};

extern ParameterTable parameter_table;

}  // namespace pelmar
