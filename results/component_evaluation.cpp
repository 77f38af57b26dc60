#include "results/component_evaluation.h"

#include <cstdio>

#include "common/series_files.h"
#include "fit/evaluation_grid.h"
#include "fit/model_components.h"
#include "fit/paged_storage.h"

namespace pelmar {

void prepare_component_evaluation(int accuracy_q, int accuracy_alpha) {
  const int rows_before = paging_control.matrix_rows;
  if (setup_model_grid(accuracy_q, accuracy_alpha) != kGridOk) return;
  const PagingControl& pc = paging_control;
  if (pc.paging_unit < 0 || pc.matrix_rows != rows_before || pc.stored_columns < pc.matrix_columns + 3) {
    std::string folder(series_files.data_folder.view());
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    open_paged_storage(transform_work, kPagingUnit, folder + kPagingFileName, pc.matrix_rows, pc.matrix_columns + 3);
  }
  place_kernel_column(transform_work);
}

ParameterFileCopy::ParameterFileCopy(int k) : k_(k), original_(series_files.par_files(k).str()) {
  copy_ = original_ + ".tmp";
  series_files.par_files(k_) = copy_;
}

void ParameterFileCopy::finish() {
  if (finished_) return;
  finished_ = true;
  series_files.par_files(k_) = original_;
  std::remove(copy_.c_str());
}

}  // namespace pelmar
