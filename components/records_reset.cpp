// The start state of the shared records of components/.
#include "common/record_reset.h"
#include "components/component_records.h"
#include "components/determining_table.h"

namespace pelmar {
namespace {

void reset_task_records() {
  reset_record(current_component_record);
  reset_record(component_dialog_values);
  reset_record(add_dialog_choices);
  reset_record(component_flags);
  reset_record(series_link_work);
  reset_record(determining_slots);
  reset_record(determining_choice_record);
}

}  // namespace
}  // namespace pelmar

// Every program that links components/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_components_records_registered;
const bool pelmar_components_records_registered =
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask);
}
