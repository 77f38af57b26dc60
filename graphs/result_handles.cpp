/*
 * Turns the fitted model of a spectrum into the pixel positions of its drag handles.
 * place_result_handles places the background markers, stores the row of the mean background level
 * and calls place_component_handles for each component up to kMaxComponentCurves. That function
 * asks component_handle_values for the handle values and writes x, y and length of each handle
 * into handle_positions. Both read the plot_ranges and plot_frame left by the last paint, so stale
 * ranges give stale pixels.
 */
#include "graphs/result_handles.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "common/capacities.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/plot_ranges.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/model_value.h"
#include "fit/single_precision.h"
#include "graphs/background_markers.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"
#include "results/component_subspectra.h"

namespace pelmar {

namespace {

// Maps a value to a row between five pixels above frame_bottom (y_min) and frame_top (y_max).
int row_of(float v) {
  return value_to_pixel(plot_ranges.y_min, plot_ranges.y_max, plot_frame.frame_bottom - 5, plot_frame.frame_top, v);
}

}  // namespace

void place_component_handles(int k, int c) {
  const int n = fit_control.points();
  // An out-of-range spectrum or component, or an empty spectrum, leaves the handle tables and
  // marker_count untouched.
  if (k < 1 || k > kMaxSpectra || c < 1 || c > kMaxHandleComponents || n < 1) return;
  std::array<float, 5> positions{};
  const int count = component_handle_values(k, c, positions);
  placement_state.marker_count = count;
  const PlotRanges& r = plot_ranges;
  const int half_height = (plot_frame.frame_bottom - 5 - plot_frame.frame_top) / 2;
  for (int h = 1; h <= count; ++h) {
    const float p = positions[static_cast<std::size_t>(h - 1)];
    handle_positions.handle_x(c, h, k) = value_to_pixel(r.x_min, r.x_max, plot_frame.table_width, plot_frame.plot_right, p);
    // j is the first point whose x exceeds p less half a channel step; if no point does, the last
    // point n is taken.
    int j = n;
    for (int i = 1; i <= n; ++i)
      if (spectrum_points.x(k, i) > p - r.x_step / 2.0f) {
        j = i;
        break;
      }
    const float curve = component_curves(j, k, c);
    const double background = model_value_cache.background_factor(k, j);
    // The handle row is the component value shifted by the local background less its mean. length
    // is the pixel distance from the background row.
    const int y = row_of(to_single(static_cast<double>(curve) - mean_background_level + background));
    int length = y - row_of(to_single(background));
    // A length whose sign disagrees with the side of the background the curve lies on is reduced
    // to one pixel: 1 when y is greater than half_height, -1 otherwise.
    if ((length <= 0 && curve < background) || (length >= 0 && curve > background)) length = y > half_height ? 1 : -1;
    handle_positions.handle_y(c, h, k) = y;
    handle_positions.handle_length(c, h, k) = length;
  }
}

void place_result_handles(int k) {
  if (k < 1 || k > kMaxSpectra) return;
  place_background_markers(k);
  const int total = component_counts.sextets() + component_counts.doublets() + component_counts.singlets();
  // Background markers are placed even when the model has no components.
  if (total == 0) return;
  handle_positions.mean_background_row = row_of(mean_background_level);
  for (int c = 1; c <= std::min(total, kMaxComponentCurves); ++c) place_component_handles(k, c);
}

}  // namespace pelmar
