// The background handles of the main spectrum graph for the Modify mode: component 0 of the
// handle tables, placed at the height of the fitted background near both ends of the spectrum.
#pragma once

namespace pelmar {

inline constexpr int kMinMarkerPoints = 6;

// Handle 1 of spectrum k at x = table_width + marker_size/2 and at the pixel row of the mean
// background factor B1 of points 3, 4 and 5; for background shapes 3 and 6 also handle 2 at
// x = plot_right − marker_size/2 and the mean of B1 of points N−4, N−3 and N−2 (marker_count
// 2), for the other shapes 1..8 marker_count 1 (a shape outside 1..8 leaves it).  The rows map
// y_min..y_max of plot_ranges onto frame_bottom − 5 .. frame_top.  A spectrum of fewer
// than kMinMarkerPoints points gets no handle (marker_count 0).
void place_background_markers(int k);

}  // namespace pelmar
