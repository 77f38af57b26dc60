/*
 * Writes the shared fit, placement, flag, selection and background records directly, without
 * calling anything, so that member k shows a bare spectrum.
 */
#include "app/bare_spectrum.h"

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/state_records.h"
#include "graphs/handle_positions.h"

namespace pelmar {

void reset_to_bare_spectrum(int k) {
  fit_control.stop_code = kStopNone;
  placement_state.drag_handle = 0;
  placement_state.marker_count = 0;
  state_flags.component_mode = true;
  state_flags.modify_mode = false;
  state_flags.markers_drawn = false;
  // Only rows 1 to kSelectionRows of column k are cleared; row 0 keeps its value.
  for (int c = 1; c <= kSelectionRows; ++c) component_selection(c, k) = 0;
  background_model.background_mode = 1;
  background_model.background_shape = 1;
  background_model.background_param_count = 1;
}

}  // namespace pelmar
