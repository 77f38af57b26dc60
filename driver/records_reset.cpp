// The start state of the shared records of driver/.
#include "common/record_reset.h"
#include "driver/fit_run.h"

namespace pelmar {
namespace {

void reset_task_records() {
  fit_run_shown_spectrum = 1;
}

}  // namespace
}  // namespace pelmar

// Every program that links driver/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_driver_records_registered;
const bool pelmar_driver_records_registered =
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask);
}
