// The start state of the shared records of app/, with the command handlers and the fit-run link
// as start-up finds them.
#include "app/command_table.h"
#include "app/delete_command.h"
#include "app/graph_zoom.h"
#include "app/level_bar.h"
#include "app/line_width_preview.h"
#include "app/message_loop.h"
#include "app/settings_dialog.h"
#include "app/shell_state.h"
#include "app/undo_redo.h"
#include "common/record_reset.h"
#include "common/undo_store.h"

namespace pelmar {
namespace {

void task_records(RecordList& list) {
  list.add(deletion_flags);
  list.add(zoom_rectangle);
  list.add(level_bar_info);
  list.add(line_preview);
}

void program_records(RecordList& list) {
  list.add(ui_handles);
  list.add(print_setup);
  list.add(shell_state);
}

void reset_program_records() {
  reset_command_handlers();
  set_fit_iterating_check(fit_run_iterating);
  reset_fit_run_link();
  // Undo and Redo show the undo store, as start-up installs them.
  watch_undo_store(show_undo_states);
  handle_changes_made_outside(read_task_changed_outside);
  // A series list loaded before leaves no task for the next Settings dialog to go back to.
  forget_task_before_series_list();
}

}  // namespace
}  // namespace pelmar

// Every program that links app/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_app_records_registered;
const bool pelmar_app_records_registered =
    pelmar::register_records(pelmar::task_records, pelmar::RecordScope::kTask) &&
    pelmar::register_records(pelmar::program_records, pelmar::RecordScope::kProgram) &&
    pelmar::register_record_reset(pelmar::reset_program_records, pelmar::RecordScope::kProgram);
}
