// The drag handles of a fitted spectrum on the main spectrum graph: the pixels of the handles of
// every component, from its subspectrum, and of the background, after a results table.
#pragma once

namespace pelmar {

// Places the handles of component c of spectrum k from its curve: handle_x, handle_y and
// handle_length of the handle tables, and marker_count.  A handle beyond the last point is
// placed at the last point.
void place_component_handles(int k, int c);

// After write_results_table(k, ...) returned true: the background handles of spectrum k and, for
// a model with components, the row of the mean background level and the handles of every
// component.
void place_result_handles(int k);

}  // namespace pelmar
