// The raw spectrum view: the spectrum as imported or treated (RawSpectrum), before any model
// exists, with its title, a grid with x labels, the zero-velocity line, the middle line of a sweep
// that has not been folded, and the points.  It sets the data window from the points at every
// paint.
#pragma once

#include "graphs/spectrum_graph.h"
#include "platform/canvas.h"

namespace pelmar {

// Draws RawSpectrum with the title of spectrum k (1..16).  Sets plot_left (0) and x_min, x_max,
// y_min, y_max of the plot ranges.  An x range that starts below 0 is a velocity axis, else a
// channel axis.
void draw_raw_spectrum_graph(platform::Canvas& canvas, int k, const TextCell& cell);

// The point count for which the middle line was drawn last (0 at start): a spectrum with half as
// many points, as folding leaves it, is drawn without the middle line.
int raw_middle_line_count();
void reset_raw_middle_line_count();
extern int raw_middle_lines;  // that count, a task record

}  // namespace pelmar
