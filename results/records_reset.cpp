// The start state of the shared records of results/.
#include "common/record_reset.h"
#include "results/area_fractions.h"
#include "results/component_subspectra.h"
#include "results/distribution_tables.h"
#include "results/result_work.h"

namespace pelmar {
namespace {

void reset_task_records() {
  reset_record(component_curves);
  reset_record(mean_background_level);
  reset_record(distribution_parameter_slots);
  reset_record(result_work);
  reset_record(component_area_shares);
  reset_record(kind_area_total);
}

}  // namespace
}  // namespace pelmar

// Every program that links results/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_results_records_registered;
const bool pelmar_results_records_registered =
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask);
}
