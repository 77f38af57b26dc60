// The data window of the spectrum graph taken from the points of a spectrum: the velocities (or
// channels) from one point step before the first point, or from 0 when that lies higher, to one
// step after the last; the counts from the smallest measured to the largest.
#pragma once

namespace pelmar {

// The x range of the graph from the points of spectrum k (unchanged with fewer than two points).
void spectrum_x_range(int k);

// The x range, and the y range from the smallest to the largest measured count of spectrum k.
void measured_spectrum_ranges(int k);

}  // namespace pelmar
