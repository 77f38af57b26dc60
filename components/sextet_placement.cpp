#include "components/sextet_placement.h"

#include <cmath>

#include "common/component_state.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "common/tesla_factor.h"
#include "components/component_records.h"
#include "components/slot_edits.h"
#include "model/component_lookup.h"

namespace pelmar {

namespace {

float value_of(int slot, int k) { return slot > 0 ? parameter_table.values(slot, k) : 0.0f; }

// The outer lines: the isomer shift, the splitting and the intensity the dialog left empty;
// false (nothing written) when a depth or the determining intensity cannot be divided by.
bool outer_lines(int k, const PickedPoint& first, const PickedPoint& second) {
  const ComponentDialogValues& v = component_dialog_values;
  const ComponentSlots& slots = component_slots;
  double intensity = 0.0;
  const bool empty_intensity = is_empty_value(v.dialog_intensity);
  if (empty_intensity) {
    double depth1 = 0.0, depth2 = 0.0;
    const float f_det =
        determining_factor(kKindSextet, "HI1S", "J", !add_dialog_choices.sextet_own_intensity, k);
    if (!line_depth(k, first, depth1) || !line_depth(k, second, depth2) || !usable_divisor(f_det))
      return false;
    intensity = (depth1 + depth2) / 2.0 / f_det;
  }
  if (is_empty_value(v.dialog_position))
    set_in_series(slots.sextet_shift_slot, (second.x + first.x) / 2.0f);
  if (is_empty_value(v.dialog_second_position)) {
    const double outer = sextet_line_factors(state_flags.isotope_fe57).outer;
    set_in_series(slots.sextet_splitting_slot, static_cast<float>(std::fabs(second.x - first.x) / 2.0 / outer));
  }
  if (empty_intensity) set_in_series(slots.sextet_intensity_slot, static_cast<float>(intensity));
  return true;
}

// Line 2 or 5: the quadrupole shift, the isomer shift moved by it, and the line ratio 2:1 when it
// was left empty.
bool inner_line(int k, const PickedPoint& pick) {
  const ComponentDialogValues& v = component_dialog_values;
  const ComponentSlots& slots = component_slots;
  if (slots.sextet_ratio2_slot > 0 && is_empty_value(v.dialog_second_intensity)) {
    double depth = 0.0;
    const double intensity = value_of(slots.sextet_intensity_slot, k);
    if (!line_depth(k, pick, depth) || !usable_divisor(intensity)) return false;
    set_in_series(slots.sextet_ratio2_slot, static_cast<float>(depth / intensity));
  }
  if (slots.sextet_quadrupole_slot > 0) {
    const double shift = value_of(slots.sextet_shift_slot, k);
    const double inner = value_of(slots.sextet_splitting_slot, k) *
                         sextet_line_factors(state_flags.isotope_fe57).middle;
    if (is_empty_value(v.dialog_quadrupole_shift)) {
      const double x = pick.x;
      const double e = shift > x ? ((shift - x) - inner) / 2.0 : (inner - (x - shift)) / 2.0;
      set_in_series(slots.sextet_quadrupole_slot, static_cast<float>(e));
    }
    // The outer lines keep their clicked places: they move with the quadrupole shift, the centre
    // against it.
    set_in_series(slots.sextet_shift_slot,
                  static_cast<float>(shift - value_of(slots.sextet_quadrupole_slot, k)));
  }
  return true;
}

// A click of the sextet's placement.
PlacementClick sextet_click(const PickedPoint& pick, int k) {
  const ComponentSlots& slots = component_slots;
  if (take_first_click(pick, 3, slots.sextet_width_slot, slots.sextet_width2_slot)) return kClickPlaced;
  PlacementState& s = placement_state;
  if (s.clicks_pending == 2) {
    const PickedPoint first = first_pick();
    if (!outer_lines(k, first, pick)) return refuse_unusable_click();
    --s.clicks_pending;
    return kClickPlaced;
  }
  if (!inner_line(k, pick)) return refuse_unusable_click();
  return finish_placement_click(kKindSextet);
}

}  // namespace

SextetLineFactors sextet_line_factors(bool fe57) {
  return fe57 ? SextetLineFactors{kFe57OuterLineFactor, kFe57MiddleLineFactor} : SextetLineFactors{0.82594, 0.60865};
}

int sextet_placement_click(int x_pixel, int y_pixel, const PlotFrameView& frame, int k) {
  return placement_click(kKindSextet, x_pixel, y_pixel, frame, k, sextet_click);
}

}  // namespace pelmar
