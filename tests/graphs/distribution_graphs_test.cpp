// The distribution graphs on the recording surface, on screen and on paper: the sum of the
// members' Gaussians against a sum computed here, the members' own curves only when there are
// several (the current one dark green), the grids and labels of a velocity and a channel axis,
// the members ending at the first sextet without a distribution, and a distribution that is 0
// everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "graphs/distribution_graphs.h"
#include "graphs/distribution_members.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "graphs/print_layout.h"
#include "graphs/printed_distributions.h"
#include "platform/hooks.h"
#include "platform/recording_canvas.h"
#include "results/distribution_tables.h"

namespace pelmar {
namespace {

using platform::DrawOp;
using platform::PenStyle;

constexpr std::string_view kNothingToDraw = "Nothing to draw: the distribution is 0 in every column of the window.";

// Sextet n (1..3) has width slot 10n, intensity 10n+1, splitting 10n+2; DK1S is slot 5.
class DistributionGraph : public testing::Test {
 protected:
  platform::RecordingCanvas canvas;
  const TextCell cell{16, 7};

  void SetUp() override {
    platform::reset_hooks();
    component_counts.component_counts(1) = 4;
    DistributionParameterSlots& s = distribution_parameter_slots;
    s.distribution_sextet = 1;
    s.field_coefficient_slot = 5;
    parameter_table.values(5, 1) = 1.0f;
    for (int n = 1; n <= 3; ++n) {
      s.sextet_width_slot(n) = 10 * n;
      s.sextet_intensity_slot(n) = 10 * n + 1;
      s.sextet_splitting_slot(n) = 10 * n + 2;
      parameter_table.values(10 * n, 1) = 1.0f;                               // FWHM 1 mm/s
      parameter_table.values(10 * n + 1, 1) = static_cast<float>(n);          // heights 1, 2, 3
      parameter_table.values(10 * n + 2, 1) = 2.0f + 2.0f * static_cast<float>(n);   // centres 4, 6, 8
    }
    // Sextet 4 has no distribution width: the members end at sextet 3.
    spectrum_points.x(1, 1) = -10.0f;
    plot_ranges.field_range_low = 2.0f;
    plot_ranges.field_range_high = 10.0f;
    plot_ranges.field_distribution_area = 2.0f;
    plot_frame.toolbar_height = 22;
    plot_frame.frame_top = 54;
    plot_frame.frame_bottom = 600;
    plot_frame.axis_row = 680;
    plot_frame.plot_right = 801;
    distribution_view_component = 2;
  }
  std::vector<DrawOp> polylines() const { return canvas.of_kind(DrawOp::Kind::Polyline); }
  bool has_text(std::string_view t) const {
    for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Text))
      if (op.text == t) return true;
    return false;
  }
};

double gaussian(double x, double height, double centre) {
  return height * std::exp(-4.0 * std::log(2.0) * (x - centre) * (x - centre));
}

TEST_F(DistributionGraph, SumAndMembersOnScreen) {
  draw_field_distribution_graph(canvas, 1, cell);
  const auto lines = polylines();
  ASSERT_EQ(lines.size(), 4u);   // three members, then the sum
  EXPECT_EQ(lines[0].pen.colour, 0x00FF00u);
  EXPECT_EQ(lines[1].pen.colour, 0x007F00u);   // the current member
  EXPECT_EQ(lines[2].pen.colour, 0x00FF00u);
  EXPECT_EQ(lines[3].pen.colour, 0x7F7FFFu);
  // The sum over the columns 0..800: its highest point is near B = 8 (height 3 plus the tail of
  // the member at 6), its value written (F7.4) as the top label.
  double top = 0.0;
  for (int p = 0; p <= 800; ++p) {
    const double b = 2.0 + 8.0 * p / 800.0;
    top = std::max(top, (gaussian(b, 1, 4) + gaussian(b, 2, 6) + gaussian(b, 3, 8)) / 2.0);
  }
  char label[16];
  std::snprintf(label, sizeof label, "%7.4f", top);
  EXPECT_TRUE(has_text(label)) << label;
  EXPECT_TRUE(has_text(" 0.0000"));
  EXPECT_NEAR(plot_ranges.distribution_max, top, 1e-5);   // the y range the pointer reads
  // The sum's top row at the frame top, at B = 8: column 600.
  const auto& sum = lines[3].points;
  const auto highest = std::min_element(sum.begin(), sum.end(), [](auto a, auto b) { return a.y < b.y; });
  EXPECT_EQ(highest->y, 54);
  EXPECT_NEAR(highest->x, 600, 2);
  // Velocity grids: fine lines at 2.5 .. 9.5 labelled "2.5" .., main lines at 3 .. 10.
  EXPECT_TRUE(has_text("2.5"));
  EXPECT_TRUE(has_text("9.5"));
  EXPECT_TRUE(has_text("3.0"));
  EXPECT_TRUE(has_text("10.0"));
  EXPECT_FALSE(has_text("2.0"));
  EXPECT_TRUE(has_text("Hyperfine induction [mm/s]"));
}

TEST_F(DistributionGraph, OneMemberDrawsTheSumAlone) {
  distribution_parameter_slots.sextet_width_slot(2) = 0;
  draw_field_distribution_graph(canvas, 1, cell);
  ASSERT_EQ(polylines().size(), 1u);
  EXPECT_EQ(polylines()[0].pen.colour, 0x7F7FFFu);
}

TEST_F(DistributionGraph, ChannelAxisLabelsAndAZeroDistribution) {
  spectrum_points.x(1, 1) = 1.0f;
  plot_ranges.field_range_low = 0.0f;
  plot_ranges.field_range_high = 250.0f;
  plot_ranges.field_distribution_area = 0.0f;   // no divisor: the curves lie on the base line
  draw_field_distribution_graph(canvas, 1, cell);
  EXPECT_TRUE(has_text("10"));
  EXPECT_TRUE(has_text("100"));
  EXPECT_TRUE(has_text("250"));
  EXPECT_FALSE(has_text("0"));
  EXPECT_TRUE(has_text("Hyperfine induction [channels]"));
  for (const DrawOp& op : polylines())
    for (const auto& p : op.points) EXPECT_EQ(p.y, 600 - 5);
}

// P(QS): doublet 1 of the four sextets' model (slots 40..42, the coefficient in slot 45) centred
// at twice its half splitting, its width times the coefficient.
TEST_F(DistributionGraph, TheSplittingGraphCentresADoubletAtTwiceItsHalfSplitting) {
  component_counts.component_counts(2) = 1;
  DistributionParameterSlots& s = distribution_parameter_slots;
  s.distribution_doublet = 4 + 1;
  s.splitting_coefficient_slot = 45;
  s.doublet_width_slot(1) = 40;
  s.doublet_intensity_slot(1) = 41;
  s.doublet_splitting_slot(1) = 42;
  parameter_table.values(40, 1) = 0.25f;
  parameter_table.values(41, 1) = 0.12f;
  parameter_table.values(42, 1) = 0.85f;
  parameter_table.values(45, 1) = 2.0f;  // FWHM 0.5 mm/s
  plot_ranges.splitting_range_low = 0.0f;
  plot_ranges.splitting_range_high = 3.4f;
  plot_ranges.splitting_distribution_area = 0.06f;
  draw_splitting_distribution_graph(canvas, 1, cell);
  const auto lines = polylines();
  ASSERT_EQ(lines.size(), 1u);  // one member: the sum alone
  // Column p lies at 3.4·p/800; the highest column is that nearest 1.7 mm/s, column 400, with
  // 0.12 / 0.06 = 2 there.
  const auto& sum = lines[0].points;
  const auto highest = std::min_element(sum.begin(), sum.end(), [](auto a, auto b) { return a.y < b.y; });
  EXPECT_NEAR(highest->x, 400, 2);  // rows are whole pixels: the top is a few columns wide
  EXPECT_EQ(highest->y, 54);
  EXPECT_TRUE(has_text(" 2.0000"));
  // Half the height one half width (0.25 mm/s, 58.8 columns) away.
  const double half = 2.0 * std::exp(-4.0 * std::log(2.0) * 0.25 * 0.25 / (0.5 * 0.5));
  EXPECT_NEAR(595 - sum[459].y, (595 - 54) * half / 2.0, 6.0);
  EXPECT_TRUE(has_text("Quadrup. splitting [mm/s]"));
  EXPECT_FALSE(has_text(kNothingToDraw));
  // The axis values of the velocity grids: fine lines at 0.5, 1.5, 2.5, main lines at 1, 2, 3.
  for (const char* label : {"0.5", "1.0", "1.5", "2.0", "2.5", "3.0"}) EXPECT_TRUE(has_text(label)) << label;
  // A window narrower than the grid's half step (a fitted width of 0.0126 mm/s: 2·0.85 ± 1.5·0.0126)
  // holds no grid line, so the axis shows no value.
  canvas = platform::RecordingCanvas{};
  plot_ranges.splitting_range_low = 1.6811f;
  plot_ranges.splitting_range_high = 1.7189f;
  draw_splitting_distribution_graph(canvas, 1, cell);
  for (const char* label : {"0.5", "1.0", "1.5", "2.0", "2.5"}) EXPECT_FALSE(has_text(label)) << label;
  EXPECT_TRUE(has_text("Quadrup. splitting [mm/s]"));
}

// A sum that is 0 in every column draws no curve: the graph says so instead of leaving an empty
// frame.
TEST_F(DistributionGraph, AGraphWithNothingInAnyColumnSaysSo) {
  struct Case {
    const char* what;
    float width;  // of every member
    float area;   // the divisor
    bool nothing;
  } cases[] = {
      {"members of width 1", 1.0f, 2.0f, false},
      {"widths 0: lines between the columns", 0.0f, 2.0f, true},
      {"no divisor", 1.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas = platform::RecordingCanvas{};
    for (int n = 1; n <= 3; ++n) parameter_table.values(10 * n, 1) = c.width;
    plot_ranges.field_distribution_area = c.area;
    draw_field_distribution_graph(canvas, 1, cell);
    EXPECT_EQ(has_text(kNothingToDraw), c.nothing);
    EXPECT_EQ(polylines().size(), 4u);  // the frame and its curves as ever
  }
}

TEST_F(DistributionGraph, PrintedGroupWithDotsAndEnvelope) {
  print_layout.pixels_per_inch_y = 96;
  print_layout.area_left = 100;
  print_layout.area_right = 900;
  print_layout.group_top = 10;
  print_layout.group_frame_top = 60;
  print_layout.group_frame_bottom = 500;
  print_layout.group_axis_row = 580;
  print_field_distribution_page(canvas, 1);
  // The envelope, width 2, from the frame's left edge (100 + 13·7/2) to the right edge.
  const auto lines = polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pen.width, 2);
  EXPECT_EQ(lines[0].points.front().x, 145);
  EXPECT_EQ(lines[0].points.back().x, 900);
  // Member dots: three members, one segment every 8 columns from 145 to 897.
  int segments = 0;
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Line))
    if (op.pen.style == PenStyle::Solid && op.points[1].x == op.points[0].x + 1) ++segments;
  EXPECT_EQ(segments, 3 * 95);
  // Labels of the dashed grid 2..10 at and above the window's start; the last one kept inside.
  EXPECT_TRUE(has_text("2"));
  EXPECT_TRUE(has_text("10"));
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Text))
    if (op.text == "10") {
      EXPECT_EQ(op.points[0].x, 900 - 7);
    }
  EXPECT_TRUE(has_text("[hyperfine induction frequency]"));
  EXPECT_TRUE(has_text("[mm/s]"));
}

}  // namespace
}  // namespace pelmar
