/*
 * Draws a distribution view of spectrum k onto a canvas. The two public drawers check k and pass
 * the field or splitting members to draw_distribution. It sums every member's Gaussian per pixel
 * column and scales the rows to the largest sum. It then writes the titles and extremes, draws the
 * fine grid, the zero line and the main grid, then each member's curve when there are several, and
 * the sum last. As side effects it sets plot_frame.plot_left to 0 and stores the largest sum in
 * plot_ranges.distribution_max.
 */
#include "graphs/distribution_graphs.h"

#include <algorithm>
#include <vector>

#include "common/field_format.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "graphs/distribution_members.h"
#include "graphs/plot_coordinates.h"
#include "graphs/spectrum_graph.h"

namespace pelmar {

// Starts at 0, which matches no member, because member numbers start at 1.
int distribution_view_component = 0;

namespace {

using platform::Canvas;
using platform::Pen;
using platform::PenScope;
using platform::PenStyle;
using platform::Point;

constexpr platform::Colour kCurrentMemberColour = 0x007F00;   // dark green
constexpr platform::Colour kMemberColour = 0x00FF00;          // green
constexpr platform::Colour kSumColour = 0x7F7FFF;             // light red
// Caps the grid lines drawn per call. A window whose values are too large for the step to change
// them in float arithmetic would otherwise keep t fixed and never end the loop.
constexpr int kMaxGridLines = 10000;

// Shown in the graph when the sum is 0 in every column: a distribution whose width is 0 (the
// Gaussians shrink to lines between the pixel columns) or that has no divisor draws no curve.
constexpr const char* kNothingToDraw = "Nothing to draw: the distribution is 0 in every column of the window.";

void grid(Canvas& c, const DistributionMembers& d, const TextCell& cell, bool fine, int left, int right) {
  const PlotFrame& f = plot_frame;
  // On the velocity scale lines fall every 1 mm/s, with the fine grid shifted to the half values
  // 0.5, 1.5 and so on; on the channel scale the fine grid is every 10 channels and the main grid
  // every 100.
  const float step = d.velocity ? 1.0f : fine ? 10.0f : 100.0f;
  const float start = d.velocity && fine ? 0.5f : 0.0f;
  // With or_equal false, the first line lies strictly above low. Example: start 0, step 10, low 23
  // gives floor(2.3) + 1 = 3, so first = 30; low 20 also gives 30.
  const float first = first_grid_value(start, step, d.low, false);
  PenScope pen(c, Pen{PenStyle::Dot, 1, fine ? kFineGridColour : kMainGridColour});
  platform::AlignScope align(c, platform::kAlignCenter | platform::kAlignTop);
  float t = first;
  for (int n = 0; t <= d.high && n < kMaxGridLines; ++n, t = first + static_cast<float>(n) * step) {
    // The right end maps to right − 1, the last column, the same mapping draw_distribution uses
    // for its columns.
    int e = value_to_pixel(d.low, d.high, left, right - 1, t);
    c.move_to(e, f.axis_row);
    c.line_to(e, f.frame_top);
    const std::string label = distribution_grid_label(t, d.velocity, fine);
    if (label.empty()) continue;
    const int h = static_cast<int>(label.size()) * cell.char_width / 2;
    // h is half the label's width. A label that would cross the left or right edge is moved
    // inwards rather than dropped.
    if (e - h < left) e = left + h;
    if (e + h > right) e = right - h;
    c.text_out(e, f.axis_row - cell.line_height / 2, label);
  }
}

void draw_distribution(Canvas& c, int k, const TextCell& cell, const DistributionMembers& d, const char* caption) {
  PlotFrame& f = plot_frame;
  f.plot_left = 0;
  const int left = f.plot_left;
  // Keeps the window at least one column wide, so columns is never empty even when plot_right is 0
  // or less.
  const int right = std::max(f.plot_right, left + 1);
  const int bottom = f.frame_bottom - 5;
  // The sum of the Gaussians in every pixel column.
  std::vector<float> columns(static_cast<std::size_t>(right - left), 0.0f);
  auto abscissa = [&](int p) { return pixel_to_value(d.low, d.high, left, right - 1, p); };
  for (std::size_t m = 0; m < d.gaussians.size(); ++m)
    for (int p = left; p < right; ++p) columns[static_cast<std::size_t>(p - left)] += member_value(d, m, abscissa(p));
  // Column sums are never negative, because member_value returns absolute values. top_value
  // therefore stays 0 only when every column is 0, which is the case the closing message handles.
  float top_value = 0.0f;
  for (const float v : columns) top_value = std::max(top_value, v);
  plot_ranges.distribution_max = top_value;   // the pointer's coordinates map rows with it
  auto row = [&](float v) { return value_to_pixel(0.0f, top_value, bottom, f.frame_top, v); };

  c.set_text_colour(0x000000);
  {
    platform::AlignScope align(c, platform::kAlignLeft | platform::kAlignTop);
    // The title line sits a quarter of the way down from the toolbar to the frame top.
    const int title_top = f.toolbar_height + (f.frame_top - f.toolbar_height) / 4;
    // The sum-of-squares title is left out when only the experiment is shown.
    if (!state_flags.experiment_only_mode)
      c.text_out(f.plot_right / 100, title_top,
                 sum_of_squares_title(parameter_table.approximation(k), parameter_table.residual_sum(k)));
    c.text_out(f.plot_right / 2, title_top, "Measurement: " + std::string(series_files.titles(k).view()));
    c.text_out(left, f.frame_top, format_fixed(top_value, 7, 4));
    c.text_out(left, bottom, format_fixed(0.0, 7, 4));
  }
  // The fine grid is drawn first, then the dotted zero line, then the main grid, so main lines end
  // up over fine lines where they coincide.
  grid(c, d, cell, true, left, right);
  {
    PenScope pen(c, Pen{PenStyle::Dot, 1, kFineGridColour});
    c.move_to(left, bottom);
    c.line_to(right - 1, bottom);
  }
  grid(c, d, cell, false, left, right);
  {
    platform::AlignScope align(c, platform::kAlignLeft | platform::kAlignTop);
    c.text_out(left + 3 * cell.char_width / 2, f.axis_row - 3 * cell.line_height / 2,
               std::string(caption) + " " + (d.velocity ? "[mm/s]" : "[channels]"));
  }
  // One point per column, reused for each member's curve and then for the sum.
  std::vector<Point> line(columns.size());
  // A single member's curve would be the sum itself, so separate member curves are drawn only for
  // two or more members.
  if (d.gaussians.size() > 1) {
    for (std::size_t m = 0; m < d.gaussians.size(); ++m) {
      for (int p = left; p < right; ++p) line[static_cast<std::size_t>(p - left)] = {p, row(member_value(d, m, abscissa(p)))};
      const bool current = d.numbers[m] == distribution_view_component;
      PenScope pen(c, Pen{PenStyle::Solid, 1, current ? kCurrentMemberColour : kMemberColour});
      c.polyline(line);
    }
  }
  for (int p = left; p < right; ++p) line[static_cast<std::size_t>(p - left)] = {p, row(columns[static_cast<std::size_t>(p - left)])};
  {
    PenScope pen(c, Pen{PenStyle::Solid, 1, kSumColour});
    c.polyline(line);
  }
  // Shown centred inside the frame when every column sum is 0.
  if (!(top_value > 0.0f)) {
    platform::AlignScope align(c, platform::kAlignCenter | platform::kAlignTop);
    c.text_out((left + right) / 2, (f.frame_top + bottom) / 2, kNothingToDraw);
  }
}

}  // namespace

std::string distribution_grid_label(float t, bool velocity, bool fine) {
  if (velocity) {
    if (t <= 0.0f) return {};
    // Velocity labels: none at 0 or below; one decimal, width 3 below 10 and width 4 from 10. At
    // exactly 10 the fine grid uses width 3 and the main grid width 4.
    if (fine ? t <= 10.0f : t < 10.0f) return format_fixed(t, 3, 1);
    return format_fixed(t, 4, 1);
  }
  // Channel labels show the integer part: 4 digits above 999, 3 above 99, 2 above 9 on the fine
  // grid only, and none below that. Example: 50 is labelled only on the fine grid; 100 is labelled
  // on both grids.
  const int v = static_cast<int>(t);
  if (t > 999.0f) return format_integer(v, 4);
  if (t > 99.0f) return format_integer(v, 3);
  if (fine && t > 9.0f) return format_integer(v, 2);
  return {};
}

void draw_field_distribution_graph(Canvas& c, int k, const TextCell& cell) {
  // A spectrum number outside 1..kMaxSpectra draws nothing.
  if (k < 1 || k > kMaxSpectra) return;
  draw_distribution(c, k, cell, field_distribution_members(k), "Hyperfine induction");
}

void draw_splitting_distribution_graph(Canvas& c, int k, const TextCell& cell) {
  if (k < 1 || k > kMaxSpectra) return;
  draw_distribution(c, k, cell, splitting_distribution_members(k), "Quadrup. splitting");
}

}  // namespace pelmar
