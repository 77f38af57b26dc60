// The start state of the shared records of components/.
#include "common/record_reset.h"
#include "components/component_records.h"
#include "components/determining_table.h"

namespace pelmar {
namespace {

void task_records(RecordList& list) {
  list.add(current_component_record);
  list.add(component_dialog_values);
  list.add(add_dialog_choices);
  list.add(component_flags);
  list.add(series_link_work);
  list.add(determining_slots);
  list.add(determining_choice_record);
}

}  // namespace
}  // namespace pelmar

// Every program that links components/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_components_records_registered;
const bool pelmar_components_records_registered =
    pelmar::register_records(pelmar::task_records, pelmar::RecordScope::kTask);
}
