#include "graphs/spectrum_graph.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/field_format.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/model_value.h"
#include "graphs/comparison_spectrum.h"
#include "graphs/plot_coordinates.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "results/component_subspectra.h"

namespace pelmar {

namespace {

using platform::Canvas;
using platform::Pen;
using platform::PenScope;
using platform::PenStyle;
using platform::Point;

// A grid never has more lines than this, whatever window a zoom leaves.
constexpr int kMaxGridLines = 10000;

// The residuals of the spectrum drawn last, refilled at every call.
std::array<float, kMaxPoints + 1> residuals{};

struct Mapping {
  int k = 1;
  int n = 0;
  const PlotFrame& f = plot_frame;
  const PlotRanges& r = plot_ranges;
  float r_max = 0.0f;
  int x(float v) const { return value_to_pixel(r.x_min, r.x_max, f.plot_left, f.plot_right, v); }
  int y(float v) const { return value_to_pixel(r.y_min, r.y_max, f.map_bottom - 5, f.map_top, v); }
  int residual_y(float v) const {
    return value_to_pixel(r.residual_min, r_max, f.axis_row, f.frame_bottom, v);
  }
};

bool calibration_windows_set() {
  const auto& w = shell.marked_ranges;
  return state_flags.calibration_spectrum && w(1) + w(2) + w(3) + w(4) > 0;
}

// Whether point j takes part in the residual range (bounds inclusive) or gets a residual bar
// (the first point of each window excluded).
bool takes_part(int j, bool bar) {
  if (!calibration_windows_set()) return true;
  const auto& w = shell.marked_ranges;
  const int o = bar ? 1 : 0;
  return (w(1) + o <= j && j <= w(2)) || (w(3) + o <= j && j <= w(4));
}

void vertical_line(Canvas& c, int x, const PlotFrame& f) {
  c.move_to(x, f.axis_row);
  c.line_to(x, f.frame_top);
}

// The residuals, the mean background and the mean edge weight of the spectrum.
void residual_pass(Mapping& m) {
  const int k = m.k;
  const int n = m.n;
  SpectrumPoints& sp = spectrum_points;
  double background_sum = 0.0;
  for (int j = 1; j <= n; ++j) background_sum += model_value_cache.background_factor(k, j);
  if (n > 0) mean_background_level = static_cast<float>(background_sum / n);
  float low = 1e15f, high = -1e15f, edge = 0.0f;
  for (int j = 1; j <= n; ++j) {
    if (state_flags.experiment_only_mode) sp.model(k, j) = sp.measured(k, j);
    const float fitted = state_flags.partial_model_shown ? component_curves(j, k, 0) : sp.model(k, j);
    residuals[static_cast<std::size_t>(j)] = fitted - sp.measured(k, j);
    if ((3 <= j && j <= 7) || (n - 6 <= j && j <= n - 2)) edge += sp.weight(k, j);
    if (takes_part(j, false)) {
      const float rj = residuals[static_cast<std::size_t>(j)];
      low = std::min({low, rj, 0.0f});
      high = std::max({high, rj, 0.0f});
    }
  }
  plot_ranges.residual_min = low;
  plot_ranges.edge_weight_mean = edge / 10.0f;
  m.r_max = high;
}

// A number of a title line: ten characters with `decimals` decimals and two blanks; a number too
// wide for them takes the characters it needs (an infinity or NaN keeps the field).
std::string title_number(double v, int decimals) {
  std::string field = format_fixed(v, 10, decimals);
  if (std::isfinite(v) && field.find('*') != std::string::npos) {
    const std::string wide = format_fixed(v, kMaxFieldWidth, decimals);
    field = wide.substr(std::min(wide.find_first_not_of(' '), wide.size()));
  }
  return field + "  ";
}

// The approximation title at the left, the measurement at two fifths of the width; in a narrow
// window the measurement moves right of the approximation title and both are cut at the right
// edge, so that neither runs over the other.
void title_lines(Canvas& c, const Mapping& m, int top) {
  platform::AlignScope align(c, platform::kAlignLeft | platform::kAlignTop);
  const int k = m.k;
  const int right = m.f.plot_right;
  int measurement_x = (2 * right) / 5;
  if (!state_flags.experiment_only_mode) {
    const int x = right / 100;
    const std::string title = c.text_within(
        approximation_title(parameter_table.approximation(k), parameter_table.residual_sum(k), m.n,
                            fit_control.param_count),
        right - x);
    c.text_out(x, top, title);
    if (!title.empty()) measurement_x = std::max(measurement_x, x + c.text_width(title) + c.text_width(" "));
  }
  std::string measurement = "Measurement: " + std::string(series_files.titles(k).view());
  if (state_flags.comparison_shown)
    measurement += "  (" + std::string(comparison_spectrum.comparison_title.view()) + ")";
  const std::string shown = c.text_within(measurement, right - measurement_x);
  if (!shown.empty()) c.text_out(measurement_x, top, shown);
}

// The band of three standard deviations about the zero row of the residuals, inside the strip of
// the residuals.
void sigma_band(Canvas& c, const Mapping& m, int zero_row) {
  const float sigma3 = three_sigma(m.r.y_min, m.r.edge_weight_mean, mean_background_level);
  if (!(sigma3 > 0.0f)) return;
  const int band_top = m.residual_y(sigma3);
  const int top = std::max(band_top, m.f.frame_bottom);
  const int bottom = std::min(2 * zero_row - band_top, m.f.axis_row + 1);
  if (top >= bottom) return;
  PenScope pen(c, Pen{PenStyle::Solid, 1, kBandColour});
  platform::BrushScope brush(c, platform::Brush{false, kBandColour});
  c.rectangle(m.f.plot_left, top, m.f.plot_right, bottom);
}

// The first grid value at or above x_min: start + n·1 stepping down from `start` while not below
// x_min, then one step up (so a window above `start` begins at start + 1).
float first_grid_value(float start, float x_min) {
  if (!(x_min <= start)) return start + 1.0f;
  return std::ceil(x_min - (start - std::floor(start))) + (start - std::floor(start));
}

void fine_grid(Canvas& c, const Mapping& m) {
  const bool velocity = state_flags.velocity_calibrated;
  float t = velocity ? first_grid_value(99.5f, m.r.x_min) : 10.0f;
  const float step = velocity ? 1.0f : 10.0f;
  PenScope pen(c, Pen{PenStyle::Dot, 1, kFineGridColour});
  for (int lines = 0; t <= m.r.x_max && lines < kMaxGridLines; ++lines, t += step) vertical_line(c, m.x(t), m.f);
}

void main_grid(Canvas& c, const Mapping& m, const TextCell& cell) {
  const bool velocity = state_flags.velocity_calibrated;
  float t = velocity ? first_grid_value(99.0f, m.r.x_min) : 100.0f;
  const float step = velocity ? 1.0f : 100.0f;
  const int label_top = m.f.axis_row - cell.line_height / 2;
  platform::AlignScope align(c, platform::kAlignCenter | platform::kAlignTop);
  for (int lines = 0; t <= m.r.x_max && lines < kMaxGridLines; ++lines, t += step) {
    int e = m.x(t);
    {
      PenScope pen(c, Pen{PenStyle::Dot, 1, kMainGridColour});
      vertical_line(c, e, m.f);
    }
    const GridLabel label = main_grid_label(t, velocity, cell.char_width);
    if (label.text.empty()) continue;
    if (e - label.half < m.f.plot_left) e = m.f.plot_left + label.half;
    if (e + label.half > m.f.plot_right) e = m.f.plot_right - label.half;
    c.text_out(e, label_top, label.text);
  }
  if (velocity) {
    const int zero = m.x(0.0f);
    {
      PenScope pen(c, Pen{PenStyle::Dash, 1, kMainGridColour});
      vertical_line(c, zero, m.f);
    }
    c.text_out(zero, label_top, "0");
  }
}

void calibration_windows(Canvas& c, const Mapping& m) {
  if (!calibration_windows_set()) return;
  PenScope pen(c, Pen{PenStyle::Solid, 1, kCalibrationColour});
  for (int i = 1; i <= 4; ++i) vertical_line(c, m.x(static_cast<float>(shell.marked_ranges(i))), m.f);
}

// The comparison spectrum stretched so that its deepest (or highest) point reaches the edge of
// the y window and its baseline lies on the baseline of the spectrum.  A reference whose extreme
// equals its baseline is drawn without stretching.
void comparison(Canvas& c, const Mapping& m, int thick) {
  const ComparisonSpectrum& s = comparison_spectrum;
  const int count = std::clamp(s.comparison_count, 0, kMaxPoints);
  if (!state_flags.comparison_shown || count == 0) return;
  const PlotRanges& r = m.r;
  float smallest = 1e15f, largest = -1e15f;
  for (int i = 1; i <= count; ++i) {
    smallest = std::min(smallest, s.comparison_y(i));
    largest = std::max(largest, s.comparison_y(i));
  }
  float base = 1.0f, edge = 0.0f, extreme = 0.0f, level = 1.0f;
  if (state_flags.velocity_calibrated) {
    const bool absorption = r.y_min + r.y_max < 2.0f;
    extreme = absorption ? smallest : largest;
    edge = absorption ? r.y_min : r.y_max;
  } else {
    float sum = 0.0f;
    const int first = std::min(count, 10);
    for (int i = 1; i <= first; ++i) sum += s.comparison_y(i);
    base = sum / static_cast<float>(first);
    level = mean_background_level;
    const bool absorption = 2.0f * mean_background_level > r.y_min + r.y_max;
    extreme = absorption ? smallest : largest;
    edge = absorption ? r.y_min : r.y_max;
  }
  const float depth = extreme - base;
  const float factor = depth != 0.0f ? (edge - level) / depth : 1.0f;
  std::vector<Point> line;
  for (int i = 1; i <= count; ++i) {
    const float x = s.comparison_x(i);
    if (x < r.x_min || x > r.x_max) continue;
    const float v = (s.comparison_y(i) - base) * factor + level;
    line.push_back({m.x(x), m.y(v)});
  }
  PenScope pen(c, Pen{PenStyle::Solid, thick, kComparisonColour});
  c.polyline(line);
}

void measured_points(Canvas& c, const Mapping& m, int side) {
  PenScope pen(c, Pen{PenStyle::Solid, 1, kPointColour});
  platform::BrushScope brush(c, platform::Brush{false, kPointColour});
  for (int j = 1; j <= m.n; ++j) {
    const int x = m.x(spectrum_points.x(m.k, j)) - side / 2;
    const int y = m.y(spectrum_points.measured(m.k, j)) - side / 2;
    if (m.f.plot_left <= x && x <= m.f.plot_right && m.f.map_top < y && y < m.f.map_bottom - 5)
      c.rectangle(x, y, x + side, y + side);
  }
}

// A curve through every point, value(j) at x(j).
template <typename Value>
void curve(Canvas& c, const Mapping& m, const Pen& pen, Value value) {
  std::vector<Point> line;
  line.reserve(static_cast<std::size_t>(m.n));
  for (int j = 1; j <= m.n; ++j) line.push_back({m.x(spectrum_points.x(m.k, j)), m.y(value(j))});
  PenScope scope(c, pen);
  c.polyline(line);
}

void model_curve(Canvas& c, const Mapping& m, int thick) {
  const int k = m.k;
  const SpectrumPoints& sp = spectrum_points;
  PenScope pen(c, Pen{PenStyle::Solid, thick, kModelColour});
  if (calibration_windows_set()) {
    // Each calibration window as one run of lines; bounds beyond the spectrum are held inside it.
    for (int w = 0; w < 2; ++w) {
      const int first = std::clamp(shell.marked_ranges(2 * w + 1), 1, m.n);
      const int last = std::clamp(shell.marked_ranges(2 * w + 2), 1, m.n);
      c.move_to(m.x(sp.x(k, first)), m.y(sp.model(k, first)));
      for (int j = first + 1; j <= last; ++j) c.line_to(m.x(sp.x(k, j)), m.y(sp.model(k, j)));
    }
    return;
  }
  std::vector<Point> line;
  for (int j = 1; j <= m.n; ++j)
    if (m.r.x_min <= sp.x(k, j) && sp.x(k, j) <= m.r.x_max) line.push_back({m.x(sp.x(k, j)), m.y(sp.model(k, j))});
  c.polyline(line);
}

void background_and_components(Canvas& c, const Mapping& m) {
  const int k = m.k;
  auto background = [k](int j) { return static_cast<float>(model_value_cache.background_factor(k, j)); };
  if (current_component_state.current_kind < 0) {
    curve(c, m, Pen{PenStyle::Solid, 1, kCurrentColour}, background);
    return;
  }
  if (state_flags.component_mode && state_flags.modify_mode)
    curve(c, m, Pen{PenStyle::Solid, 1, kModifyBackgroundColour}, background);
  // Curves are scaled by the local background over its mean: none without a mean.
  if (mean_background_level == 0.0f) return;
  const int components = std::clamp(total_components, 0, kSelectionRows);
  for (int i = 1; i <= components; ++i) {
    const int selection = component_selection(i, k);
    if (selection == 0) continue;
    const platform::Colour colour = kComponentPenColours[(i - 1) % 8];
    Pen pen;
    if (selection == kSelectedMarked) pen = Pen{PenStyle::Solid, 1, colour};
    else if (selection == kSelectedCurrentMarked) pen = Pen{PenStyle::Solid, 2, colour};
    else if (selection > 0 && state_flags.component_mode) pen = Pen{PenStyle::Solid, 1, kCurrentColour};
    else if (selection > 0) pen = Pen{PenStyle::Dot, 1, 0x000000};
    else continue;
    curve(c, m, pen, [k, i](int j) {
      return static_cast<float>(component_curves(j, k, i) * model_value_cache.background_factor(k, j) /
                                mean_background_level);
    });
  }
}

// The residual bars: each point fills the pixel columns after the previous point's run up to its
// own column plus half the mean column spacing, so the bars stand without gaps; of two points in
// one column the first keeps it, and after the last point's run no bar is drawn.
void residual_bars(Canvas& c, const Mapping& m, int zero_row) {
  const int n = m.n;
  const int step = ((m.f.plot_right - m.f.plot_left) / 2) / n;
  const int x0 = m.x(spectrum_points.x(m.k, 1));
  PenScope pen(c, Pen{PenStyle::Solid, 1, kResidualColour});
  c.move_to(x0, zero_row);
  c.line_to(m.f.plot_right, zero_row);
  int t = 1;
  for (int column = x0; column <= m.f.plot_right; ++column) {
    while (t < n && m.x(spectrum_points.x(m.k, t)) + step < column) ++t;
    if (m.x(spectrum_points.x(m.k, t)) + step < column) break;   // past the last point's run
    if (!takes_part(t, true)) continue;
    c.move_to(column, m.residual_y(residuals[static_cast<std::size_t>(t)]));
    c.line_to(column, zero_row);
  }
}

// A summary table that a component dialog asked for reopens after the paint: one per paint.
void reopen_summary() {
  StateFlags& s = state_flags;
  const struct {
    bool wanted;
    int command;
  } kinds[] = {{s.reopen_sextets_summary, 93}, {s.reopen_doublets_summary, 94}, {s.reopen_singlets_summary, 95}};
  for (const auto& kind : kinds) {
    if (s.summary_reopen && kind.wanted) {
      platform::post_command(kind.command);
      s.summary_reopen = false;
    }
  }
}

}  // namespace

GridLabel main_grid_label(float t, bool velocity, int cw) {
  const int v = static_cast<int>(t);
  if (velocity) {
    if (t < -9.9f) return {format_integer(v, 3), 3 * cw / 2};
    if ((t >= -9.9f && t < 0.0f) || t > 9.9f) return {format_integer(v, 2), cw};
    if (t > 0.0f) return {format_integer(v, 1), cw / 2};
    return {};
  }
  if (t > 999.0f) return {format_integer(v, 4), 2 * cw};
  if (t > 99.0f) return {format_integer(v, 3), 3 * cw / 2};
  return {};
}

float three_sigma(float y_min, float edge_weight_mean, float background_mean) {
  if (edge_weight_mean > 1.0f) return 3.0f / std::sqrt(edge_weight_mean);
  if (y_min > 2.0f && !std::isnan(background_mean) && background_mean >= 0.0f) return 3.0f * std::sqrt(background_mean);
  return 0.0f;
}

std::string approximation_title(int approximation, double residual_sum, int points, int parameters) {
  const std::string per_degree =
      points == parameters ? std::string(10, '*') + "  " : title_number(residual_sum / (points - parameters), 6);
  return sum_of_squares_title(approximation, residual_sum) + " /" + per_degree;
}

std::string sum_of_squares_title(int approximation, double residual_sum) {
  return " Approximation: " + format_integer(approximation, 4) + ",  sum of squares: " + title_number(residual_sum, 3);
}

void draw_spectrum_graph(Canvas& c, int k, const TextCell& cell) {
  if (k < 1 || k > kMaxSpectra) return;
  PlotFrame& f = plot_frame;
  if (state_flags.component_mode && state_flags.modify_mode) {
    f.plot_left = f.table_width;
  } else {
    f.plot_left = 0;
    f.map_bottom = f.frame_bottom;
    f.map_top = f.frame_top;
  }
  Mapping m;
  m.k = k;
  m.n = fit_control.points();
  residual_pass(m);

  const int thick = (f.plot_right - f.plot_left) / 1600 + 1;
  const int side = (f.plot_right - f.plot_left) / 800 + 2;
  const int title_top = f.toolbar_height + (f.frame_top - f.toolbar_height) / 4;
  const bool experiment_only = state_flags.experiment_only_mode;

  title_lines(c, m, title_top);
  const int zero_row = m.residual_y(0.0f);
  if (!experiment_only && current_component_state.current_kind >= 0) sigma_band(c, m, zero_row);
  fine_grid(c, m);
  main_grid(c, m, cell);
  calibration_windows(c, m);
  comparison(c, m, thick);
  measured_points(c, m, side);
  if (experiment_only || m.n == 0) return;

  if (!state_flags.partial_model_shown) model_curve(c, m, thick);
  background_and_components(c, m);
  if (state_flags.partial_model_shown)
    curve(c, m, Pen{PenStyle::Solid, thick, kModelColour}, [k](int j) { return component_curves(j, k, 0); });
  residual_bars(c, m, zero_row);
  reopen_summary();
}

}  // namespace pelmar
