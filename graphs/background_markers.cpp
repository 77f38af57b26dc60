#include "graphs/background_markers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/plot_ranges.h"
#include "common/state_records.h"
#include "fit/model_value.h"
#include "fit/single_precision.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"

namespace pelmar {

namespace {

// The mean of B1 over three points, the sum in double precision rounded to single precision
// before the division.  A sum beyond the single-precision range is divided first, and the mean
// kept within that range, so that no value of B1 overflows here.
float mean_of_three(int k, int first) {
  double sum = 0.0;
  for (int j = first; j < first + 3; ++j) sum += model_value_cache.background_factor(k, j);
  if (std::fabs(sum) > static_cast<double>(std::numeric_limits<float>::max())) return to_single(sum / 3.0);
  return static_cast<float>(sum) / 3.0f;
}

int background_row(float v) {
  return value_to_pixel(plot_ranges.y_min, plot_ranges.y_max, plot_frame.frame_bottom - 5, plot_frame.frame_top, v);
}

}  // namespace

void place_background_markers(int k) {
  const int n = fit_control.points();
  if (k < 1 || k > kMaxSpectra) return;
  // The handles stand on points 3..5 and N−4..N−2: a shorter spectrum gets none.
  if (n < kMinMarkerPoints) {
    placement_state.marker_count = 0;
    return;
  }
  const int half = placement_state.marker_size / 2;
  const int shape = background_model.background_shape;
  if (shape == 3 || shape == 6) {
    placement_state.marker_count = 2;
    handle_positions.handle_x(0, 2, k) = plot_frame.plot_right - half;
    handle_positions.handle_y(0, 2, k) = background_row(mean_of_three(k, n - 4));
  } else if (shape >= 1 && shape <= 8) {
    placement_state.marker_count = 1;
  }
  handle_positions.handle_x(0, 1, k) = plot_frame.table_width + half;
  handle_positions.handle_y(0, 1, k) = background_row(mean_of_three(k, 3));
}

}  // namespace pelmar
