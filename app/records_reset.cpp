// The start state of the shared records of app/.
#include "app/shell_state.h"
#include "common/record_reset.h"

namespace pelmar {

void reset_app_records() {
  reset_record(ui_handles);
  reset_record(print_setup);
  reset_record(shell_state);
}

}  // namespace pelmar

// Every program that links app/ links this file (its CMakeLists asks for the symbol), so the
// reset of all layers reaches these records.
extern "C" {
extern const bool pelmar_app_records_registered;
const bool pelmar_app_records_registered = pelmar::register_record_reset(pelmar::reset_app_records);
}
