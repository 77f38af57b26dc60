/*
 * Prints a distribution group of a spectrum into the current group rows of print_layout.
 * print_distribution sums every member's value into an envelope at each device column and scales
 * the rows so that the envelope's maximum reaches the frame top. It then draws the titles, a zero
 * line, a dotted grid and a labelled dashed grid, the unit and the caption. Each member is drawn
 * as short segments every kCurveDotSpacing columns, and the envelope as a two-pixel polyline. The
 * two public functions only check k and choose the members and the caption.
 */
#include "graphs/printed_distributions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/field_format.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "graphs/distribution_members.h"
#include "graphs/plot_coordinates.h"
#include "graphs/spectrum_graph.h"
#include "graphs/print_layout.h"

namespace pelmar {

namespace {

using platform::Canvas;
using platform::Pen;
using platform::PenScope;
using platform::PenStyle;
using platform::Point;

// Caps both grid loops, however small the step or wide the range.
constexpr int kMaxGridLines = 10000;
constexpr int kCurveDotSpacing = 8;

void line(Canvas& c, int x0, int y0, int x1, int y1) {
  c.move_to(x0, y0);
  c.line_to(x1, y1);
}

// The abscissa label of the dashed grid at t with the largest column its centre may take.
std::string axis_label(float t, bool velocity, int cw, int right, int& limit) {
  const int v = static_cast<int>(t);
  int digits = 1;
  if (velocity) digits = t <= 9.9f ? 1 : 2;
  else digits = t <= 9.0f ? 1 : t <= 99.0f ? 2 : 3;
  // The label is 1 to 3 digits wide; limit keeps its centre half that width inside right, so with
  // 3 digits and cw 20 a label is centred no further right than right − 30.
  limit = right - (digits * cw) / 2;
  return format_integer(v, digits);
}

void print_distribution(Canvas& c, int k, const DistributionMembers& d, const char* caption) {
  const PrintLayout& l = print_layout;
  // A 10-point font in device pixels, rounded to nearest: at 600 per inch, (6000 + 36) / 72 = 83.
  const int fh = (10 * l.pixels_per_inch_y + 36) / 72;
  platform::FontScope font(c, platform::Font{"Courier New", -fh, 700, 0});
  platform::AlignScope align(c, platform::kAlignLeft | platform::kAlignTop);
  const platform::TextMetrics tm = c.metrics();
  const int lh = tm.height + tm.external_leading;
  const int cw = tm.average_char_width;
  // The frame starts six and a half characters in, leaving room for the value labels at area_left;
  // right is at least x0, so the envelope always has one column.
  const int x0 = l.area_left + (13 * cw) / 2;
  const int right = std::max(l.area_right, x0);
  const int top = l.group_frame_top, bottom = l.group_frame_bottom;

  if (!state_flags.experiment_only_mode)
    c.text_out(l.area_left, (l.group_top + l.group_frame_top) / 2,
               sum_of_squares_title(parameter_table.approximation(k), parameter_table.residual_sum(k)));
  c.text_out(l.area_left, l.group_top, "Measurement: " + std::string(series_files.titles(k).view()));

  // The envelope in every device column of the frame.
  auto abscissa = [&](int p) { return pixel_to_value(d.low, d.high, x0, right, p); };
  std::vector<float> envelope(static_cast<std::size_t>(right - x0 + 1), 0.0f);
  // Each column's abscissa is computed for every member, and the envelope is the sum of their
  // values.
  for (std::size_t m = 0; m < d.gaussians.size(); ++m)
    for (int p = x0; p <= right; ++p) envelope[static_cast<std::size_t>(p - x0)] += member_value(d, m, abscissa(p));
  float top_value = 0.0f;
  for (const float v : envelope) top_value = std::max(top_value, v);
  // With no members or an all-zero envelope, top_value stays 0, the range is empty, and
  // value_to_pixel puts every curve on the bottom row.
  auto row = [&](float v) { return value_to_pixel(0.0f, top_value, bottom, top, v); };

  c.text_out(l.area_left, top, format_fixed(top_value, 6, 4));
  {
    platform::AlignScope bottom_align(c, platform::kAlignLeft | platform::kAlignBottom);
    // Bottom alignment puts the zero label above the bottom row rather than below it.
    c.text_out(l.area_left, bottom, format_fixed(0.0, 6, 4));
  }
  auto grid = [&](float start, float step, PenStyle style, bool labels) {
    const float first = first_grid_value(start, step, d.low, true);
    PenScope pen(c, Pen{style, 1, 0x000000});
    platform::AlignScope centre(c, platform::kAlignCenter | platform::kAlignTop);
    float t = first;
    // Each line is counted from first rather than by adding step repeatedly, so a long run does
    // not drift.
    for (int n = 0; t <= d.high && n < kMaxGridLines; ++n, t = first + static_cast<float>(n) * step) {
      int px = value_to_pixel(d.low, d.high, x0, right, t);
      // Lines reach an eighth of a line below the frame bottom; labels sit one and a half lines
      // above the axis row.
      line(c, px, bottom + lh / 8, px, top);
      if (!labels) continue;
      int limit = 0;
      const std::string label = axis_label(t, d.velocity, cw, l.area_right, limit);
      c.text_out(std::min(px, limit), l.group_axis_row - (3 * lh) / 2, label);
    }
  };
  {
    PenScope pen(c, Pen{PenStyle::Dot, 1, 0x000000});
    line(c, x0, bottom, right, bottom);
  }
  // The unlabelled dotted grid lies at half-integers in velocity and every 10 channels otherwise;
  // the dashed grid is labelled every 1 mm/s or every 100 channels.
  grid(d.velocity ? 0.5f : 10.0f, d.velocity ? 1.0f : 10.0f, PenStyle::Dot, false);
  grid(0.0f, d.velocity ? 1.0f : 100.0f, PenStyle::Dash, true);
  {
    platform::AlignScope centre(c, platform::kAlignCenter | platform::kAlignTop);
    const std::string unit = d.velocity ? "[mm/s]" : "[channels]";
    c.text_out(l.area_right - (cw * static_cast<int>(unit.size())) / 2, l.group_axis_row - lh / 2, unit);
    platform::Font rotated = c.font();
    // The escapement is set on a copy of the current font, so only the caption turns, and the
    // scope restores the font afterwards.
    rotated.escapement = 900;
    platform::FontScope upwards(c, rotated);
    c.text_out(l.area_left, (bottom + top - 2 * lh) / 2, caption);
  }
  {
    PenScope pen(c, Pen{PenStyle::Solid, 1, 0x000000});
    // Each member is a one-pixel segment every eight columns, which prints as a row of dots.
    for (std::size_t m = 0; m < d.gaussians.size(); ++m)
      for (int p = x0; p <= right; p += kCurveDotSpacing)
        line(c, p, row(member_value(d, m, abscissa(p))), p + 1, row(member_value(d, m, abscissa(p + 1))));
  }
  // One point per device column, the same columns as the envelope.
  std::vector<Point> curve(envelope.size());
  for (int p = x0; p <= right; ++p) curve[static_cast<std::size_t>(p - x0)] = {p, row(envelope[static_cast<std::size_t>(p - x0)])};
  PenScope pen(c, Pen{PenStyle::Solid, 2, 0x000000});
  c.polyline(curve);
}

}  // namespace

void print_field_distribution_page(Canvas& c, int k) {
  if (k < 1 || k > kMaxSpectra) return;
  print_distribution(c, k, field_distribution_members(k), "[hyperfine induction frequency]");
}

void print_splitting_distribution_page(Canvas& c, int k) {
  if (k < 1 || k > kMaxSpectra) return;
  print_distribution(c, k, splitting_distribution_members(k), "[quadrupole splitting frequency]");
}

}  // namespace pelmar
