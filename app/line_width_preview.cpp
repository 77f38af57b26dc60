/*
 * Lets the user drag out the width of a line being added and stores it as a parameter value.
 * start_line_width_preview records the click as the peak and the baseline row at point j. Each
 * move restores the saved pixels, sets the half width from the horizontal distance, saves the new
 * area and draws a Lorentzian outline over it. end_line_width_preview restores the area, converts
 * the pixel width to data units and passes it to set_dragged_width. That writes the value into the
 * slot chosen by the kind and the clicks still pending, averaging with earlier clicks. Placement
 * ends only when no clicks remain.
 */
#include "app/line_width_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/pick_mode.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "fit/model_value.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "model/component_lookup.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

LinePreview line_preview;

namespace {

bool usable(int slot) { return slot >= 1 && slot <= kMaxSlots; }
// A slot counts as free only while its error entry for the spectrum is positive.
bool free_slot(int slot, int k) { return usable(slot) && parameter_table.errors(slot, k) > 0.0f; }

// Whether the Add dialog left the width of the kind being placed to the mouse.
bool width_left_to_mouse(int command) {
  const AddDialogChoices& a = add_dialog_choices;
  switch (command) {
    case kCommandAddSinglet: return a.singlet_own_width;
    case kCommandAddDoublet: return a.doublet_own_widths && !a.doublet_qs_distribution;
    case kCommandAddSextet: return a.sextet_own_widths && !a.sextet_field_distribution;
    default: return false;
  }
}

// The area the outline may cover: its columns and the rows from the peak to the baseline.
platform::Rect outline_area(const LinePreview& p) {
  // At least one column each side, so a zero-width drag still covers a real area.
  const int half = std::max(p.preview_half_width, 1);
  return {p.preview_x - half - 1, std::min(p.preview_y, p.baseline_row) - 1, p.preview_x + half + 2,
          std::max(p.preview_y, p.baseline_row) + 2};
}

void put_back(platform::Canvas& c) {
  if (line_preview.preview_saved) c.restore_pixels(line_preview.saved);
  line_preview.saved = {};
  line_preview.preview_saved = false;
}

// The part of a Lorentzian between its half-depth points, its peak at the click.
void draw_outline(platform::Canvas& c, const LinePreview& p) {
  const int rise = std::abs(p.baseline_row - p.preview_y);
  // When the baseline row is above the peak row, the ends start at the half-depth row; otherwise
  // they start just above the peak.
  const int top = p.baseline_row < p.preview_y ? p.baseline_row + rise / 2 : p.preview_y - 1;
  platform::PenScope pen(c, {platform::PenStyle::Solid, 0, 0x000000});
  c.move_to(p.preview_x - p.preview_half_width, top + 1);
  for (int col = p.preview_x - p.preview_half_width + 1; col <= p.preview_x + p.preview_half_width - 1; ++col) {
    // Each row follows depth/(4t²+1). Example: with half width 10 the width is 23, and the last
    // column (offset 9) gives t≈0.39, about 62% of the depth.
    const double t = static_cast<double>(col - p.preview_x) / p.preview_width;
    c.line_to(col, p.baseline_row + static_cast<int>((p.preview_y - p.baseline_row) / (4.0 * t * t + 1.0)));
  }
  c.line_to(p.preview_x + p.preview_half_width, top);
}

void find_current_params() {
  const int c = current_component_state.current_component;
  switch (placement_state.pending_command) {
    case kCommandAddSextet: find_sextet_params(c); break;
    case kCommandAddDoublet: find_doublet_params(c); break;
    case kCommandAddSinglet: find_singlet_params(c); break;
    default: break;
  }
}

}  // namespace

bool start_line_width_preview(platform::Point at, int j) {
  // A width fixed by the Add dialog starts no preview.
  if (!width_left_to_mouse(placement_state.pending_command)) return false;
  const int k = current_spectrum();
  const PlotFrame& f = plot_frame;
  LinePreview& p = line_preview;
  placement_state.preview_active = true;
  // The point index is clamped to 1..kMaxPoints, and the same pixel mapping as the zoom is used.
  p.baseline_row = value_to_pixel(plot_ranges.y_min, plot_ranges.y_max, f.map_bottom - 5, f.map_top,
                                  static_cast<float>(model_value_cache.background_factor(k, std::clamp(j, 1, kMaxPoints))));
  p.preview_x = at.x;
  p.preview_y = at.y;
  p.preview_half_width = 0;
  // Width 0 marks "not dragged yet", so a release without a move stores no width.
  p.preview_width = 0;
  p.preview_saved = false;
  return true;
}

void follow_line_width_preview(platform::Point at) {
  platform::hooks().draw_on_window([at](platform::Canvas& c) {
    LinePreview& p = line_preview;
    // The old outline is erased before the new size is computed.
    put_back(c);
    placement_state.press_x = at.x;
    placement_state.press_y = at.y;
    p.preview_half_width = std::abs(at.x - p.preview_x);
    p.preview_width = 2 * p.preview_half_width + 3;
    p.preview_saved = c.save_pixels(outline_area(p), p.saved);
    if (p.preview_saved) draw_outline(c, p);
  });
}

void end_line_width_preview() {
  LinePreview& p = line_preview;
  placement_state.preview_active = false;
  platform::hooks().draw_on_window([](platform::Canvas& c) { put_back(c); });
  const int k = current_spectrum();
  if (p.preview_width > 0 && plot_frame.plot_right != plot_frame.plot_left) {
    // Subtracting 3 undoes the follow step's padding, leaving twice the half width. Example: half
    // width 10 over 400 pixels spanning 10 units gives 0.5.
    const float w = static_cast<float>(p.preview_width - 3) * (plot_ranges.x_max - plot_ranges.x_min) /
                    static_cast<float>(plot_frame.plot_right - plot_frame.plot_left);
    set_dragged_width(placement_state.pending_command, placement_state.clicks_pending, w, k);
  }
  p.preview_width = 0;
  // While clicks remain, placement goes on with the next click.
  if (placement_state.clicks_pending > 0) return;
  end_placement();
  if (total_components > 1) {
    platform::hooks().set_menu_enabled(kCommandPreviousComponent, true);
    platform::hooks().set_menu_enabled(kCommandNextComponent, true);
  }
}

void set_dragged_width(int pending_command, int clicks_pending, float w, int k) {
  // Fills component_slots for the current component of the kind being placed.
  find_current_params();
  const ComponentSlots& s = component_slots;
  const float d = component_dialog_values.default_line_width;
  const int g_slot = model_description.source_param(2);
  const float g = usable(g_slot) ? parameter_table.values(g_slot, k) : 0.0f;
  // The share is applied only when transmission mode is on and neither D nor D+G is zero. Example:
  // with D 0.2 and G 0.1 the width is scaled by 2/3 and the intensity by 1.5.
  const bool transmission = model_description.transmission_mode != 0 && d + g != 0.0f && d != 0.0f;
  const auto value = [k](int slot) -> float& { return parameter_table.values(slot, k); };
  // With the transmission integral the dragged width holds the source's Gaussian width too: the
  // line's own width is the share D/(D + G) of it, and its intensity grows by the inverse.
  const auto narrow = [&](int width_slot, int intensity_slot) {
    if (!transmission) return;
    value(width_slot) *= d / (d + g);
    if (usable(intensity_slot)) value(intensity_slot) *= (d + g) / d;
  };
  switch (pending_command) {
    case kCommandAddSinglet:
      // A singlet takes its width only on its last click.
      if (clicks_pending != 0 || !usable(s.singlet_width_slot)) return;
      value(s.singlet_width_slot) = w;
      narrow(s.singlet_width_slot, s.singlet_intensity_slot);
      return;
    case kCommandAddDoublet: {
      const int first = s.doublet_width_slot;
      const int second = s.doublet_line2_width_slot;
      if (!usable(first)) return;
      if (clicks_pending == 1) {
        value(first) = w;
        narrow(first, 0);
      } else if (clicks_pending == 0 && usable(second)) {
        value(second) = w;
        narrow(second, s.doublet_line2_intensity_slot);
      } else if (clicks_pending == 0) {
        // With one width slot for both lines, the second click's width is averaged with the first.
        value(first) = (w + value(first)) / 2.0f;
        narrow(first, s.doublet_intensity_slot);
      }
      return;
    }
    case kCommandAddSextet: {
      const int first = s.sextet_width_slot;
      const int second = s.sextet_width2_slot;
      int set = 0;
      if (clicks_pending == 2 && free_slot(first, k)) {
        value(first) = w;
        set = first;
      } else if (clicks_pending == 1 && free_slot(first, k)) {
        value(first) = (w + value(first)) / 2.0f;
        set = first;
      } else if (clicks_pending == 0 && usable(second)) {
        if (free_slot(second, k)) {
          value(second) = w;
          set = second;
        }
      } else if (clicks_pending == 0 && free_slot(first, k)) {
        // After a first value w1 and a mean (w1+w2)/2, this gives (w1+w2+w3)/3, the mean of all
        // three clicks.
        value(first) = (2.0f * value(first) + w) / 3.0f;
        set = first;
      }
      // Only a slot actually written is narrowed, and the sextet's single intensity slot goes with
      // it.
      if (set != 0) narrow(set, s.sextet_intensity_slot);
      return;
    }
    default:
      return;
  }
}

}  // namespace pelmar
