// The summary graph of a measurement series: every spectrum of the series in its own tile of the
// main window, with its title, measured points, model curve and zero line, each tile on its own
// data window.
#pragma once

#include "platform/canvas.h"

namespace pelmar {

// The display state of the series summary graph.
inline constexpr int kDisplaySeriesSummary = 7;

struct SeriesTile {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// The tile of spectrum i (1..count) in a series of `count` (2..16) spectra over the graph area
// from plot_left to plot_right and from toolbar_height to axis_row.
SeriesTile series_tile(int i, int count, int plot_left, int plot_right, int toolbar_height, int axis_row);

// Switches the main window to the summary graph and repaints it at once.
void show_series_summary_graph();

// Draws the tiles of the series (nothing for a single spectrum); line_height is the window
// font's line height.
void draw_spectra_overview(platform::Canvas& canvas, int line_height);

}  // namespace pelmar
