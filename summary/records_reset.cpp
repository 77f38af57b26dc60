// The start state of the shared records of summary/.
#include "common/record_reset.h"
#include "summary/summary_records.h"

namespace pelmar {
namespace {

void task_records(RecordList& list) {
  list.add(summary_view);
  list.add(summary_table);
  list.add(summary_units);
}

}  // namespace
}  // namespace pelmar

// Every program that links summary/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_summary_records_registered;
const bool pelmar_summary_records_registered =
    pelmar::register_records(pelmar::task_records, pelmar::RecordScope::kTask);
}
