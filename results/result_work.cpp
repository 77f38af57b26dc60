#include "results/result_work.h"

#include <algorithm>
#include <cstddef>

namespace pelmar {

ResultWork result_work;

void clear_result_work() {
  // Row l of the line table is read only for the compiled lines l <= line_count.
  const int lines = std::clamp(compiled_model.line_count, 0, kMaxLines);
  std::fill_n(result_work.line_param_table.data.begin(), static_cast<std::size_t>(lines) * kMaxSlots, 0.0f);
  result_work.pattern_param_sum.fill(0.0f);
}

}  // namespace pelmar
