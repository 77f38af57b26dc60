/*
 * Runs a one-off evaluation of member k's model from the parameter values held in memory, without
 * writing to the user's parameter file. evaluate_on_scratch_copy first snapshots the values.
 * ParameterFileCopy then points the file name at a ".tmp" copy. The intensities are restructured
 * when needed, and the copy is saved and compiled. prepare_component_evaluation then sets up the
 * grid, paged storage and kernel column before the callback gets the values. Afterwards the
 * snapshot is restored, and the model is recompiled whenever the compiled model may differ from
 * the user's.
 */
#include "results/component_evaluation.h"

#include <cstdio>
#include <memory>

#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/tool_settings.h"
#include "fit/evaluation_grid.h"
#include "fit/model_components.h"
#include "fit/paged_storage.h"
#include "model/compile_model.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"
#include "results/intensity_restructuring.h"

namespace pelmar {

namespace {

// The model compiled for an evaluation alone: its listing goes where Zero's goes, and the
// protocol of the last fit stays.
bool compiles(int k) {
  // Warnings and comments are counted but ignored; success depends only on a zero error count.
  int errors = 0, warnings = 0, comments = 0;
  compile_model(k, errors, warnings, comments, kCommandZero, tool_settings.accuracy_q, tool_settings.accuracy_alpha);
  return errors == 0;
}

}  // namespace

void prepare_component_evaluation(int accuracy_q, int accuracy_alpha) {
  // The row count is taken before the grid is rebuilt, so a change in it can be detected below.
  const int rows_before = paging_control.matrix_rows;
  if (setup_model_grid(accuracy_q, accuracy_alpha) != kGridOk) return;
  const PagingControl& pc = paging_control;
  // Storage is reopened when no paging unit is open, when the row count changed, or when fewer
  // than three extra columns are stored beyond the matrix (40 matrix columns need at least 43
  // stored).
  if (pc.paging_unit < 0 || pc.matrix_rows != rows_before || pc.stored_columns < pc.matrix_columns + 3) {
    std::string folder(series_files.data_folder.view());
    // A separator is added only to a non-empty folder that lacks one; an empty folder leaves the
    // paging file name as it is.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    open_paged_storage(transform_work, kPagingUnit, folder + kPagingFileName, pc.matrix_rows, pc.matrix_columns + 3);
  }
  // The kernel column is placed on every call, whether the storage was reopened or not.
  place_kernel_column(transform_work);
}

bool evaluate_on_scratch_copy(int k, const std::function<void(const ParameterValues&)>& evaluate) {
  // The snapshot is taken before the copy block, so restructuring and evaluation changes are
  // undone at the restore below.
  const ParameterSnapshot before(k);
  // This is asked before any restructuring, so it describes the user's model.
  const bool restructured = has_intensity_determining_component();
  bool done = false;
  {
    // The copy goes and the parameter file's name is back when this block ends, however it ends.
    ParameterFileCopy scratch(k);
    if (restructured) restructure_intensities(k);
    // The save goes to the copy, because the file name now points there.
    save_par_with_backup(k, false, false);
    if (compiles(k)) {
      prepare_component_evaluation(tool_settings.accuracy_q, tool_settings.accuracy_alpha);
      auto values = std::make_unique<ParameterValues>();
      for (int i = 1; i <= kMaxSlots; ++i) (*values)(i) = parameter_table.values(i, k);
      evaluate(*values);
      done = true;
    }
  }
  // The restore runs after the copy's destructor, so the original file name is back before the
  // values are.
  before.restore();
  // A recompile is needed when the compiled model is the restructured one or when the scratch
  // compile failed; a plain successful run already matches.
  if (restructured || !done) compiles(k);
  if (!done) platform::message_box("Input data error!", "Error", platform::kOk, platform::kIconWarning);
  return done;
}

ParameterFileCopy::ParameterFileCopy(int k) : k_(k), original_(series_files.par_files(k).str()) {
  // The copy's name is the original plus ".tmp", for example "name" becomes "name.tmp".
  copy_ = original_ + ".tmp";
  series_files.par_files(k_) = copy_;
}

void ParameterFileCopy::finish() {
  // The flag makes an explicit finish() followed by the destructor restore and remove only once; a
  // failed remove is ignored.
  if (finished_) return;
  finished_ = true;
  series_files.par_files(k_) = original_;
  std::remove(copy_.c_str());
}

}  // namespace pelmar
