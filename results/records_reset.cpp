// The start state of the shared records of results/.
#include "common/record_reset.h"
#include "results/area_fractions.h"
#include "results/component_subspectra.h"
#include "results/distribution_tables.h"
#include "results/judgement_note.h"
#include "results/result_work.h"

namespace pelmar {
namespace {

void task_records(RecordList& list) {
  list.add_run_output(component_curves);
  list.add(mean_background_level);
  list.add(distribution_parameter_slots);
  list.add(result_work);
  list.add(component_area_shares);
  list.add(kind_area_total);
  list.add(judgement_put_off);
}

}  // namespace
}  // namespace pelmar

// Every program that links results/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_results_records_registered;
const bool pelmar_results_records_registered =
    pelmar::register_records(pelmar::task_records, pelmar::RecordScope::kTask);
}
