/*
 * Sets the shared plot ranges from spectrum k: x from its point spacing, y from its measured
 * counts.
 */
#include "graphs/spectrum_ranges.h"

#include <algorithm>

#include "common/capacities.h"
#include "common/fit_control.h"
#include "common/plot_ranges.h"
#include "common/spectrum_records.h"

namespace pelmar {

void spectrum_x_range(int k) {
  const int n = fit_control.points();
  if (n < 2) return;
  const auto x = [k](int j) { return spectrum_points.x(k, j); };
  // Points at -10 and -9.9 give x_min -10.1, while points at 5 and 6 give 4, which 0 replaces.
  plot_ranges.x_min = std::min(0.0f, x(1) - (x(2) - x(1)));
  plot_ranges.x_max = x(n) + (x(n) - x(n - 1));
}

void measured_spectrum_ranges(int k) {
  spectrum_x_range(k);
  PlotRanges& r = plot_ranges;
  r.y_min = 1.0e15f;
  r.y_max = -1.0e15f;
  for (int j = 1; j <= fit_control.points(); ++j) {
    r.y_min = std::min(r.y_min, spectrum_points.measured(k, j));
    r.y_max = std::max(r.y_max, spectrum_points.measured(k, j));
  }
}

}  // namespace pelmar
