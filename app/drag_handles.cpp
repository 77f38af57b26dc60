/*
 * Turns mouse drags of the current component's markers into parameter edits. grab_handle must come
 * first: it records the held handle in placement_state.drag_handle, and drag_handle_to and
 * release_handle act only while that is set. During the drag the marker and handle_positions
 * follow the pointer. On release the marker's pixel becomes data values and a depth ratio, the
 * slot numbers are looked up again, and move_handle_parameters edits parameter_table for the
 * current spectrum. The parameter file is then saved and Zero posted.
 */
#include "app/drag_handles.h"

#include <algorithm>
#include <cmath>

#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "graphs/handle_positions.h"
#include "graphs/marker_squares.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "model/component_lookup.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "results/component_subspectra.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

// A press takes a handle strictly within half a marker of its centre.
constexpr int kHalfMarker = 8;

// The row in the handle tables of the current component: 0 for the background.
int handle_row() {
  // The background (a negative kind) uses row 0; a component index outside 0..kMaxHandleComponents
  // is clamped into it.
  const int kind = current_component_state.current_kind;
  const int c = current_component_state.current_component;
  return kind < 0 ? 0 : std::clamp(c, 0, kMaxHandleComponents);
}

int handle_count() {
  const int kind = current_component_state.current_kind;
  // Background handles are the placed markers, clamped to 0..kMaxMarkers.
  if (kind < 0) return std::clamp(placement_state.marker_count, 0, kMaxMarkers);
  // Kinds 1..3 index kDragHandlesPerKind; any other kind has no handles, so nothing can be
  // grabbed.
  if (kind >= 1 && kind <= 3) return kDragHandlesPerKind[kind - 1];
  return 0;
}

// Clamped to 1..kMaxMarkers so the marker arrays are never indexed out of range.
std::size_t marker_index(int handle) { return static_cast<std::size_t>(std::clamp(handle, 1, kMaxMarkers)); }

bool usable(int slot) { return slot >= 1 && slot <= kMaxSlots; }
// A slot counts as free when its error entry is nonzero; the movers below change such slots only
// after this test.
bool free_slot(int slot, int k) { return usable(slot) && parameter_table.errors(slot, k) != 0.0f; }
// An unusable slot reads as 0.
float value(int slot, int k) { return usable(slot) ? parameter_table.values(slot, k) : 0.0f; }

// slot := v, then the bound test.
void set_bounded(int slot, int k, float v) {
  if (!usable(slot)) return;
  parameter_table.values(slot, k) = v;
  hold_within_bounds(slot, k);
}

// A free slot scaled by the handle's depth ratio (skipped when the drawn depth was 0).
void scale_free(int slot, int k, bool use_ratio, float ratio) {
  // For example, intensity 10 with ratio 1.5 becomes 15, then gets the bound test.
  if (use_ratio && free_slot(slot, k)) set_bounded(slot, k, value(slot, k) * ratio);
}

void move_sextet(int handle, float x, bool use_ratio, float ratio, int k) {
  const ComponentSlots& s = component_slots;
  const bool fe57 = state_flags.isotope_fe57;
  // The line factors follow the isotope flag.
  const float f1 = fe57 ? kSextetOuterFactorFe57 : kSextetOuterFactorSn119;
  const float f2 = fe57 ? kSextetMiddleFactorFe57 : kSextetMiddleFactorSn119;
  const float shift = value(s.sextet_shift_slot, k);
  const float split = value(s.sextet_splitting_slot, k);
  const float quad = value(s.sextet_quadrupole_slot, k);
  switch (handle) {
    case 1:
    case 2:
      if (free_slot(s.sextet_splitting_slot, k))
        set_bounded(s.sextet_splitting_slot, k, handle == 1 ? (shift - x + quad) / f1 : (x - shift - quad) / f1);
      scale_free(s.sextet_intensity_slot, k, use_ratio, ratio);
      break;
    case 3:
    case 4: {
      scale_free(s.sextet_ratio2_slot, k, use_ratio, ratio);
      const int q = s.sextet_quadrupole_slot;
      if (!free_slot(q, k)) break;
      // Lines 1 and 6 stay: the quadrupole shift and the isomer shift move against each other.
      const float d = handle == 3 ? (shift - split * f2 - quad - x) / 2.0f : (shift + split * f2 - quad - x) / 2.0f;
      set_bounded(q, k, quad + d);
      if (const int i = s.sextet_shift_slot; usable(i)) {
        parameter_table.values(i, k) = shift - d;
        // Bounds above 0 move along with the shift so they keep their distance from it; a bound of
        // 0 is left as it is.
        if (parameter_table.lower(i, k) > 0.0f) parameter_table.lower(i, k) -= d;
        if (parameter_table.upper(i, k) > 0.0f) parameter_table.upper(i, k) -= d;
      }
      break;
    }
    case 5:
      // Handle 5 places the isomer shift at x.
      if (free_slot(s.sextet_shift_slot, k)) parameter_table.values(s.sextet_shift_slot, k) = x;
      break;
    default:
      break;
  }
}

void move_doublet(int handle, float x, bool use_ratio, float ratio, int k) {
  const ComponentSlots& s = component_slots;
  const bool own_positions = state_flags.doublet_positions_by_line_flag;
  const int first = s.doublet_position_slot;          // line 1, or the centre
  const int second = s.doublet_second_position_slot;  // line 2, or the half splitting
  const auto set_free = [k](int slot, float v) {
    if (free_slot(slot, k)) set_bounded(slot, k, v);
  };
  switch (handle) {
    case 1:
    case 2: {
      int intensity = s.doublet_intensity_slot;
      if (handle == 2) {
        // Handle 2 scales the line-2 intensity when that flag is set, else the ratio slot if it is
        // usable, else the shared intensity.
        if (state_flags.doublet_line2_intensity_flag) intensity = s.doublet_line2_intensity_slot;
        else if (usable(s.doublet_ratio_slot)) intensity = s.doublet_ratio_slot;
      }
      scale_free(intensity, k, use_ratio, ratio);
      if (own_positions) {
        // The other line moves by the opposite amount: the centre stays.
        const int moved = handle == 1 ? first : second;
        const int other = handle == 1 ? second : first;
        const float d = x - value(moved, k);
        set_free(moved, x);
        if (free_slot(other, k)) set_bounded(other, k, value(other, k) - d);
      } else {
        // In the centre form, handle 1 or 2 sets the half splitting to its distance from the
        // centre: centre 0.4 and x 1.2 give 0.8.
        set_free(second, std::fabs(value(first, k) - x));
      }
      break;
    }
    case 3:
      if (own_positions) {
        // The centre handle shifts both lines by x minus their midpoint.
        const float d = x - (value(first, k) + value(second, k)) / 2.0f;
        if (free_slot(first, k)) set_bounded(first, k, value(first, k) + d);
        if (free_slot(second, k)) set_bounded(second, k, value(second, k) + d);
      } else {
        set_free(first, x);
      }
      break;
    default:
      break;
  }
}

void move_singlet(float x, bool use_ratio, float ratio, int k) {
  const ComponentSlots& s = component_slots;
  scale_free(s.singlet_intensity_slot, k, use_ratio, ratio);
  if (free_slot(s.singlet_position_slot, k)) set_bounded(s.singlet_position_slot, k, x);
}

void move_background(int handle, float y, int k) {
  if (handle == 1) {
    // Background handles write y straight into slot 1, or for handle 2 into slot 2 (shape 3) or
    // slot 3 (shape 6); other shapes change nothing.
    parameter_table.values(1, k) = y;
  } else if (handle == 2) {
    const int shape = background_model.background_shape;
    if (shape == 3) parameter_table.values(2, k) = y;
    else if (shape == 6) parameter_table.values(3, k) = y;
  }
}

void refresh_slots() {
  const int c = current_component_state.current_component;
  switch (current_component_state.current_kind) {
    // The slot numbers in component_slots are looked up for the current component before the
    // movers read them.
    case 1: find_sextet_params(c); break;
    case 2: find_doublet_params(c); break;
    case 3: find_singlet_params(c); break;
    default: break;
  }
}

}  // namespace

void hold_within_bounds(int slot, int k) {
  if (!usable(slot)) return;
  float& v = parameter_table.values(slot, k);
  const float lower = parameter_table.lower(slot, k);
  const float upper = parameter_table.upper(slot, k);
  const auto correct = [&v](float bound) {
    v = bound;
    platform::message_box("Must hold: 'Lower bound' < 'Value' < 'Upper bound'!", "Error", platform::kOk,
                          platform::kIconWarning);
  };
  // The lower bound is tested first: with lower 2, upper 1 and v 0.5 the value ends at 1, after
  // two messages.
  if (lower > 0.0f && v < lower) correct(lower);
  if (upper > 0.0f && v > upper) correct(upper);
}

void move_handle_parameters(int kind, int handle, float x, float y, bool use_ratio, float ratio, int k) {
  switch (kind) {
    case 1: move_sextet(handle, x, use_ratio, ratio, k); break;
    case 2: move_doublet(handle, x, use_ratio, ratio, k); break;
    case 3: move_singlet(x, use_ratio, ratio, k); break;
    default:
      // Kind 0 and kinds above 3 change nothing.
      if (kind < 0) move_background(handle, y, k);
      break;
  }
}

bool grab_handle(platform::Point at) {
  const int k = current_spectrum();
  const int c = handle_row();
  for (int i = 1; i <= handle_count(); ++i) {
    const int hx = handle_positions.handle_x(c, i, k);
    const int hy = handle_positions.handle_y(c, i, k);
    // The test is strict: a distance of 8 pixels misses and 7 hits. Handles are tried in order, so
    // the lowest-numbered overlapping handle wins.
    if (std::abs(at.x - hx) >= kHalfMarker || std::abs(at.y - hy) >= kHalfMarker) continue;
    platform::hooks().show_pointer(false);
    platform::hooks().draw_on_window([hx, hy](platform::Canvas& canvas) { paint_marker(canvas, hx, hy, kHeldMarkerColour); });
    placement_state.drag_handle = i;
    return true;
  }
  return false;
}

void drag_handle_to(platform::Point at) {
  const int h = placement_state.drag_handle;
  // A move with no handle held does nothing.
  if (h < 1 || h > kMaxMarkers) return;
  const int k = current_spectrum();
  const int c = handle_row();
  const PlotFrame& f = plot_frame;
  // Kept inside the graph; columns are not limited on the right.
  const int x = std::max(at.x, f.plot_left);
  const int y = std::clamp(at.y, f.map_top, std::max(f.map_top, f.map_bottom - 5));
  handle_positions.handle_x(c, h, k) = x;
  handle_positions.handle_y(c, h, k) = y;
  const std::size_t m = marker_index(h);
  platform::hooks().draw_on_window([m, x, y](platform::Canvas& canvas) {
    // The pixels saved under the marker's previous square are put back first, then the new square
    // is saved before painting, so the next move can restore it.
    canvas.restore_pixels(marker_squares.marker_saves[m]);
    const int s = placement_state.marker_size;
    canvas.save_pixels({x - s / 2, y - s / 2, x - s / 2 + s, y - s / 2 + s}, marker_squares.marker_saves[m]);
    marker_squares.marker_x[m] = x;
    marker_squares.marker_y[m] = y;
    paint_marker(canvas, x, y, kHeldMarkerColour);
  });
}

void release_handle(platform::Point at) {
  const int h = placement_state.drag_handle;
  if (h < 1) return;
  platform::Hooks& hooks = platform::hooks();
  const std::size_t m = marker_index(h);
  const int mx = marker_squares.marker_x[m];
  const int my = marker_squares.marker_y[m];
  hooks.draw_on_window([mx, my](platform::Canvas& canvas) { paint_marker(canvas, mx, my, kMarkerColour); });
  hooks.show_pointer(true);
  placement_state.drag_handle = 0;
  // A release on the press pixel only lets go of the handle; no parameter changes.
  if (at.x == placement_state.press_x && at.y == placement_state.press_y) return;

  hooks.set_cursor(platform::kCursorWait, true, true);
  const int k = current_spectrum();
  const int kind = current_component_state.current_kind;
  const PlotFrame& f = plot_frame;
  const PlotRanges& r = plot_ranges;
  const float x = pixel_to_value(r.x_min, r.x_max, f.plot_left, f.plot_right, mx);
  // The bottom pixel is map_bottom − 5, the same limit the drag enforces.
  const float y = pixel_to_value(r.y_min, r.y_max, f.map_bottom - 5, f.map_top, my);
  // The handle's new depth below the mean background row over its depth when drawn.
  const int drawn = handle_positions.handle_length(handle_row(), h, k);
  const bool use_ratio = drawn != 0;
  // Rows grow downward: mean row 100, marker row 160 and drawn depth 40 give ratio 60/40 = 1.5.
  const float ratio = use_ratio ? static_cast<float>(my - handle_positions.mean_background_row) / static_cast<float>(drawn) : 1.0f;
  refresh_slots();
  move_handle_parameters(kind, h, x, y, use_ratio, ratio, k);
  // Saved before Zero is posted, so the recompilation sees the moved values.
  save_par_with_backup(k, true, true);
  // A background move in experiment-only mode only repaints the window.
  if (kind < 0 && state_flags.experiment_only_mode) {
    hooks.invalidate(nullptr, true);
    return;
  }
  // Otherwise experiment-only mode ends, and Zero is enabled and posted to recompile and redraw.
  state_flags.experiment_only_mode = false;
  hooks.focus_main_window(0);
  hooks.set_button_enabled(kCommandZero, true);
  platform::post_command(kCommandZero);
}

}  // namespace pelmar
