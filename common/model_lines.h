// How the lines of the compiled model belong to the components: the lines per component of each
// kind and the compiled line number of every matrix row.  The model compiler fills it; the
// results read it with the component counts of each kind.
#pragma once

#include "common/compiled_model.h"
#include "common/fixed_array.h"
#include "common/model_records.h"

namespace pelmar {

// Rows (matrix lines) are grouped kind after kind in the order of the model code, inside a kind
// component after component, each component owning lines_per_kind(K) consecutive rows.
struct ModelLines {
  Array1<int, kMaxComponentKinds> lines_per_kind;
  Array1<int, kMaxLines> row_to_line;   // 1..NL: discrete lines first, then continuous ones
};

extern ModelLines model_lines;

}  // namespace pelmar
