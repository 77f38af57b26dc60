/*
 * Handles the mouse clicks that place a new component on the plot. placement_click checks the
 * pending click count and the kind's component limit, turns the pixel into a value and a spectrum
 * point, and hands it to the kind's rule. A rule uses take_first_click to store the first pick and
 * set the widths, line_depth and determining_factor to derive an intensity, and
 * finish_placement_click to count the click down and record the component count. placement_prompt
 * names the next line to click from the same pending count. end_component_placement restores the
 * selection, saves the parameters and re-enables the menus, while cancel_placement drops the
 * remaining clicks.
 */
#include "components/component_placement.h"

#include <algorithm>
#include <cmath>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "components/parameter_names.h"
#include "components/slot_edits.h"
#include "fit/model_value.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

PickedPoint pick_point(int x_pixel, int y_pixel, const PlotFrameView& frame, int k) {
  const PlotRanges& r = plot_ranges;
  PickedPoint p;
  p.x = pixel_to_value(r.x_min, r.x_max, frame.plot_left, frame.plot_right, x_pixel);
  // The vertical range ends 5 pixels above the map's bottom edge.
  p.y = pixel_to_value(r.y_min, r.y_max, frame.map_bottom - 5, frame.map_top, y_pixel);
  const int n = std::max(1, fit_control.points());
  p.point = n;
  // Takes the first point lying no more than 0.499 steps to the left of the pick, so the pick
  // rounds to the nearest point; past the last point it stays at the last one (at least 1).
  for (int j = 1; j <= n; ++j) {
    if (spectrum_points.x(k, j) >= p.x - 0.499f * r.x_step) {
      p.point = j;
      break;
    }
  }
  return p;
}

bool take_first_click(const PickedPoint& pick, int clicks, int width_slot, int width2_slot) {
  PlacementState& s = placement_state;
  // Acts only on the first of `clicks` clicks, while the pending count still holds all of them.
  if (s.clicks_pending < clicks) return false;
  s.first_pick_x = pick.x;
  s.first_pick_y = pick.y;
  s.first_pick_point = pick.point;
  ComponentDialogValues& v = component_dialog_values;
  v.dialog_second_width = std::fabs(v.dialog_second_width);
  set_in_series(width_slot, v.default_line_width);
  // Both widths are written to every spectrum of the series, value only.
  set_in_series(width2_slot, v.dialog_second_width);
  --s.clicks_pending;
  return true;
}

PickedPoint first_pick() {
  const PlacementState& s = placement_state;
  return {s.first_pick_x, s.first_pick_y, s.first_pick_point};
}

bool usable_divisor(double v) { return std::isfinite(v) && v != 0.0; }

bool line_depth(int k, const PickedPoint& pick, double& depth) {
  const double b1 = model_value_cache.background_factor(k, pick.point);
  if (!usable_divisor(b1)) return false;
  // The fraction of the background that the click lies below it. Example: background 1000 and
  // click at 900 give depth 0.1.
  depth = (b1 - static_cast<double>(pick.y)) / b1;
  return true;
}

float determining_factor(int kind, std::string_view code, std::string_view modes, bool ratio,
                         int k) {
  // Cleared first, so a kind that is not tied as a ratio, or has no determining intensity, leaves
  // no stale slot behind.
  determining_slots.determining_intensity_slot(kind) = 0;
  if (!ratio) return 1.0f;
  const int p = current_component_state.current_component - first_global_of_kind(kind);
  // The current component's number within its kind; outside 1..kMaxComponentsOfKind the lookup is
  // skipped and d is 0.
  const int d = p >= 1 && p <= kMaxComponentsOfKind ? component_relations.IntensityRef(p, kind) : 0;
  const int slot = find_component_parameter(code, d, modes);
  determining_slots.determining_intensity_slot(kind) = slot;
  // 0 when no slot was found, so the caller must check the factor before dividing by it.
  return slot > 0 ? parameter_table.values(slot, k) : 0.0f;
}

void set_in_series(int slot, float value) {
  // A slot outside 1..kMaxSlots is ignored; only values are written, not errors or bounds.
  if (slot < 1 || slot > kMaxSlots) return;
  const int n = fit_control.series();
  for (int k = 1; k <= n; ++k) parameter_table.values(slot, k) = value;
}

bool refuse_over_count(int kind) {
  if (component_counts.component_counts(kind) <= kMaxComponentsOfKind) return false;
  platform::message_box("No more than 99 components of the given type can be set!", "Error",
                        platform::kOk, platform::kIconWarning);
  // Going over the limit also ends the whole placement, not only this click.
  cancel_placement();
  return true;
}

int placement_click(int kind, int x_pixel, int y_pixel, const PlotFrameView& frame, int k,
                    PlacementClick (*rule)(const PickedPoint& pick, int k)) {
  // Clicks on the frame left of the plot area, or when no click is pending, are ignored.
  if (placement_state.clicks_pending <= 0 || x_pixel <= frame.plot_left) return kClickIgnored;
  if (refuse_over_count(kind)) return kClickCancelled;
  ComponentDialogValues& v = component_dialog_values;
  v.default_line_width = std::fabs(v.default_line_width);
  const PickedPoint pick = pick_point(x_pixel, y_pixel, frame, k);
  find_component_params(kind, current_component_state.current_component);
  return rule(pick, k);
}

PlacementClick finish_placement_click(int kind) {
  --placement_state.clicks_pending;
  write_component_count(kind, component_counts.component_counts(kind));
  placement_state.transmission_corrected = false;
  return kClickPlaced;
}

PlacementClick refuse_unusable_click() {
  platform::message_box(
      "The line intensity cannot be taken from this click: the background or the intensity of "
      "the determining component is zero.",
      "Error", platform::kOk, platform::kIconWarning);
  return kClickRefused;
}

std::string_view placement_prompt() {
  const int pending = placement_state.clicks_pending;
  if (pending <= 0) return {};
  switch (placement_state.pending_command) {
    case kCommandAddSinglet: return "Click on the line!   Esc - cancel";
    case kCommandAddDoublet:
      return pending >= 2 ? "Click on the 1st line!   Esc - cancel"
                          : "Click on the 2nd line!   Esc - cancel";
    case kCommandAddSextet:
      // A sextet takes three clicks: two outer lines, then the 2nd or 5th line.
      return pending >= 3   ? "Click on one outer line!   Esc - cancel"
             : pending == 2 ? "Click on another outer line!   Esc - cancel"
                            : "Click on the 2nd or 5th line!   Esc - cancel";
    case kCommandBackground: {
      const int shape = background_model.background_shape;
      if (pending >= 2) return "Click on the left half!   Esc - cancel";
      // Background shapes 3 and 6 ask for a second half; the others ask for the level.
      return shape == 3 || shape == 6 ? "Click on the right half!   Esc - cancel"
                                      : "Click on the background level!   Esc - cancel";
    }
    default: return {};
  }
}

void end_component_placement(int k) {
  platform::Hooks& h = platform::hooks();
  const int c = current_component_state.current_component;
  if (c >= 0 && c <= kSelectionRows) {
    // Every row of spectrum k is cleared so that only the current component stays selected.
    for (int j = 0; j <= kSelectionRows; ++j) component_selection(j, k) = 0;
    component_selection(c, k) = kSelectedCurrent;
  }
  // No backup is kept after a transmission correction or in experiment-only mode.
  const bool backup = !placement_state.transmission_corrected && !state_flags.experiment_only_mode;
  save_par_with_backup(k, backup, true);
  state_flags.component_mode = true;
  state_flags.experiment_only_mode = false;
  h.set_menu_enabled(kCommandComparison, true);
  if (state_flags.comparison_shown) h.set_menu_enabled(kCommandHideComparison, true);
  // Modify is enabled only when the model code does not begin with "000000".
  if (model_description.model_code.view().substr(0, 6) != "000000") h.set_menu_enabled(kCommandModify, true);
  h.set_menu_enabled(kCommandSextetSummary, component_counts.sextets() > 0);
  h.set_menu_enabled(kCommandDoubletSummary, component_counts.doublets() > 0);
  h.set_menu_enabled(kCommandSingletSummary, component_counts.singlets() > 0);
  h.set_menu_enabled(kCommandBackground, true);
  const bool single = fit_control.spectrum_count == 1;
  // These commands are enabled only when the series holds a single spectrum.
  for (int id : {125, 124, 123, 127}) h.set_menu_enabled(id, single);
  for (int id : {111, 128, 129}) h.set_menu_enabled(id, true);
  h.set_toolbar_enabled(kCommandShiftUp, true);
  h.set_toolbar_enabled(kCommandShiftDown, true);
  h.focus_main_window(0);
  h.set_button_enabled(kCommandEdit, true);
  h.set_button_enabled(kCommandZero, true);
  platform::post_command(kCommandZero);
  h.set_cursor(platform::kCursorWait, true, false);
  state_flags.summary_reopen = true;
}

void cancel_placement() {
  placement_state.clicks_pending = 0;
  // In experiment-only mode the clicks are dropped without handing control back to Modify.
  if (state_flags.experiment_only_mode) return;
  platform::hooks().focus_main_window(0);
  platform::post_command(kCommandModify);
}

}  // namespace pelmar
