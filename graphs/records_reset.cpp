// The start state of the shared records of graphs/.
#include "common/record_reset.h"
#include "graphs/comparison_spectrum.h"
#include "graphs/distribution_graphs.h"
#include "graphs/handle_positions.h"
#include "graphs/print_layout.h"
#include "graphs/raw_spectrum_graph.h"

namespace pelmar {

void reset_graphs_records() {
  reset_record(handle_positions);
  reset_record(placement_state);
  reset_record(print_layout);
  distribution_view_component = 0;
  reset_record(comparison_spectrum);
  reset_raw_middle_line_count();
}

}  // namespace pelmar

// Every program that links graphs/ links this file (its CMakeLists asks for the symbol), so the
// reset of all layers reaches these records.
extern "C" {
extern const bool pelmar_graphs_records_registered;
const bool pelmar_graphs_records_registered = pelmar::register_record_reset(pelmar::reset_graphs_records);
}
