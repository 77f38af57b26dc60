// The start state of the shared records of model/.
#include "common/record_reset.h"
#include "model/compile_model.h"
#include "model/matrix_generator.h"
#include "model/model_columns.h"
#include "model/scanner.h"

namespace pelmar {
namespace {

void task_records(RecordList& list) {
  list.add(matrix_model);
  list.add(scanner);
  list.add(component_relations);
  list.add(determining_list);
  list.add(line_intensity_column);
  list.add(component_labels);
  list.add(distribution_fields);
  list.add(total_components);
  list.add(series_reference);
}

}  // namespace
}  // namespace pelmar

// Every program that links model/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_model_records_registered;
const bool pelmar_model_records_registered =
    pelmar::register_records(pelmar::task_records, pelmar::RecordScope::kTask);
}
