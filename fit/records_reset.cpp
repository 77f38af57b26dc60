// The start state of the shared records of fit/.
#include "common/record_reset.h"
#include "fit/evaluation_grid.h"
#include "fit/fit_control.h"
#include "fit/fit_protocol.h"
#include "fit/fit_statistics.h"
#include "fit/minimiser_work.h"
#include "fit/model_value.h"
#include "fit/paged_storage.h"

namespace pelmar {
namespace {

void reset_task_records() {
  reset_record(evaluation_grid);
  reset_record(minimiser_work);
  reset_record(paging_control);
  reset_record(transform_work);
  reset_record(iteration_history);
  reset_record(stop_reason_text);
  reset_record(covariance_matrix);
  reset_record(model_value_cache);
  reset_record(minimiser_state);
}

}  // namespace
}  // namespace pelmar

// Every program that links fit/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_fit_records_registered;
const bool pelmar_fit_records_registered =
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask);
}
