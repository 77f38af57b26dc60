// The work record of the derivations of the results: the area of every compiled line and of every
// component kind, each with its derivatives by the parameter slots.
#pragma once

#include "common/capacities.h"
#include "common/compiled_model.h"
#include "common/fixed_array.h"
#include "common/model_records.h"

namespace pelmar {

// Column b (the number of background parameters) holds the area; column i (b < i <= n) the
// derivative of that area by the parameter in slot i.  Every slot up to 205 has a column.
struct ResultWork {
  Array2<float, kMaxLines, kMaxSlots> line_param_table;              // (compiled line, slot)
  Array2<float, kMaxComponentKinds, kMaxSlots> pattern_param_sum;    // (component kind, slot)
};

extern ResultWork result_work;

// Clears the rows of the compiled lines (1..compiled_model.line_count) and the kind sums of the
// model's kinds (1..component_counts.component_kind_count): the only rows read.
void clear_result_work();

}  // namespace pelmar
