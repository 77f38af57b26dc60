// The start state of the shared records of app/, with the command handlers and the fit-run link
// as start-up finds them.
#include "app/command_table.h"
#include "app/delete_command.h"
#include "app/graph_zoom.h"
#include "app/level_bar.h"
#include "app/line_width_preview.h"
#include "app/message_loop.h"
#include "app/shell_state.h"
#include "common/record_reset.h"

namespace pelmar {
namespace {

void reset_task_records() {
  reset_record(deletion_flags);
  reset_record(zoom_rectangle);
  reset_record(level_bar_info);
  reset_record(line_preview);
}

void reset_program_records() {
  reset_record(ui_handles);
  reset_record(print_setup);
  reset_record(shell_state);
  reset_command_handlers();
  reset_fit_run_link();
}

}  // namespace
}  // namespace pelmar

// Every program that links app/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_app_records_registered;
const bool pelmar_app_records_registered =
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask) &&
    pelmar::register_record_reset(pelmar::reset_program_records, pelmar::RecordScope::kProgram);
}
