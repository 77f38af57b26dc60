#include "results/result_work.h"

#include <algorithm>
#include <cstddef>

namespace pelmar {

ResultWork result_work;

void clear_result_work() {
  // Row l of the line table is read only for the compiled lines l <= line_count, and a row of the
  // kind sums only for a kind of the model.
  const int lines = std::clamp(compiled_model.line_count, 0, kMaxLines);
  std::fill_n(result_work.line_param_table.data.begin(), static_cast<std::size_t>(lines) * kMaxSlots, 0.0f);
  const int kinds = std::clamp(component_counts.component_kind_count, 0, kMaxComponentKinds);
  std::fill_n(result_work.pattern_param_sum.data.begin(), static_cast<std::size_t>(kinds) * kMaxSlots, 0.0f);
}

}  // namespace pelmar
