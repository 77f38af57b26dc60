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

void task_records(RecordList& list) {
  list.add(handle_positions);
  list.add(placement_state);
  list.add(comparison_spectrum);
  list.add(marker_squares);
  list.add(distribution_view_component);
  list.add(raw_middle_lines);
}

void program_records(RecordList& list) {
  list.add(print_layout);
}

}  // namespace
}  // namespace pelmar

// Every program that links graphs/ links this file (its CMakeLists asks for the symbol), so the
// resets of all folders reach these records.
extern "C" {
extern const bool pelmar_graphs_records_registered;
const bool pelmar_graphs_records_registered =
    pelmar::register_records(pelmar::task_records, pelmar::RecordScope::kTask) &&
    pelmar::register_records(pelmar::program_records, pelmar::RecordScope::kProgram);
}
