#include "components/singlet_placement.h"

#include <algorithm>
#include <cmath>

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
#include "graphs/plot_ranges.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "model/par_backup.h"
#include "platform/hooks.h"

namespace pelmar {

namespace {

constexpr int kZeroCommand = 204;
constexpr int kModifyCommand = 126;
constexpr int kEditButton = 203;

// The first point at or right of the clicked x (half a step of tolerance); the last point when
// none is.
int picked_point(int k, float x) {
  const int n = std::clamp(fit_control.point_count, 1, kMaxPoints);
  for (int j = 1; j <= n; ++j)
    if (spectrum_points.x(k, j) >= x - 0.499f * plot_ranges.x_step) return j;
  return n;
}

// The intensity of the determining singlet that the new one is a ratio to; 1 when it has none.
float determining_factor(int k) {
  determining_slots.determining_intensity_slot(kKindSinglet) = 0;
  if (!add_dialog_choices.singlet_ratio_intensity) return 1.0f;
  const int p = current_component_state.current_component - first_global_of_kind(kKindSinglet);
  const int d = p >= 1 && p <= kMaxComponentsOfKind ? component_relations.IntensityRef(p, 3) : 0;
  const int slot = find_component_parameter("HI1L", d, "O");
  determining_slots.determining_intensity_slot(kKindSinglet) = slot;
  return slot > 0 ? parameter_table.values(slot, k) : 0.0f;
}

bool usable_divisor(double v) { return std::isfinite(v) && v != 0.0; }

void set_in_series(int slot, float value) {
  if (slot < 1 || slot > kMaxSlots) return;
  const int n = std::clamp(fit_control.spectrum_count, 1, kMaxSpectra);
  for (int k = 1; k <= n; ++k) parameter_table.values(slot, k) = value;
}

}  // namespace

int singlet_placement_click(int x_pixel, int y_pixel, const PlotFrameView& frame, int k) {
  PlacementState& s = placement_state;
  if (s.clicks_pending <= 0 || x_pixel <= frame.plot_left) return kClickIgnored;
  if (component_counts.singlets() > kMaxComponentsOfKind) {
    platform::message_box("No more than 99 components of the given type can be set!", "Error",
                          platform::kOk, platform::kIconWarning);
    cancel_placement();
    return kClickCancelled;
  }
  const PlotRanges& r = plot_ranges;
  const float x = pixel_to_value(r.x_min, r.x_max, frame.plot_left, frame.plot_right, x_pixel);
  const float y = pixel_to_value(r.y_min, r.y_max, frame.map_bottom - 5, frame.map_top, y_pixel);
  const int j = picked_point(k, x);
  ComponentDialogValues& v = component_dialog_values;
  v.default_line_width = std::fabs(v.default_line_width);

  find_singlet_params(current_component_state.current_component);
  const ComponentSlots& slots = component_slots;
  if (is_empty_value(v.dialog_intensity)) {
    const double b1 = model_value_cache.background_factor(k, j);
    const float f_det = determining_factor(k);
    if (!usable_divisor(b1) || !usable_divisor(f_det)) {
      platform::message_box(
          "The line intensity cannot be taken from this click: the background or the intensity "
          "of the determining singlet is zero.",
          "Error", platform::kOk, platform::kIconWarning);
      return kClickRefused;
    }
    const double depth = (b1 - static_cast<double>(y)) / b1;
    set_in_series(slots.singlet_intensity_slot, static_cast<float>(depth / f_det));
  }
  if (is_empty_value(v.dialog_position)) set_in_series(slots.singlet_position_slot, x);
  --s.clicks_pending;
  write_component_count(kKindSinglet, component_counts.singlets());
  s.transmission_corrected = false;
  return kClickPlaced;
}

void end_singlet_placement(int k) {
  platform::Hooks& h = platform::hooks();
  const bool backup = !placement_state.transmission_corrected && !state_flags.experiment_only_mode;
  save_par_with_backup(SaveOwner::kMainWindow, k, backup, true);
  state_flags.component_mode = true;
  state_flags.experiment_only_mode = false;
  h.set_menu_enabled(91, true);
  if (state_flags.comparison_shown) h.set_menu_enabled(92, true);
  if (model_description.model_code.view().substr(0, 6) != "000000") h.set_menu_enabled(126, true);
  h.set_menu_enabled(93, component_counts.sextets() > 0);
  h.set_menu_enabled(94, component_counts.doublets() > 0);
  h.set_menu_enabled(95, component_counts.singlets() > 0);
  h.set_menu_enabled(121, true);
  const bool single = fit_control.spectrum_count == 1;
  for (int id : {125, 124, 123, 127}) h.set_menu_enabled(id, single);
  for (int id : {111, 128, 129}) h.set_menu_enabled(id, true);
  h.set_toolbar_enabled(128, true);
  h.set_toolbar_enabled(129, true);
  h.focus_main_window(0);
  h.set_button_enabled(kEditButton, true);
  h.set_button_enabled(kZeroCommand, true);
  platform::post_command(kZeroCommand);
  h.set_cursor(platform::kCursorWait, true, false);
  component_flags.summary_reopen_pending = true;
}

void cancel_placement() {
  placement_state.clicks_pending = 0;
  if (state_flags.experiment_only_mode) return;
  platform::hooks().focus_main_window(0);
  platform::post_command(kModifyCommand);
}

}  // namespace pelmar
