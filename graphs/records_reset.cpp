// The start state of the shared records of graphs/.
#include "common/record_reset.h"
#include "graphs/comparison_spectrum.h"
#include "graphs/distribution_graphs.h"
#include "graphs/handle_positions.h"
#include "graphs/marker_squares.h"
#include "graphs/print_layout.h"
#include "graphs/raw_spectrum_graph.h"

namespace pelmar {
namespace {

void reset_task_records() {
  reset_record(handle_positions);
  reset_record(placement_state);
  reset_record(comparison_spectrum);
  reset_record(marker_squares);
  reset_record(distribution_view_component);
  reset_raw_middle_line_count();
}

void reset_program_records() {
  reset_record(print_layout);
}

}  // namespace
}  // namespace pelmar

// Every program that links graphs/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_graphs_records_registered;
const bool pelmar_graphs_records_registered =
    pelmar::register_record_reset(pelmar::reset_task_records, pelmar::RecordScope::kTask) &&
    pelmar::register_record_reset(pelmar::reset_program_records, pelmar::RecordScope::kProgram);
}
