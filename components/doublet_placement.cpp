/*
 * Carries out the two placement clicks of a new doublet. doublet_placement_click hands each click
 * to the shared placement_click, with doublet_click as the step for this kind. On the first click,
 * take_first_click records the pick and uses the two width slots. On the second click,
 * set_intensities fills the intensities the dialog left empty, from the line depths at both picks,
 * and set_positions fills the empty positions. finish_placement_click then ends the placement. If
 * the depths or the divisor cannot be used, the click is refused before any position is written.
 */
#include "components/doublet_placement.h"

#include <cmath>

#include "common/component_state.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "components/component_records.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"

namespace pelmar {

namespace {

// The intensities the dialog left empty, from the depths at the two clicks; false (nothing
// written) when a depth or the determining intensity cannot be divided by.
bool set_intensities(int k, const PickedPoint& first, const PickedPoint& second) {
  const ComponentDialogValues& v = component_dialog_values;
  const AddDialogChoices& c = add_dialog_choices;
  const ComponentSlots& slots = component_slots;
  const bool empty1 = is_empty_value(v.dialog_intensity);
  const bool empty2 = is_empty_value(v.dialog_second_intensity);
  // When the dialog gave both intensities, nothing is computed, so an unusable depth cannot refuse
  // the click.
  if (!empty1 && !empty2) return true;
  double depth1 = 0.0, depth2 = 0.0;
  const float f_det = determining_factor(kKindDoublet, "HI1D", "T", !c.doublet_own_intensity, k);
  // Both depths and the divisor are checked before any slot is written, so a refused click leaves
  // the intensities untouched.
  if (!line_depth(k, first, depth1) || !line_depth(k, second, depth2) || !usable_divisor(f_det))
    return false;
  const int intensity = slots.doublet_intensity_slot;
  if (c.doublet_individual_intensities) {
    if (empty1) set_in_series(intensity, static_cast<float>(depth1 / f_det));
    if (empty2) set_in_series(slots.doublet_line2_intensity_slot, static_cast<float>(depth2 / f_det));
  } else if (c.doublet_relative_second) {
    // The ratio is the second line's depth over the first line's intensity.
    const double first_intensity =
        empty1 ? depth1 / f_det : static_cast<double>(parameter_table.values(intensity, k));
    const bool ratio = slots.doublet_ratio_slot > 0 && empty2;
    if (ratio && !usable_divisor(first_intensity)) return false;
    if (empty1) set_in_series(intensity, static_cast<float>(first_intensity));
    if (ratio) set_in_series(slots.doublet_ratio_slot, static_cast<float>(depth2 / first_intensity));
  } else if (empty1) {
    // One intensity for both lines: the mean depth over the factor, e.g. (0.4 + 0.2) / 2 / 2 =
    // 0.15.
    set_in_series(intensity, static_cast<float>((depth1 + depth2) / 2.0 / f_det));
  }
  return true;
}

void set_positions(const PickedPoint& first, const PickedPoint& second) {
  const ComponentDialogValues& v = component_dialog_values;
  const ComponentSlots& slots = component_slots;
  if (add_dialog_choices.doublet_own_positions) {
    if (is_empty_value(v.dialog_position)) set_in_series(slots.doublet_position_slot, first.x);
    if (is_empty_value(v.dialog_second_position))
      set_in_series(slots.doublet_second_position_slot, second.x);
  } else {
    // The centre is the mean of the clicks and the second slot holds half their distance. For
    // example, clicks at -1.0 and 1.5 give 0.25 and 1.25. fabs makes the click order irrelevant.
    if (is_empty_value(v.dialog_position))
      set_in_series(slots.doublet_position_slot, (second.x + first.x) / 2.0f);
    if (is_empty_value(v.dialog_second_position))
      set_in_series(slots.doublet_second_position_slot, std::fabs(second.x - first.x) / 2.0f);
  }
}

// A click of the doublet's placement.
PlacementClick doublet_click(const PickedPoint& pick, int k) {
  const ComponentSlots& slots = component_slots;
  // True means this was the first click; it is only recorded, and the placement waits for the
  // second.
  if (take_first_click(pick, 2, slots.doublet_width_slot, slots.doublet_line2_width_slot)) return kClickPlaced;
  const PickedPoint first = first_pick();
  if (!set_intensities(k, first, pick)) return refuse_unusable_click();
  set_positions(first, pick);
  return finish_placement_click(kKindDoublet);
}

}  // namespace

int doublet_placement_click(int x_pixel, int y_pixel, const PlotFrameView& frame, int k) {
  return placement_click(kKindDoublet, x_pixel, y_pixel, frame, k, doublet_click);
}

}  // namespace pelmar
