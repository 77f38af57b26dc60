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

void task_records(RecordList& list) {
  list.add(evaluation_grid);
  list.add(minimiser_work);
  list.add(paging_control);
  list.add(transform_work);
  list.add(iteration_history);
  list.add(stop_reason_text);
  list.add_run_output(covariance_matrix);
  list.add(model_value_cache);
  list.add(minimiser_state);
}

}  // namespace
}  // namespace pelmar

// Every program that links fit/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_fit_records_registered;
const bool pelmar_fit_records_registered =
    pelmar::register_records(pelmar::task_records, pelmar::RecordScope::kTask);
}
