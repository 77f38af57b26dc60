/*
 * Handles a left click while a new singlet is being placed. The click fills only the values the
 * dialog left empty, in every spectrum of the series, and then the shared placement handler
 * finishes the click.
 */
#include "components/singlet_placement.h"

#include <cmath>

#include "common/component_state.h"
#include "common/model_records.h"
#include "components/component_records.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"

namespace pelmar {

namespace {

// A click of the singlet's placement.
PlacementClick singlet_click(const PickedPoint& pick, int k) {
  const ComponentDialogValues& v = component_dialog_values;
  const ComponentSlots& slots = component_slots;
  if (is_empty_value(v.dialog_intensity)) {
    double depth = 0.0;
    const float f_det = determining_factor(kKindSinglet, "HI1L", "O",
                                           add_dialog_choices.singlet_ratio_intensity, k);
    // A failed depth reading or an unusable divisor refuses the click before anything is written.
    if (!line_depth(k, pick, depth) || !usable_divisor(f_det)) return refuse_unusable_click();
    // The depth is divided by the factor. Example: a depth of 0.3 with a factor of 1.5 stores 0.2.
    set_in_series(slots.singlet_intensity_slot, static_cast<float>(depth / f_det));
  }
  if (is_empty_value(v.dialog_position)) set_in_series(slots.singlet_position_slot, pick.x);
  return finish_placement_click(kKindSinglet);
}

}  // namespace

int singlet_placement_click(int x_pixel, int y_pixel, const PlotFrameView& frame, int k) {
  // The shared handler maps the pixel to a point and calls singlet_click with it.
  return placement_click(kKindSinglet, x_pixel, y_pixel, frame, k, singlet_click);
}

}  // namespace pelmar
