// The start state of the shared records of common/.
#include "common/compiled_model.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_lines.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/record_reset.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "common/undo_store.h"

namespace pelmar {
namespace {

void task_records(RecordList& list) {
  list.add(spectrum_points);
  list.add(raw_spectrum);
  list.add(imported_channels);
  list.add(compiled_model);
  list.add(plot_ranges);
  list.add(model_lines);
  list.add(background_model);
  list.add(component_counts);
  list.add(component_slots);
  list.add(first_ratio_doublet);
  list.add(parameter_table);
  list.add(current_component_state);
  list.add(component_selection);
}

void reset_task_records() {
  // A summary table that a component dialog asked for belongs to that dialog's task.
  state_flags.summary_reopen = false;
  state_flags.reopen_sextets_summary = false;
  state_flags.reopen_doublets_summary = false;
  state_flags.reopen_singlets_summary = false;
  // The points and model values in memory were the last task's.
  state_flags.data_rescaled_after_model = false;
  // A task opened has nothing to undo: the states kept were the last task's (the redo files made
  // stay listed for the exit to remove).
  empty_undo_store();
}

void program_records(RecordList& list) {
  list.add(run_state);
  list.add(state_flags);
  list.add(shell);
  list.add(plot_frame);
  list.add(series_files);
  list.add(model_description);
  list.add(tool_settings);
  list.add(fit_control);
  list.add(spectrum_column_titles);
  list.add(undo_store);
}

}  // namespace
}  // namespace pelmar

// Every program that links common/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_common_records_registered;
const bool pelmar_common_records_registered =
    pelmar::register_records(pelmar::task_records, pelmar::RecordScope::kTask) &&
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask) &&
    pelmar::register_records(pelmar::program_records, pelmar::RecordScope::kProgram);
}
