#include "results/result_work.h"

namespace pelmar {

ResultWork result_work;

void clear_result_work() {
  result_work.line_param_table.fill(0.0f);
  result_work.pattern_param_sum.fill(0.0f);
}

}  // namespace pelmar
