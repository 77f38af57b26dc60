// The start state of the shared records of driver/.
#include "common/record_reset.h"
#include "driver/fit_run.h"

namespace pelmar {
namespace {

void task_records(RecordList& list) { list.add(fit_run_shown_spectrum); }

// The spectrum shown starts at member 1 (the listing's reset leaves 0).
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
    pelmar::register_records(pelmar::task_records, pelmar::RecordScope::kTask) &&
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask);
}
