// The start state of the shared records of model/.
#include "common/record_reset.h"
#include "model/compile_model.h"
#include "model/matrix_generator.h"
#include "model/model_columns.h"
#include "model/scanner.h"

namespace pelmar {
namespace {

void reset_task_records() {
  reset_record(matrix_model);
  reset_record(scanner);
  reset_record(component_relations);
  reset_record(determining_list);
  reset_record(line_intensity_column);
  reset_record(component_labels);
  reset_record(distribution_fields);
  reset_record(total_components);
  reset_record(series_reference);
}

}  // namespace
}  // namespace pelmar

// Every program that links model/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_model_records_registered;
const bool pelmar_model_records_registered =
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask);
}
