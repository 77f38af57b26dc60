#include "graphs/raw_spectrum_graph.h"

#include <algorithm>
#include <cmath>

#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"

namespace pelmar {

namespace {

using platform::Canvas;
using platform::Pen;
using platform::PenScope;
using platform::PenStyle;

// A grid never has more lines than this, whatever x values a file holds.
constexpr int kMaxGridLines = 10000;

struct RawMapping {
  const PlotFrame& f = plot_frame;
  const PlotRanges& r = plot_ranges;
  int x(float v) const { return value_to_pixel(r.x_min, r.x_max, f.plot_left, f.plot_right, v); }
  int y(float v) const { return value_to_pixel(r.y_min, r.y_max, f.frame_bottom - 5, f.frame_top, v); }
  void grid_line(Canvas& c, int column) const {
    c.move_to(column, f.axis_row + 2);
    c.line_to(column, f.frame_top);
  }
};

// The data window from the points.  The x window runs one point spacing beyond the first and the
// last point (from 0 at the latest); a single point has no spacing and gets no margin.  The y
// window leaves out the two first and two last channels of a long channel spectrum, where a
// spectrometer piles up its sweep ends, when there are points enough to leave out.
void set_window(const RawSpectrum& raw, int n) {
  PlotRanges& r = plot_ranges;
  if (n <= 0) {
    r.x_min = r.x_max = 0.0f;
  } else if (n == 1) {
    r.x_min = std::min(0.0f, raw.x(1));
    r.x_max = raw.x(1);
  } else {
    r.x_min = std::min(0.0f, raw.x(1) - (raw.x(2) - raw.x(1)));
    r.x_max = raw.x(n) + (raw.x(n) - raw.x(n - 1));
  }
  r.y_min = 1e15f;
  r.y_max = -1e15f;
  const bool trim = r.x_max > 512.0f && n >= 5;
  for (int j = trim ? 3 : 1; j <= (trim ? n - 2 : n); ++j) {
    r.y_min = std::min(r.y_min, raw.y(j));
    r.y_max = std::max(r.y_max, raw.y(j));
  }
}

// Vertical lines at first, first + step, ... up to x_max, each counted from the first so that a
// long run does not drift.
template <typename Line>
void grid_run(double first, double step, float x_max, Line line) {
  for (int i = 0; i < kMaxGridLines; ++i) {
    const double t = first + step * i;
    if (!(t <= x_max)) break;
    line(static_cast<float>(t));
  }
}

void fine_grid(Canvas& c, const RawMapping& m, bool velocity, int n) {
  double first = 0.0, step = 0.0;
  if (velocity) {
    first = std::floor(static_cast<double>(m.r.x_min) - 0.5) + 0.5;
    step = 1.0;
  } else {
    step = n <= 512 ? 10.0 : n <= 1024 ? 20.0 : 50.0;
    first = step;
  }
  PenScope pen(c, Pen{PenStyle::Dot, 1, kFineGridColour});
  grid_run(first, step, m.r.x_max, [&](float t) { m.grid_line(c, m.x(t)); });
}

void main_grid(Canvas& c, const RawMapping& m, bool velocity, const TextCell& cell) {
  const double first = velocity ? std::floor(static_cast<double>(m.r.x_min)) : 0.0;
  const double step = velocity ? 1.0 : 100.0;
  const int label_top = m.f.axis_row - cell.line_height / 2;
  grid_run(first, step, m.r.x_max, [&](float t) {
    int e = m.x(t);
    {
      PenScope pen(c, Pen{PenStyle::Dot, 1, kMainGridColour});
      m.grid_line(c, e);
    }
    const GridLabel label = main_grid_label(t, velocity, cell.char_width);
    if (label.text.empty()) return;
    if (e - label.half < m.f.plot_left) e = m.f.plot_left + label.half;
    if (e + label.half > m.f.plot_right) e = m.f.plot_right - label.half;
    c.text_out(e, label_top, label.text);
  });
}

void dashed_line(Canvas& c, const RawMapping& m, float v) {
  PenScope pen(c, Pen{PenStyle::Dash, 1, kMainGridColour});
  m.grid_line(c, m.x(v));
}

void points(Canvas& c, const RawMapping& m, const RawSpectrum& raw, int n) {
  const int side = (m.f.plot_right - m.f.plot_left) / 800 + 2;
  PenScope pen(c, Pen{PenStyle::Solid, 1, kPointColour});
  platform::BrushScope brush(c, platform::Brush{false, kPointColour});
  for (int j = 1; j <= n; ++j) {
    const int x = m.x(raw.x(j)) - side / 2;
    const int y = m.y(raw.y(j)) - side / 2;
    c.rectangle(x, y, x + side, y + side);
  }
}

}  // namespace

int raw_middle_lines = 0;

int raw_middle_line_count() { return raw_middle_lines; }
void reset_raw_middle_line_count() { raw_middle_lines = 0; }

void draw_raw_spectrum_graph(Canvas& c, int k, const TextCell& cell) {
  const RawSpectrum& raw = raw_spectrum;
  const int n = std::clamp(raw.point_count, 0, kMaxRawPoints);
  PlotFrame& f = plot_frame;
  f.plot_left = 0;
  set_window(raw, n);
  const RawMapping m;
  const bool velocity = plot_ranges.x_min < 0.0f;

  c.set_text_align(platform::kAlignLeft | platform::kAlignTop);
  const std::string title(k >= 1 && k <= kMaxSpectra ? series_files.titles(k).view() : "");
  c.text_out(f.plot_right / 100, f.toolbar_height + (f.frame_top - f.toolbar_height) / 4,
             "Measurement: " + title);

  fine_grid(c, m, velocity, n);
  c.set_text_align(platform::kAlignCenter | platform::kAlignTop);
  main_grid(c, m, velocity, cell);
  if (velocity) {
    dashed_line(c, m, 0.0f);
    c.text_out(m.x(0.0f), (f.axis_row + f.frame_top) / 2, "0");
  }
  if (n > 0 && n != raw_middle_lines / 2) {
    dashed_line(c, m, plot_ranges.x_max / 2.0f);
    raw_middle_lines = n;
  }
  c.set_text_align(platform::kAlignLeft | platform::kAlignTop);
  points(c, m, raw, n);
}

}  // namespace pelmar
