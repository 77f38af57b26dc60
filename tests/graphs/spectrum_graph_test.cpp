// The spectrum graph drawn on the recording surface: title lines with their numbers, the grid
// with its labels, the band, the residual bars, the comparison spectrum, the partial model and
// experiment-only mode.
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/model_value.h"
#include "graphs/comparison_spectrum.h"
#include "graphs/plot_coordinates.h"
#include "graphs/spectrum_graph.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "platform/recording_canvas.h"
#include "results/component_subspectra.h"

namespace pelmar {
namespace {

using platform::DrawOp;
using platform::PenStyle;

class SpectrumGraph : public testing::Test {
 protected:
  platform::RecordingCanvas canvas;
  const TextCell cell{16, 7};

  void SetUp() override {
    platform::reset_hooks();
    state_flags.experiment_only_mode = false;
    state_flags.velocity_calibrated = true;
    comparison_spectrum.comparison_count = 0;
    shell.marked_ranges.fill(0);
    plot_frame.toolbar_height = 22;
    plot_frame.frame_top = 54;
    plot_frame.frame_bottom = 600;
    plot_frame.axis_row = 680;
    plot_frame.plot_right = 1000;
    plot_frame.table_width = 112;
    series_files.titles(1) = "alpha iron";
    fit_control.param_count = 10;
    parameter_table.approximation(1) = 7;
    parameter_table.residual_sum(1) = 60.5;
  }
  void TearDown() override { platform::reset_hooks(); }

  // n points evenly from x0 to x1, counts 1 with a dip, the model 0.01 above, weights 100,
  // background factor 1.
  void spectrum(int n, float x0, float x1) {
    fit_control.point_count = n;
    for (int j = 1; j <= n; ++j) {
      const float x = n > 1 ? x0 + (x1 - x0) * static_cast<float>(j - 1) / static_cast<float>(n - 1) : x0;
      spectrum_points.x(1, j) = x;
      spectrum_points.measured(1, j) = 1.0f - 0.1f * std::exp(-x * x);
      spectrum_points.model(1, j) = spectrum_points.measured(1, j) + 0.01f * static_cast<float>(j % 3 - 1);
      spectrum_points.weight(1, j) = 100.0f;
      model_value_cache.background_factor(1, j) = 1.0;
    }
    plot_ranges.x_min = x0;
    plot_ranges.x_max = x1;
    plot_ranges.y_min = 0.85f;
    plot_ranges.y_max = 1.05f;
  }

  std::vector<DrawOp> lines(platform::Colour colour, PenStyle style) const {
    std::vector<DrawOp> out;
    for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Line))
      if (op.pen.colour == colour && op.pen.style == style) out.push_back(op);
    return out;
  }
  // The vertical residual bars: their column and top.
  std::map<int, int> bars() const {
    std::map<int, int> out;
    for (const DrawOp& op : lines(kResidualColour, PenStyle::Solid))
      if (op.points[0].x == op.points[1].x) {
        EXPECT_EQ(out.count(op.points[0].x), 0u) << "two bars in column " << op.points[0].x;
        out[op.points[0].x] = op.points[0].y;
      }
    return out;
  }
  // The row of the residuals' zero line (the one horizontal teal line).
  int zero_row() const {
    for (const DrawOp& op : lines(kResidualColour, PenStyle::Solid))
      if (op.points[0].y == op.points[1].y) return op.points[0].y;
    ADD_FAILURE() << "no zero line";
    return 0;
  }
  float largest_residual() const {
    float high = 0.0f;
    for (int j = 1; j <= fit_control.point_count; ++j)
      high = std::max(high, spectrum_points.model(1, j) - spectrum_points.measured(1, j));
    return high;
  }
};

TEST_F(SpectrumGraph, TheFirstTitleLineHoldsTheApproximationAndTheSumsInTheirFields) {
  const struct {
    int approximation;
    double sum;
    int points, parameters;
    const char* expected;
  } cases[] = {
      {7, 60.5, 510, 10, " Approximation:    7,  sum of squares:     60.500   /  0.121000  "},
      {12, 60.5, 10, 10, " Approximation:   12,  sum of squares:     60.500   /**********  "},  // no division
      // A number that fills its ten characters, and numbers too wide for them: the characters they
      // need, with their decimals; an infinite sum keeps its field.
      {3, 999999.5, 10010, 10, " Approximation:    3,  sum of squares: 999999.500   / 99.999950  "},
      {3, 1234567.891, 10010, 10, " Approximation:    3,  sum of squares: 1234567.891   /123.456789  "},
      {3, 2.5e9, 512, 8, " Approximation:    3,  sum of squares: 2500000000.000   /4960317.460317  "},
      {3, -2.5e11, 512, 8, " Approximation:    3,  sum of squares: -250000000000.000   /-496031746.031746  "},
      {3, std::numeric_limits<double>::infinity(), 512, 8,
       " Approximation:    3,  sum of squares:   Infinity   /  Infinity  "},
      // The approximation's four columns hold 9999; from 10000 on it is asterisks.
      {9999, 4.0, 6, 8, " Approximation: 9999,  sum of squares:      4.000   / -2.000000  "},
      {12345, 4.0, 6, 8, " Approximation: ****,  sum of squares:      4.000   / -2.000000  "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(approximation_title(c.approximation, c.sum, c.points, c.parameters), c.expected) << c.expected;

  spectrum(510, -10.3f, 10.3f);
  draw_spectrum_graph(canvas, 1, cell);
  const auto first = canvas.texts_containing("Approximation:");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].text, " Approximation:    7,  sum of squares:     60.500   /  0.121000  ");
  EXPECT_EQ(first[0].points[0], (platform::Point{10, 22 + 8}));   // plot_right/100, toolbar + (54 − 22)/4
  const auto second = canvas.texts_containing("Measurement: alpha iron");
  ASSERT_EQ(second.size(), 1u);
  // 2·plot_right/5 = 400 lies under the approximation title (65 characters of 7 pixels from 10):
  // the measurement follows it after one blank.
  EXPECT_EQ(second[0].points[0].x, 10 + 65 * 7 + 7);
  EXPECT_EQ(second[0].align, platform::kAlignLeft | platform::kAlignTop);

  // Narrower windows: the titles never run over each other nor over the right edge; the
  // measurement is cut first, then the approximation title.
  const struct {
    int right;
    const char* measurement;
  } narrow[] = {{640, "Measurement: alpha iron"}, {600, "Measurement: al..."}, {480, ""}, {300, ""}};
  for (const auto& n : narrow) {
    plot_frame.plot_right = n.right;
    canvas.clear();
    draw_spectrum_graph(canvas, 1, cell);
    const auto a = canvas.texts_containing("Approximation:");
    ASSERT_EQ(a.size(), 1u) << n.right;
    const int a_end = a[0].points[0].x + canvas.text_width(a[0].text);
    EXPECT_LE(a_end, n.right) << n.right;
    const auto m = canvas.texts_containing("Measurement:");
    if (n.measurement[0] == '\0') {
      EXPECT_TRUE(m.empty()) << n.right;
      continue;
    }
    ASSERT_EQ(m.size(), 1u) << n.right;
    EXPECT_EQ(m[0].text, n.measurement);
    EXPECT_GE(m[0].points[0].x, a_end) << n.right;
    EXPECT_LE(m[0].points[0].x + canvas.text_width(m[0].text), n.right) << n.right;
  }
}

TEST_F(SpectrumGraph, AVelocityWindowGetsHalfUnitAndUnitLinesWithLabelsKeptInside) {
  spectrum(256, -10.3f, 10.3f);
  plot_ranges.x_min = -10.05f;
  draw_spectrum_graph(canvas, 1, cell);
  const auto fine = lines(kFineGridColour, PenStyle::Dot);
  ASSERT_EQ(fine.size(), 20u);   // −9.5 … 9.5
  EXPECT_EQ(fine.front().points[0].x, value_to_pixel(-10.05f, 10.3f, 0, 1000, -9.5f));
  EXPECT_EQ(fine.front().points[0].y, 680);   // from the axis row up to the frame top
  EXPECT_EQ(fine.front().points[1].y, 54);
  EXPECT_EQ(lines(kMainGridColour, PenStyle::Dot).size(), 21u);   // −10 … 10
  ASSERT_EQ(lines(kMainGridColour, PenStyle::Dash).size(), 1u);    // zero velocity
  std::map<std::string, DrawOp> labels;
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Text))
    if (op.points[0].y == 680 - 8) labels[op.text] = op;
  ASSERT_EQ(labels.size(), 21u);   // −10 … 10; 0 written once, by the zero line
  EXPECT_EQ(labels.count("-10"), 1u);
  EXPECT_EQ(labels.count("-9"), 1u);
  EXPECT_EQ(labels.count("10"), 1u);
  EXPECT_EQ(labels.count("5"), 1u);
  EXPECT_EQ(labels["5"].align, platform::kAlignCenter | platform::kAlignTop);
  // −10 lies 2 pixels from the left edge: its centre moves to half its width (3 characters).
  EXPECT_EQ(value_to_pixel(-10.05f, 10.3f, 0, 1000, -10.0f), 2);
  EXPECT_EQ(labels["-10"].points[0].x, 10);
  EXPECT_EQ(labels["10"].points[0].x, value_to_pixel(-10.05f, 10.3f, 0, 1000, 10.0f));
}

TEST_F(SpectrumGraph, AChannelWindowGetsTenAndHundredChannelLines) {
  state_flags.velocity_calibrated = false;
  spectrum(1024, 1.0f, 1024.0f);
  plot_ranges.x_min = 0.0f;
  plot_ranges.x_max = 1025.0f;
  draw_spectrum_graph(canvas, 1, cell);
  EXPECT_EQ(lines(kFineGridColour, PenStyle::Dot).size(), 102u);   // 10 … 1020
  EXPECT_EQ(lines(kMainGridColour, PenStyle::Dot).size(), 10u);    // 100 … 1000
  EXPECT_TRUE(lines(kMainGridColour, PenStyle::Dash).empty());
  std::set<std::string> labels;
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Text))
    if (op.points[0].y == 680 - 8) labels.insert(op.text);
  EXPECT_EQ(labels, (std::set<std::string>{"100", "200", "300", "400", "500", "600", "700", "800", "900",
                                           "1000"}));
}

TEST_F(SpectrumGraph, ResidualBarsFillEveryColumnOnceWhenManyPointsShareColumns) {
  // 1024 points on a 600-pixel band: most columns hold two points.
  state_flags.velocity_calibrated = false;
  plot_frame.plot_right = 600;
  spectrum(1024, 1.0f, 1024.0f);
  plot_ranges.x_min = 0.0f;
  plot_ranges.x_max = 1024.0f;
  draw_spectrum_graph(canvas, 1, cell);
  const std::map<int, int> columns = bars();
  const int x0 = value_to_pixel(0.0f, 1024.0f, 0, 600, 1.0f);
  ASSERT_FALSE(columns.empty());
  EXPECT_EQ(columns.begin()->first, x0);
  EXPECT_EQ(columns.rbegin()->first, 600);   // the last point's column; step 0
  EXPECT_EQ(columns.size(), static_cast<std::size_t>(600 - x0 + 1));   // no gap
  // Every bar stands on the zero row of the residuals.
  const int zero = zero_row();
  for (const DrawOp& op : lines(kResidualColour, PenStyle::Solid))
    if (op.points[0].x == op.points[1].x) {
      EXPECT_EQ(op.points[1].y, zero);
    }
}

TEST_F(SpectrumGraph, ResidualBarsOfFewPointsCoverTheirRunsAndStopAfterTheLast) {
  state_flags.velocity_calibrated = false;
  spectrum(4, 1.0f, 4.0f);
  plot_ranges.x_min = 0.0f;
  plot_ranges.x_max = 8.0f;   // the last point lies at the middle of the band
  for (int j = 1; j <= 4; ++j) {
    spectrum_points.measured(1, j) = 1.0f;
    spectrum_points.model(1, j) = 1.0f + 0.125f * static_cast<float>(j);   // residuals 1/8 … 4/8
  }
  draw_spectrum_graph(canvas, 1, cell);
  const std::map<int, int> columns = bars();
  // step = (1000/2)/4 = 125: point j fills up to its column (125·j) plus 125.
  EXPECT_EQ(columns.begin()->first, 125);
  EXPECT_EQ(columns.rbegin()->first, 625);
  EXPECT_EQ(columns.size(), 501u);
  const auto top = [](float r) { return value_to_pixel(0.0f, 0.5f, 680, 600, r); };
  EXPECT_EQ(columns.at(250), top(0.125f));   // point 1 up to 125 + 125
  EXPECT_EQ(columns.at(251), top(0.25f));
  EXPECT_EQ(columns.at(625), top(0.5f));
  EXPECT_EQ(zero_row(), 680);
}

TEST_F(SpectrumGraph, TheBandIsSymmetricAboutTheZeroRowAndLeftOutWithoutAModel) {
  spectrum(256, -10.3f, 10.3f);
  plot_ranges.y_min = 0.85f;  // relative transmission: the band from the edge weights, 3/√10⁶
  for (int j = 1; j <= 256; ++j) spectrum_points.weight(1, j) = 1.0e6f;
  draw_spectrum_graph(canvas, 1, cell);
  auto rectangles = canvas.of_kind(DrawOp::Kind::Rectangle);
  const auto band = std::find_if(rectangles.begin(), rectangles.end(),
                                 [](const DrawOp& op) { return op.brush.colour == kBandColour; });
  ASSERT_NE(band, rectangles.end());
  const int zero = zero_row();
  EXPECT_EQ(band->rect.top + band->rect.bottom, 2 * zero);
  EXPECT_EQ(band->rect.top, value_to_pixel(plot_ranges.residual_min, largest_residual(), 680, 600, 0.003f));
  EXPECT_EQ(band->rect.left, 0);
  EXPECT_EQ(band->rect.right, 1000);
  EXPECT_FLOAT_EQ(plot_ranges.edge_weight_mean, 1.0e6f);

  // Weights of 100 (3σ = 0.3, thirty times the largest residual): the band fills the strip of the
  // residuals, rows 600 to 680, and goes no further.
  canvas.clear();
  for (int j = 1; j <= 256; ++j) spectrum_points.weight(1, j) = 100.0f;
  draw_spectrum_graph(canvas, 1, cell);
  rectangles = canvas.of_kind(DrawOp::Kind::Rectangle);
  const auto wide = std::find_if(rectangles.begin(), rectangles.end(),
                                 [](const DrawOp& op) { return op.brush.colour == kBandColour; });
  ASSERT_NE(wide, rectangles.end());
  EXPECT_EQ(wide->rect.top, 600);
  EXPECT_EQ(wide->rect.bottom, 681);

  // Experiment-only mode: no first title, band, model, residuals; the model becomes the counts.
  canvas.clear();
  state_flags.experiment_only_mode = true;
  draw_spectrum_graph(canvas, 1, cell);
  EXPECT_TRUE(canvas.texts_containing("Approximation").empty());
  EXPECT_EQ(canvas.texts_containing("Measurement:").size(), 1u);
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Rectangle)) EXPECT_EQ(op.brush.colour, kPointColour);
  EXPECT_TRUE(canvas.of_kind(DrawOp::Kind::Polyline).empty());
  EXPECT_TRUE(lines(kResidualColour, PenStyle::Solid).empty());
  EXPECT_EQ(spectrum_points.model(1, 17), spectrum_points.measured(1, 17));
}

// Three standard deviations by the weights (one over a point's variance) whenever they are above
// 1 on average, also for a relative spectrum rescaled above 2; by the background level for counts
// (weights of one over the count); none otherwise.
TEST(ThreeSigma, FromTheWeightsOrForCountsFromTheLevel) {
  struct Case {
    const char* what;
    float y_min, edge_weight_mean, background_mean, sigma3;
  };
  const Case cases[] = {
      {"relative spectrum", 0.85f, 1.0e6f, 1.0f, 0.003f},
      {"relative spectrum above 2", 2.05f, 64000.0f, 2.495f, 3.0f / 252.98221f},
      {"counts", 9.0e5f, 1.0e-6f, 1.0e6f, 3000.0f},
      {"counts with weights not yet divided", 9.0e5f, 1.0f, 1.0e6f, 3000.0f},
      {"relative spectrum, weights of 1", 0.85f, 1.0f, 1.0f, 0.0f},
      {"counts without a background", 9.0e5f, 1.0e-6f, std::nanf(""), 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(three_sigma(c.y_min, c.edge_weight_mean, c.background_mean), c.sigma3) << c.what;
}

TEST_F(SpectrumGraph, PointsOutsideTheMapAreLeftOutAndTheModelCurveFollowsTheWindow) {
  spectrum(5, -2.0f, 2.0f);
  spectrum_points.measured(1, 3) = 2.0f;   // above y_max: no square
  plot_ranges.x_min = -1.5f;               // point 1 lies left of the window
  draw_spectrum_graph(canvas, 1, cell);
  int squares = 0;
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Rectangle))
    if (op.brush.colour == kPointColour) {
      ++squares;
      EXPECT_EQ(op.rect.right - op.rect.left, 1000 / 800 + 2);
    }
  EXPECT_EQ(squares, 3);   // point 1 is drawn at a column below plot_left: none; point 3 above
  const auto curves = canvas.of_kind(DrawOp::Kind::Polyline);
  ASSERT_EQ(curves.size(), 1u);   // the model
  EXPECT_EQ(curves[0].pen.colour, kModelColour);
  EXPECT_EQ(curves[0].pen.width, 1000 / 1600 + 1);
  EXPECT_EQ(curves[0].points.size(), 4u);
}

TEST_F(SpectrumGraph, ThePartialModelReplacesTheModelCurveAndTheResiduals) {
  spectrum(64, -10.0f, 10.0f);
  total_components = 2;
  component_selection(1, 1) = kSelectedMarked;
  component_selection(2, 1) = kSelectedCurrentMarked;
  for (int j = 1; j <= 64; ++j) {
    component_curves(j, 1, 0) = spectrum_points.measured(1, j) + 0.02f;
    component_curves(j, 1, 1) = 1.0f;
    component_curves(j, 1, 2) = 0.95f;
  }
  state_flags.partial_model_shown = true;
  draw_spectrum_graph(canvas, 1, cell);
  const auto curves = canvas.of_kind(DrawOp::Kind::Polyline);
  ASSERT_EQ(curves.size(), 3u);   // two components, then the partial model
  EXPECT_EQ(curves[0].pen.colour, kComponentPenColours[0]);
  EXPECT_EQ(curves[0].pen.width, 1);
  EXPECT_EQ(curves[1].pen.colour, kComponentPenColours[1]);
  EXPECT_EQ(curves[1].pen.width, 2);
  EXPECT_EQ(curves[2].pen.colour, kModelColour);
  EXPECT_EQ(curves[2].points[5].y, value_to_pixel(0.85f, 1.05f, 595, 54, component_curves(6, 1, 0)));
  EXPECT_FLOAT_EQ(plot_ranges.residual_min, 0.0f);   // every residual is +0.02
  for (const auto& [column, top] : bars()) EXPECT_EQ(top, 600) << column;   // every residual is the largest
}

TEST_F(SpectrumGraph, TheComparisonSpectrumIsStretchedToTheEdgeOfTheWindow) {
  spectrum(64, -10.0f, 10.0f);
  state_flags.comparison_shown = true;
  comparison_spectrum.comparison_title = "reference";
  comparison_spectrum.comparison_count = 3;
  const float xs[] = {-20.0f, 0.0f, 5.0f}, ys[] = {1.0f, 0.95f, 1.0f};
  for (int i = 1; i <= 3; ++i) {
    comparison_spectrum.comparison_x(i) = xs[i - 1];
    comparison_spectrum.comparison_y(i) = ys[i - 1];
  }
  draw_spectrum_graph(canvas, 1, cell);
  const auto curves = canvas.of_kind(DrawOp::Kind::Polyline);
  const auto grey = std::find_if(curves.begin(), curves.end(),
                                 [](const DrawOp& op) { return op.pen.colour == kComparisonColour; });
  ASSERT_NE(grey, curves.end());
  ASSERT_EQ(grey->points.size(), 2u);   // −20 lies outside the window
  EXPECT_EQ(grey->points[0].y, value_to_pixel(0.85f, 1.05f, 595, 54, 0.85f));   // deepest point at y_min
  EXPECT_EQ(grey->points[1].y, value_to_pixel(0.85f, 1.05f, 595, 54, 1.0f));    // baseline stays
  EXPECT_EQ(canvas.texts_containing("Measurement: alpha iron  (reference)").size(), 1u);

  // A flat reference cannot be stretched: drawn as it is.
  canvas.clear();
  comparison_spectrum.comparison_y(2) = 1.0f;
  draw_spectrum_graph(canvas, 1, cell);
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Polyline))
    if (op.pen.colour == kComparisonColour) {
      EXPECT_EQ(op.points[0].y, value_to_pixel(0.85f, 1.05f, 595, 54, 1.0f));
    }
}

TEST_F(SpectrumGraph, ASummaryReopenRequestPostsItsCommandOnce) {
  spectrum(64, -10.0f, 10.0f);
  state_flags.summary_reopen = true;
  state_flags.reopen_doublets_summary = true;
  state_flags.reopen_singlets_summary = true;
  draw_spectrum_graph(canvas, 1, cell);
  int command = 0;
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 94);
  EXPECT_FALSE(platform::take_posted_command(command));
  draw_spectrum_graph(canvas, 1, cell);
  EXPECT_FALSE(platform::take_posted_command(command));
  EXPECT_TRUE(state_flags.reopen_doublets_summary);   // the kind flags stay
}

TEST_F(SpectrumGraph, AnEmptyOrFlatSpectrumDrawsWithoutAFault) {
  for (int n : {0, 1, 2}) {
    canvas.clear();
    spectrum(n, 0.0f, 0.0f);
    plot_ranges.y_min = plot_ranges.y_max = 1.0f;
    draw_spectrum_graph(canvas, 1, cell);
    EXPECT_EQ(canvas.texts_containing("Measurement:").size(), 1u) << n;
  }
}

}  // namespace
}  // namespace pelmar
