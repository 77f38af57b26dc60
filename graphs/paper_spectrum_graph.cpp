/*
 * Draws one spectrum graph on a printer page or on an off-screen picture through a single routine,
 * draw_graph, which the two public entry points feed with a Box of rows and columns. draw_graph
 * first gathers the points and writes the y and residual ranges into the shared plot_ranges. It
 * then selects the font whose metrics set the text rows, and draws the titles, y labels, sigma
 * lines, grid, zero marker, measured points and, when a model exists, the fit, the components and
 * the residual bars. The Mapping needs the ranges and the font metrics before any drawing step
 * uses it.
 */
#include "graphs/paper_spectrum_graph.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/component_state.h"
#include "common/field_format.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/model_value.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "graphs/print_layout.h"
#include "graphs/spectrum_graph.h"
#include "model/model_columns.h"
#include "results/component_subspectra.h"

namespace pelmar {

// Holds the group rows and device resolution that print_spectrum_graph reads;
// draw_spectrum_picture writes the picture's resolution into its pixels-per-inch fields.
PrintLayout print_layout;

namespace {

using platform::Canvas;
using platform::Pen;
using platform::PenScope;
using platform::PenStyle;
using platform::Point;

constexpr platform::Colour kLabelColour = 0x7F007F;   // purple
constexpr platform::Colour kPointsColour = 0xFF0000;  // blue
constexpr platform::Colour kFitColour = 0x0000FF;     // red
constexpr platform::Colour kResidualsColour = 0x00FF00;   // green
// A grid never has more lines than this, whatever window the ranges leave.
constexpr int kMaxTicks = 10000;

// The rows and columns of the graph and whether it goes on paper.
struct Box {
  // Rows run from top to bottom: the title row, the top of the main strip, the bottom reference
  // from which the main and residual strips are measured (less 2h), and the reference of the
  // tick-label row.
  int left = 0, right = 0;
  int title_top = 0, frame_top = 0, main_bottom = 0, axis_row = 0;
  bool paper = true;
  int width = 0, height = 0;   // of a picture
  int ppi_x = 96, ppi_y = 96;
};

// The points of the graph: the spectrum of the series, or on paper before a model exists the
// imported spectrum (which may hold more points than a spectrum of the series).
struct Points {
  std::vector<float> x, measured, fit, weight, residual;
  int n() const { return static_cast<int>(x.size()); }
};

// In experiment-only mode without paper, the model column of the series is overwritten with the
// measured values, so the fit matches the measurements and every residual becomes 0. On paper, raw
// points past kMaxPoints get weight 0 because the series has no weight for them.
Points take_points(int k, bool paper) {
  Points p;
  const bool experiment_only = state_flags.experiment_only_mode;
  if (paper && experiment_only) {
    const int n = std::clamp(raw_spectrum.point_count, 0, kMaxRawPoints);
    for (int i = 1; i <= n; ++i) {
      p.x.push_back(raw_spectrum.x(i));
      p.measured.push_back(raw_spectrum.y(i));
      p.weight.push_back(i <= kMaxPoints ? spectrum_points.weight(k, i) : 0.0f);
    }
    p.fit = p.measured;
  } else {
    const int n = fit_control.points();
    for (int i = 1; i <= n; ++i) {
      if (experiment_only) spectrum_points.model(k, i) = spectrum_points.measured(k, i);
      p.x.push_back(spectrum_points.x(k, i));
      p.measured.push_back(spectrum_points.measured(k, i));
      p.fit.push_back(spectrum_points.model(k, i));
      p.weight.push_back(spectrum_points.weight(k, i));
    }
  }
  // Residuals only get their size here; ranges fills them in.
  p.residual.resize(p.x.size());
  return p;
}

// Keeps a reference to the Box, so it must not outlive it. h and cw (text row height and character
// width) and sx, sy (point half-sizes in pixels) hold placeholders until draw_graph sets them from
// the font metrics.
struct Mapping {
  const Box& b;
  int data_left = 0;
  int h = 0, cw = 0;
  int sx = 1, sy = 1;
  float residual_max = 0.0f;
  int x(float v) const { return value_to_pixel(plot_ranges.x_min, plot_ranges.x_max, data_left, b.right, v); }
  // The main strip ends 5 pixels above the top of the residual strip at main_bottom - 2h. The
  // residual strip reaches down to axis_row - 2h. The ranges are passed in the same order as for
  // x, where x_min goes to data_left.
  int y(float v) const {
    return value_to_pixel(plot_ranges.y_min, plot_ranges.y_max, b.main_bottom - 2 * h - 5, b.frame_top, v);
  }
  int r(float v) const {
    return value_to_pixel(plot_ranges.residual_min, residual_max, b.axis_row - 2 * h, b.main_bottom - 2 * h, v);
  }
};

// The y range, the residual range and the mean weight at the two edges (always divided by 10).
void ranges(Points& p, Mapping& m) {
  PlotRanges& r = plot_ranges;
  // The ±1e15 start values are replaced by the first point. With no points they stay, and
  // channel_label_digits then gives 0 digits.
  r.y_min = 1.0e15f;
  r.y_max = -1.0e15f;
  r.residual_min = 1.0e15f;
  m.residual_max = -1.0e15f;
  float edge = 0.0f;
  const int n = p.n();
  for (int i = 1; i <= n; ++i) {
    const auto j = static_cast<std::size_t>(i - 1);
    // The residual is fit minus measured.
    p.residual[j] = p.fit[j] - p.measured[j];
    r.y_min = std::min({r.y_min, p.fit[j], p.measured[j]});
    r.y_max = std::max({r.y_max, p.fit[j], p.measured[j]});
    // 0 is always inside the residual range, so the zero row lies within the residual strip:
    // residuals from 3 to 8 give the range 0..8.
    r.residual_min = std::min({r.residual_min, p.residual[j], 0.0f});
    m.residual_max = std::max({m.residual_max, p.residual[j], 0.0f});
    // Points 3..7 and n-6..n-2 are summed, which makes ten weights when n is at least 14; that
    // explains the fixed divisor 10.
    if ((2 < i && i < 8) || (n - 7 < i && i < n - 1)) edge += p.weight[j];
  }
  r.edge_weight_mean = edge / 10.0f;
}

void line(Canvas& c, int x0, int y0, int x1, int y1) {
  c.move_to(x0, y0);
  c.line_to(x1, y1);
}

void title_lines(Canvas& c, int k, const Box& b, bool model) {
  if (model) {
    c.text_out(b.left, (b.title_top + b.frame_top) / 2,
               sum_of_squares_title(parameter_table.approximation(k), parameter_table.residual_sum(k)));
  }
  c.text_out(b.left, b.title_top, "Measurement: " + std::string(series_files.titles(k).view()));
}

void y_labels(Canvas& c, const Box& b, const Mapping& m, bool velocity, int digits) {
  c.set_text_colour(kLabelColour);
  c.text_out(b.left, b.frame_top, paper_y_label(plot_ranges.y_max, velocity, digits));
  platform::AlignScope align(c, platform::kAlignLeft | platform::kAlignBottom);
  c.text_out(b.left, b.main_bottom - 2 * m.h - 5, paper_y_label(plot_ranges.y_min, velocity, digits));
}

// The lines three standard deviations above and below the residual zero row, each where it lies
// within the strip of the residuals.
void sigma_lines(Canvas& c, const Box& b, const Mapping& m, int zero_row) {
  const float s = three_sigma(plot_ranges.y_min, plot_ranges.edge_weight_mean, mean_background_level);
  // The negated comparison also returns on a NaN value.
  if (!(s > 0.0f)) return;
  const int y3 = m.r(s);
  const int strip_top = b.main_bottom - 2 * m.h, strip_bottom = b.axis_row - 2 * m.h;
  PenScope pen(c, Pen{PenStyle::Dot, 1, 0x000000});
  // The −3σ row is the +3σ row mirrored about zero_row, which works because the mapping is linear:
  // zero_row 500 and y3 470 give 530.
  for (const int y : {y3, 2 * zero_row - y3})
    if (strip_top <= y && y <= strip_bottom) line(c, m.data_left, y, b.right, y);
}

void grid(Canvas& c, const Box& b, const Mapping& m, bool velocity, bool experiment_only) {
  PenScope pen(c, Pen{PenStyle::Dot, 1, 0x000000});
  platform::AlignScope align(c, platform::kAlignCenter | platform::kAlignTop);
  const float x_min = plot_ranges.x_min, x_max = plot_ranges.x_max;
  // Velocity ticks start at the first whole mm/s at or above x_min and step by 1. Channel ticks
  // start at 0 and step by 100. A non-finite x_min starts at 0.
  const float first = velocity && std::isfinite(x_min) ? std::ceil(x_min) : 0.0f;
  const float step = velocity ? 1.0f : 100.0f;
  // In experiment-only mode on paper, a dotted line closes the frame just above the highest point;
  // draw_graph adds the matching line below the lowest point.
  if (b.paper && experiment_only) {
    const int top = m.y(plot_ranges.y_max) - 2 * m.sy;
    line(c, b.left, top, b.right, top);
  }
  float t = first;
  // Each tick value is computed from first and the count instead of being summed, so float error
  // does not build up. The count cap ends the loop whatever x_max is.
  for (int ticks = 0; t <= x_max && ticks < kMaxTicks; ++ticks, t = first + static_cast<float>(ticks) * step) {
    int xp = m.x(t);
    // No grid line is drawn at 0 mm/s, because marker_and_titles draws the dashed zero line there.
    if (!(velocity && t == 0.0f)) line(c, xp, b.axis_row - 2 * m.h, xp, b.frame_top);
    const TickLabel label = paper_tick_label(t, velocity, m.cw);
    // A label near an edge is moved inward: with half = cw and xp = left + 2, it is centred at
    // left + cw.
    if (xp - label.half < b.left) xp = b.left + label.half;
    if (xp + label.half > b.right) xp = b.right - label.half;
    c.text_out(xp, b.axis_row - (3 * m.h) / 2, label.text);
  }
}

void marker_and_titles(Canvas& c, const Box& b, const Mapping& m, bool velocity, int n) {
  c.set_text_colour(0x000000);
  platform::AlignScope align(c, platform::kAlignCenter | platform::kAlignTop);
  {
    PenScope pen(c, Pen{PenStyle::Dash, 1, kFitColour});
    // The dashed line marks 0 mm/s, or channel n / 2 (256 for 512 points).
    const int xz = m.x(velocity ? 0.0f : static_cast<float>(n / 2));
    line(c, xz, b.axis_row - 2 * m.h, xz, b.frame_top);
    if (velocity) c.text_out(xz, b.axis_row - m.h / 2, "[mm/s]");
    else c.text_out(b.right - (10 * m.cw) / 2, b.axis_row - m.h / 2, "[channels]");
  }
  // A rotated copy of the current font writes the axis title, centred on the main strip.
  platform::Font rotated = c.font();
  rotated.escapement = 900;
  platform::FontScope font(c, rotated);
  c.text_out(b.left, (b.main_bottom + b.frame_top - 2 * m.h) / 2,
             velocity ? "[relative absorption/emission]" : "[pulses]");
}

void measured_points(Canvas& c, const Box& b, const Points& p, const Mapping& m) {
  PenScope pen(c, Pen{PenStyle::Solid, b.paper ? 1 : 0, kPointsColour});
  platform::BrushScope brush(c, platform::Brush{false, kPointsColour});
  // On a picture the squares stay inside the frame.
  const int first = b.paper ? m.data_left : m.data_left + m.sx;
  const int last = b.paper ? b.right : b.right - m.sx;
  const int grow = b.paper ? 0 : 1;
  for (int i = 0; i < p.n(); ++i) {
    const auto j = static_cast<std::size_t>(i);
    const int xp = value_to_pixel(plot_ranges.x_min, plot_ranges.x_max, first, last, p.x[j]);
    const int yp = m.y(p.measured[j]);
    // Each point is a filled square of 2·sx by 2·sy pixels around its position; on a picture, grow
    // adds one pixel to the right and bottom.
    c.rectangle(xp - m.sx, yp - m.sy, xp + m.sx + grow, yp + m.sy + grow);
  }
}

void model_curves(Canvas& c, int k, const Box& b, const Points& p, const Mapping& m, int zero_row) {
  const int n = p.n();
  // The buffer is reused: the x pixels stay, and the y pixels are rewritten for each component.
  std::vector<Point> curve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto j = static_cast<std::size_t>(i);
    curve[j] = {m.x(p.x[j]), m.y(p.fit[j])};
  }
  {
    // The fit line is sy pixels wide, so it scales with resolution like the points do.
    PenScope pen(c, Pen{PenStyle::Solid, m.sy, kFitColour});
    c.polyline(curve);
  }
  // Component curves are scaled by the local background over its mean: none without a mean.
  const int components = std::clamp(total_components, 0, kSelectionRows);
  // The non-zero test on the mean background keeps the division in the curve values from dividing
  // by zero.
  for (int comp = 1; comp <= components && mean_background_level != 0.0f; ++comp) {
    // Only components whose selection entry is negative are drawn.
    if (component_selection(comp, k) >= 0) continue;
    for (int i = 1; i <= n; ++i) {
      const float v = static_cast<float>(component_curves(i, k, comp) / mean_background_level *
                                         model_value_cache.background_factor(k, i));
      curve[static_cast<std::size_t>(i - 1)].y = m.y(v);
    }
    // Colours repeat every eight components: component 9 takes the first colour again.
    const auto colour = static_cast<std::size_t>((comp - 1) % 8);
    PenScope pen(c, b.paper ? Pen{PenStyle::Solid, 1, kComponentPenColours[colour]}
                            : Pen{PenStyle::Solid, 0, kPicturePenColours[colour]});
    c.polyline(curve);
  }
  // The residual bars: one per column, each of the point whose column was passed last; the walk
  // ends at the column of the last point.
  PenScope pen(c, Pen{b.paper ? PenStyle::Dot : PenStyle::Solid, m.sy, kResidualsColour});
  // The zero line is drawn before the empty check, so a graph with no points still shows it.
  line(c, m.data_left, zero_row, b.right, zero_row);
  if (n == 0) return;
  // Reaching the column of point j moves the walk on to point j+1, and the bar at px + 1 uses that
  // point's residual. With points at columns 100 and 110 and n = 2, the bars up to 100 show point
  // 1, the bars 101..110 show point 2, and the walk stops at 110.
  int j = 1;
  for (int px = m.data_left; px <= b.right; ++px) {
    if (px == m.x(p.x[static_cast<std::size_t>(j - 1)])) {
      if (j == n) break;
      ++j;
    }
    line(c, px + 1, m.r(p.residual[static_cast<std::size_t>(j - 1)]), px + 1, zero_row);
  }
}

void draw_graph(Canvas& c, int k, const Box& b) {
  // A k outside 1..kMaxSpectra draws nothing.
  if (k < 1 || k > kMaxSpectra) return;
  const bool experiment_only = state_flags.experiment_only_mode;
  const bool model = !experiment_only;
  Points p = take_points(k, b.paper);
  Mapping m{b};
  ranges(p, m);

  // The background mode and text colour are saved here and set back at the end.
  const int saved_mode = c.set_background_mode(b.paper ? platform::kTransparent : platform::kOpaque);
  const platform::Colour saved_colour = c.text_colour();
  // A 10-point character of the device, rounded as the device's own conversion does.
  const int fh = (10 * b.ppi_y + 36) / 72;
  platform::FontScope font(c, platform::Font{"Courier New", -fh, b.paper ? 700 : 500, 0});
  platform::AlignScope align(c, platform::kAlignLeft | platform::kAlignTop);
  const platform::TextMetrics tm = c.metrics();
  m.h = tm.height + tm.external_leading;
  m.cw = tm.average_char_width;
  // Point sizes and line widths grow with resolution: 600 ppi gives 6 pixels, and anything below
  // 200 ppi gives 1.
  m.sx = std::max(1, b.ppi_x / 100);
  m.sy = std::max(1, b.ppi_y / 100);
  // A negative left edge is taken to mean the velocity scale.
  const bool velocity = plot_ranges.x_min < 0.0f;
  const int digits = velocity ? 6 : channel_label_digits(plot_ranges.y_max);
  // Leaves room for y labels of `digits` characters plus one; velocity labels in F6.4 take 6.
  m.data_left = b.left + (digits + 1) * m.cw;

  title_lines(c, k, b, model);
  // The residual zero row is computed once, and the sigma lines and the residual bars share it.
  const int zero_row = m.r(0.0f);
  y_labels(c, b, m, velocity, digits);
  // Sigma lines are drawn only with a model and a current component kind of 0 or more.
  if (model && current_component_state.current_kind >= 0) sigma_lines(c, b, m, zero_row);
  grid(c, b, m, velocity, experiment_only);
  marker_and_titles(c, b, m, velocity, p.n());
  measured_points(c, b, p, m);
  if (model) model_curves(c, k, b, p, m, zero_row);
  else if (b.paper) {
    PenScope pen(c, Pen{PenStyle::Dot, 1, 0x000000});
    const int bottom = m.y(plot_ranges.y_min) + 2 * m.sy;
    line(c, b.left, bottom, b.right, bottom);
  }
  c.set_text_colour(saved_colour);
  c.set_background_mode(saved_mode);
}

}  // namespace

TickLabel paper_tick_label(float t, bool velocity, int cw) {
  // Truncating toward zero is exact here, because the ticks are whole numbers.
  const int v = static_cast<int>(t);
  if (velocity) {
    // The character count follows from the range: velocity −12 gives three characters (half
    // 3·cw/2), −5 or 12 give two, 0..9 give one. Channels from 1000 up give four.
    if (t < -9.9f) return {format_integer(v, 3), (3 * cw) / 2};
    if (t < 0.0f || t > 9.9f) return {format_integer(v, 2), cw};
    return {format_integer(v, 1), cw / 2};
  }
  if (t > 999.0f) return {format_integer(v, 4), 2 * cw};
  if (t > 99.0f) return {format_integer(v, 3), (3 * cw) / 2};
  if (t > 9.0f) return {format_integer(v, 2), cw};
  return {format_integer(v, 1), cw / 2};
}

int channel_label_digits(float y_max) {
  // No points leave the largest count at its start value far below 0: no digits.
  if (!(y_max + 0.49f > 0.0f)) return 0;
  // y_max 12345 gives log10(12345.49) + 1 ≈ 5.09, so 5 digits.
  const float d = std::log10(y_max + 0.49f) + 1.0f;
  if (!(d > 0.0f)) return 0;
  return std::min(9, static_cast<int>(d));
}

std::string paper_y_label(float value, bool velocity, int digits) {
  if (velocity) return format_fixed(value, 6, 4);
  if (digits <= 0) return {};
  // The value is held to ±2e9 so the int64 cast stays in range; a non-finite value prints as 0.
  const float held = std::clamp(value, -2.0e9f, 2.0e9f);
  return format_integer(std::isfinite(value) ? static_cast<std::int64_t>(held) : 0, digits);
}

// Copies the current group's rows and resolution from print_layout into a paper Box; the print job
// must have set them for this page.
void print_spectrum_graph(Canvas& c, int k) {
  const PrintLayout& l = print_layout;
  Box b;
  b.left = l.area_left;
  b.right = l.area_right;
  b.title_top = l.group_top;
  b.frame_top = l.group_frame_top;
  b.main_bottom = l.group_frame_bottom;
  b.axis_row = l.group_axis_row;
  b.ppi_x = l.pixels_per_inch_x;
  b.ppi_y = l.pixels_per_inch_y;
  draw_graph(c, k, b);
}

void draw_spectrum_picture(Canvas& c, int k, int width, int height) {
  {
    // The white fill comes first, because draw_graph draws over whatever is already on the canvas.
    PenScope pen(c, Pen{PenStyle::Solid, 1, 0xFFFFFF});
    platform::BrushScope brush(c, platform::Brush{false, 0xFFFFFF});
    c.rectangle(0, 0, width, height);
  }
  const int ppi = c.pixels_per_inch();
  // The picture's resolution goes into the shared print_layout as well as into the Box.
  print_layout.pixels_per_inch_x = ppi;
  print_layout.pixels_per_inch_y = ppi;
  // The rows hang on the text height, which the font gives.
  const int fh = (10 * ppi + 36) / 72;
  int h = 0;
  {
    platform::FontScope font(c, platform::Font{"Courier New", -fh, 500, 0});
    const platform::TextMetrics tm = c.metrics();
    // The rows are measured with the same font draw_graph will select for a picture.
    h = tm.height + tm.external_leading;
  }
  Box b;
  b.paper = false;
  b.left = 0;
  b.right = width - 1;
  b.title_top = 0;
  // With h = 16 and height 768: frame_top is 32 (two title lines), main_bottom 704 and axis_row
  // 752, so the residual strip runs from 672 to 720.
  b.frame_top = 2 * h;
  b.main_bottom = height - 4 * h;
  b.axis_row = height - h;
  b.width = width;
  b.height = height;
  b.ppi_x = ppi;
  b.ppi_y = ppi;
  draw_graph(c, k, b);
}

}  // namespace pelmar
