// The start state of the shared records of app/, with the command handlers and the fit-run link
// as start-up finds them.
#include "app/command_table.h"
#include "app/message_loop.h"
#include "app/shell_state.h"
#include "common/record_reset.h"

namespace pelmar {

void reset_app_records() {
  reset_record(ui_handles);
  reset_record(print_setup);
  reset_record(shell_state);
  reset_command_handlers();
  reset_fit_run_link();
}

}  // namespace pelmar

// Every program that links app/ links this file (its CMakeLists asks for the symbol), so the
// reset of all layers reaches these records.
extern "C" {
extern const bool pelmar_app_records_registered;
const bool pelmar_app_records_registered = pelmar::register_record_reset(pelmar::reset_app_records);
}
