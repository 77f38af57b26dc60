/*
 * Lays out and draws the summary graph of a measurement series. series_tile splits the graph area
 * into the grid that grid_of picks from the spectrum count and returns the tile of one spectrum.
 * draw_spectra_overview frames each tile and writes its title. It then draws the zero line, the
 * measured points and the model curve on a data window computed from that spectrum alone.
 * show_series_summary_graph only sets the display state and forces an immediate repaint.
 */
#include "graphs/series_overview.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/fit_statistics.h"
#include "graphs/plot_coordinates.h"
#include "platform/hooks.h"
#include "results/judgement_note.h"

namespace pelmar {

namespace {

using platform::Pen;
using platform::PenScope;
using platform::PenStyle;

constexpr platform::Colour kFrameColour = 0x323232;   // dark grey
constexpr platform::Colour kTileColour = 0xF2F2F2;    // very light grey
constexpr platform::Colour kPointColour = 0x7F0000;   // dark blue
constexpr platform::Colour kModelColour = 0x0000FF;   // red

// Columns and rows of the grid of tiles by the spectrum count.
void grid_of(int count, int& columns, int& rows) {
  struct Grid {
    int up_to, columns, rows;
  };
  // The first row whose up_to reaches count is used: 5 spectra give 3 columns and 2 rows, and 10
  // give 4 and 3. Above 16 the fallback is 4 × 4.
  static constexpr Grid kGrids[] = {{2, 2, 1}, {4, 2, 2}, {6, 3, 2}, {8, 4, 2}, {9, 3, 3},
                                    {12, 4, 3}, {15, 5, 3}, {16, 4, 4}};
  for (const Grid& g : kGrids) {
    if (count <= g.up_to) {
      columns = g.columns;
      rows = g.rows;
      return;
    }
  }
  columns = rows = 4;
}

}  // namespace

SeriesTile series_tile(int i, int count, int plot_left, int plot_right, int toolbar_height, int axis_row) {
  int columns = 1, rows = 1;
  // The count is clamped to 2..16 for the layout. Tiles fill row by row, so with 5 spectra tile 5
  // sits in column 1 of row 1, counting from 0.
  grid_of(std::clamp(count, 2, kMaxSpectra), columns, rows);
  const int m = (i - 1) % columns;
  const int r = (i - 1) / columns;
  const int width = plot_right - plot_left;
  const int height = axis_row - toolbar_height;
  // The 4 × 4 grid of 16 spectra leaves no gap at the left and top edges.
  const int gap = count == 16 ? 0 : 4;
  SeriesTile t;
  // With plot_left 0, plot_right 900 and 3 columns, column 1 spans 304 to 595: four pixels after
  // its line and five before the next.
  t.left = m == 0 ? plot_left + gap : (m * width) / columns + gap;
  t.right = m == columns - 1 ? plot_right - 5 : ((m + 1) * width) / columns - 5;
  // The inner row lines, as the column lines, are measured from 0, not from the toolbar: the first
  // row is the toolbar's height shorter than the others.
  t.top = r == 0 ? toolbar_height + gap : (r * height) / rows + gap;
  t.bottom = r == rows - 1 ? axis_row - 5 : ((r + 1) * height) / rows - 5;
  return t;
}

void show_series_summary_graph() {
  run_state.display_state = kDisplaySeriesSummary;
  // The switch becomes visible only through the full repaint requested here.
  platform::hooks().invalidate(nullptr, true);
  platform::hooks().update_now();
}

void draw_spectra_overview(platform::Canvas& c, int line_height) {
  const int count = fit_control.series();
  // A single spectrum has no overview, and it leaves the modes and frame as they were.
  if (count == 1) return;
  // Component and modify modes are turned off and plot_left is reset to 0, so the tiles cover the
  // full width.
  state_flags.component_mode = false;
  state_flags.modify_mode = false;
  PlotFrame& f = plot_frame;
  f.plot_left = 0;
  const int n = fit_control.points();
  // One buffer of n points is reused for every tile's model curve.
  std::vector<platform::Point> curve(static_cast<std::size_t>(n));
  platform::AlignScope align(c, platform::kAlignLeft | platform::kAlignTop);
  for (int i = 1; i <= count; ++i) {
    const SeriesTile t = series_tile(i, count, f.plot_left, f.plot_right, f.toolbar_height, f.axis_row);
    {
      PenScope pen(c, Pen{PenStyle::Solid, 1, kFrameColour});
      platform::BrushScope brush(c, platform::Brush{false, kTileColour});
      // The frame reaches two pixels below the tile bottom.
      c.rectangle(t.left, t.top, t.right, t.bottom + 2);
    }
    c.text_out(t.left + 2, t.top + 2,
               std::string(series_files.titles(i).view()) + undetermined_note(i) +
                   (judgement_put_off ? std::string(kJudgementPutOffNote) : std::string()));
    const SpectrumPoints& sp = spectrum_points;
    // x_low starts at 0, so the x window never begins above 0. The y window spans both measured
    // and model values.
    float x_low = 0.0f, x_high = -1.0e15f, y_low = 1.0e15f, y_high = -1.0e15f;
    for (int j = 1; j <= n; ++j) {
      x_low = std::min(x_low, sp.x(i, j));
      x_high = std::max(x_high, sp.x(i, j));
      y_low = std::min({y_low, sp.model(i, j), sp.measured(i, j)});
      y_high = std::max({y_high, sp.model(i, j), sp.measured(i, j)});
    }
    // Data rows start one text line plus five pixels below the tile top, below the title.
    const int data_top = t.top + line_height + 5;
    auto px = [&](float v) { return value_to_pixel(x_low, x_high, t.left, t.right, v); };
    auto py = [&](float v) { return value_to_pixel(y_low, y_high, t.bottom, data_top, v); };
    {
      PenScope pen(c, Pen{PenStyle::Dot, 1, kPointColour});
      c.move_to(px(0.0f), t.bottom);
      c.line_to(px(0.0f), data_top);
    }
    {
      PenScope pen(c, Pen{PenStyle::Solid, 1, kPointColour});
      platform::BrushScope brush(c, platform::Brush{false, kPointColour});
      for (int j = 1; j <= n; ++j) {
        const int x = px(sp.x(i, j)), y = py(sp.measured(i, j));
        // Each measured point is a small filled square centred on its pixel.
        c.rectangle(x - 1, y - 1, x + 1, y + 1);
      }
    }
    for (int j = 1; j <= n; ++j) curve[static_cast<std::size_t>(j - 1)] = {px(sp.x(i, j)), py(sp.model(i, j))};
    // This pen scope lasts to the end of the iteration, covering the polyline.
    PenScope pen(c, Pen{PenStyle::Solid, 1, kModelColour});
    c.polyline(curve);
  }
}

}  // namespace pelmar
