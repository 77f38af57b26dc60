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

void reset_task_records() {
  reset_record(spectrum_points);
  reset_record(raw_spectrum);
  reset_record(imported_channels);
  reset_record(compiled_model);
  reset_record(plot_ranges);
  reset_record(model_lines);
  reset_record(background_model);
  reset_record(component_counts);
  reset_record(component_slots);
  reset_record(first_ratio_doublet);
  reset_record(parameter_table);
  reset_record(current_component_state);
  reset_record(component_selection);
  // A summary table that a component dialog asked for belongs to that dialog's task.
  state_flags.summary_reopen = false;
  state_flags.reopen_sextets_summary = false;
  state_flags.reopen_doublets_summary = false;
  state_flags.reopen_singlets_summary = false;
}

void reset_program_records() {
  reset_record(run_state);
  reset_record(state_flags);
  reset_record(shell);
  reset_record(plot_frame);
  reset_record(series_files);
  reset_record(model_description);
  reset_record(tool_settings);
  reset_record(fit_control);
  reset_record(spectrum_column_titles);
  reset_record(undo_store);
}

}  // namespace
}  // namespace pelmar

// Every program that links common/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_common_records_registered;
const bool pelmar_common_records_registered =
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask) &&
    pelmar::register_record_reset(pelmar::reset_program_records, pelmar::RecordScope::kProgram);
}
