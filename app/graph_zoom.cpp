/*
 * Keeps the rubber rectangle of a zoom in zoom_rectangle and turns it into new plot ranges.
 * start_zoom saves the pixels under the press, and stretch_zoom first restores the old area, then
 * saves the new one and draws the outline over it. end_zoom or drop_zoom restores the area last.
 * zoom_saved gates every step, so a failed save leaves the later calls with nothing to do.
 * basic_graph puts the full spectrum back and leaves component mode.
 */
#include "app/graph_zoom.h"

#include <algorithm>
#include <cstdlib>

#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "model/model_columns.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"
#include "graphs/spectrum_ranges.h"
#include "common/plot_ranges.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

ZoomRectangle zoom_rectangle;

namespace {

constexpr platform::Colour kRubberColour = 0x7F0000;   // dark blue

platform::Rect covered(const ZoomRectangle& z) {
  // The area is inclusive of both corners. Example: anchor (10,20) and corner (4,30) give
  // {4,20,11,31}.
  const int left = std::min(z.zoom_anchor_x, z.zoom_corner_x);
  const int top = std::min(z.zoom_anchor_y, z.zoom_corner_y);
  return {left, top, left + std::abs(z.zoom_corner_x - z.zoom_anchor_x) + 1,
          top + std::abs(z.zoom_corner_y - z.zoom_anchor_y) + 1};
}

void put_back(platform::Canvas& c) {
  c.restore_pixels(zoom_rectangle.saved);
  // The copy is discarded once it is back on the window.
  zoom_rectangle.saved = {};
}

}  // namespace

void start_zoom(platform::Point at) {
  const PlotFrame& f = plot_frame;
  if (!(f.map_top < at.y && at.y < f.map_bottom - 5)) return;
  ZoomRectangle& z = zoom_rectangle;
  z.zoom_anchor_x = z.zoom_corner_x = at.x;
  z.zoom_anchor_y = z.zoom_corner_y = at.y;
  z.zoom_saved = false;
  platform::hooks().draw_on_window([](platform::Canvas& c) {
    ZoomRectangle& z = zoom_rectangle;
    // zoom_saved is true only when the save succeeded.
    z.zoom_saved = c.save_pixels(covered(z), z.saved);
  });
}

void stretch_zoom(platform::Point at) {
  if (!zoom_rectangle.zoom_saved) return;
  platform::hooks().draw_on_window([at](platform::Canvas& c) {
    ZoomRectangle& z = zoom_rectangle;
    const PlotFrame& f = plot_frame;
    put_back(c);
    // std::max keeps the clamp's low bound no higher than its high bound even in a collapsed
    // frame.
    z.zoom_corner_x = std::clamp(at.x, f.plot_left, std::max(f.plot_left, f.plot_right));
    z.zoom_corner_y = std::clamp(at.y, f.map_top, std::max(f.map_top, f.map_bottom - 5));
    placement_state.press_x = z.zoom_corner_x;
    placement_state.press_y = z.zoom_corner_y;
    z.zoom_saved = c.save_pixels(covered(z), z.saved);
    // A rectangle that has collapsed back onto the anchor is saved but not drawn.
    if (!z.zoom_saved || (z.zoom_corner_x == z.zoom_anchor_x && z.zoom_corner_y == z.zoom_anchor_y)) return;
    platform::PenScope pen(c, {platform::PenStyle::Solid, 0, kRubberColour});
    c.move_to(z.zoom_anchor_x, z.zoom_anchor_y);
    c.line_to(z.zoom_corner_x, z.zoom_anchor_y);
    c.line_to(z.zoom_corner_x, z.zoom_corner_y);
    c.line_to(z.zoom_anchor_x, z.zoom_corner_y);
    c.line_to(z.zoom_anchor_x, z.zoom_anchor_y);
  });
}

void drop_zoom() {
  ZoomRectangle& z = zoom_rectangle;
  if (z.zoom_saved) platform::hooks().draw_on_window([](platform::Canvas& c) { put_back(c); });
  z.zoom_saved = false;
}

void end_zoom() {
  ZoomRectangle& z = zoom_rectangle;
  if (!z.zoom_saved) return;
  drop_zoom();
  // A rectangle with zero width or zero height restores the window and zooms nothing.
  if (z.zoom_corner_x == z.zoom_anchor_x || z.zoom_corner_y == z.zoom_anchor_y) return;
  const PlotFrame& f = plot_frame;
  PlotRanges& r = plot_ranges;
  // All four conversions use the old ranges; without this copy, x_max would be computed from the
  // new x_min.
  const PlotRanges old = r;
  r.x_min = pixel_to_value(old.x_min, old.x_max, f.plot_left, f.plot_right, std::min(z.zoom_anchor_x, z.zoom_corner_x));
  r.x_max = pixel_to_value(old.x_min, old.x_max, f.plot_left, f.plot_right, std::max(z.zoom_anchor_x, z.zoom_corner_x));
  // Pixel rows grow downward, so the lower edge of the rectangle (the larger row) gives y_min.
  r.y_min = pixel_to_value(old.y_min, old.y_max, f.map_bottom - 5, f.map_top, std::max(z.zoom_anchor_y, z.zoom_corner_y));
  r.y_max = pixel_to_value(old.y_min, old.y_max, f.map_bottom - 5, f.map_top, std::min(z.zoom_anchor_y, z.zoom_corner_y));
  platform::Hooks& h = platform::hooks();
  h.set_menu_enabled(kCommandBasicGraph, true);
  h.set_toolbar_enabled(kCommandBasicGraph, true);
  h.invalidate(nullptr, true);
}

void basic_graph() {
  platform::Hooks& h = platform::hooks();
  if (fit_control.spectrum_count > 1) {
    h.set_menu_enabled(kCommandSeriesSummaryGraph, true);
    h.set_toolbar_enabled(kCommandSeriesSummaryGraph, true);
  }
  for (int id : {kCommandBasicGraph, kCommandShiftUp, kCommandShiftDown}) {
    h.set_menu_enabled(id, false);
    h.set_toolbar_enabled(id, false);
  }
  const int k = current_spectrum();
  const int n = fit_control.points();
  PlotRanges& r = plot_ranges;
  // With fewer than two points the ranges are left as they were.
  if (n >= 2) {
    spectrum_x_range(k);
    // Sentinels that any real value replaces, so both the model and the measured curves fit inside
    // the range.
    r.y_min = 1.0e15f;
    r.y_max = -1.0e15f;
    for (int j = 1; j <= n; ++j)
      for (const float v : {spectrum_points.model(k, j), spectrum_points.measured(k, j)}) {
        r.y_min = std::min(r.y_min, v);
        r.y_max = std::max(r.y_max, v);
      }
  }
  fit_control.stop_code = 0;
  state_flags.partial_model_shown = false;
  state_flags.component_mode = false;
  // Only the selections of the current spectrum are cleared.
  for (int c = 1; c <= std::min(total_components, kSelectionRows); ++c) component_selection(c, k) = 0;
  run_state.display_state = kDisplayMain;
  h.invalidate(nullptr, true);
}

}  // namespace pelmar
