// The spectrum graph for paper and pictures on the recording surface: the rows of a picture
// from the text height, the title lines, y labels, velocity and channel ticks, the marker and
// unit labels, the lines of three standard deviations, component colours, the residual walk
// and the experiment-only page drawn from the imported spectrum.
#include "graphs/paper_spectrum_graph.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/model_value.h"
#include "common/plot_ranges.h"
#include "graphs/print_layout.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "platform/recording_canvas.h"
#include "results/component_subspectra.h"

namespace pelmar {
namespace {

using platform::DrawOp;
using platform::PenStyle;

constexpr int kH = platform::RecordingCanvas::kCellHeight;   // h at 96 pixels per inch
constexpr int kCw = platform::RecordingCanvas::kCharWidth;

class PaperGraph : public testing::Test {
 protected:
  platform::RecordingCanvas canvas;

  void SetUp() override {
    platform::reset_hooks();
    state_flags.experiment_only_mode = false;
    current_component_state.current_kind = 1;
    series_files.titles(1) = "alpha iron";
    parameter_table.approximation(1) = 7;
    parameter_table.residual_sum(1) = 60.5;
    // Eleven points from -5 to 5 mm/s, a dip in the middle, the fit 0.01 above the data.
    fit_control.point_count = 11;
    for (int i = 1; i <= 11; ++i) {
      spectrum_points.x(1, i) = static_cast<float>(i - 6);
      spectrum_points.measured(1, i) = i == 6 ? 0.9f : 1.0f;
      spectrum_points.model(1, i) = spectrum_points.measured(1, i) + 0.01f;
      spectrum_points.weight(1, i) = 4.0f;
      model_value_cache.background_factor(1, i) = 1.0;
    }
    mean_background_level = 1.0f;
    plot_ranges.x_min = -5.5f;
    plot_ranges.x_max = 5.5f;
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Text)) t.push_back(op.text);
    return t;
  }
  const DrawOp* text(std::string_view s) const {
    for (const DrawOp& op : canvas.ops())
      if (op.kind == DrawOp::Kind::Text && op.text == s) return &op;
    return nullptr;
  }
};

TEST_F(PaperGraph, PictureRowsTitlesLabelsAndMarker) {
  draw_spectrum_picture(canvas, 1, 1024, 768);
  // The white ground first.
  ASSERT_FALSE(canvas.ops().empty());
  EXPECT_EQ(canvas.ops().front().kind, DrawOp::Kind::Rectangle);
  EXPECT_EQ(canvas.ops().front().brush.colour, 0xFFFFFFu);
  // Ranges of the fitted and measured values; edge weights of points 3..7 and 5..9, each once,
  // over 10: seven points of weight 4.
  EXPECT_FLOAT_EQ(plot_ranges.y_min, 0.9f);
  EXPECT_FLOAT_EQ(plot_ranges.y_max, 1.01f);
  EXPECT_FLOAT_EQ(plot_ranges.edge_weight_mean, 2.8f);
  EXPECT_FLOAT_EQ(plot_ranges.residual_min, 0.0f);

  const DrawOp* line1 = text(" Approximation:    7,  sum of squares:     60.500  ");
  ASSERT_NE(line1, nullptr);
  EXPECT_EQ(line1->points[0], (platform::Point{0, kH}));
  const DrawOp* line2 = text("Measurement: alpha iron");
  ASSERT_NE(line2, nullptr);
  EXPECT_EQ(line2->points[0], (platform::Point{0, 0}));
  EXPECT_EQ(line2->font.face, "Courier New");
  EXPECT_EQ(line2->font.height, -13);   // 10 points at 96 pixels per inch
  // Velocity y labels (F6.4) in purple: the top at the frame top 2h, the bottom above the band.
  const DrawOp* top = text("1.0100");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->text_colour, 0x7F007Fu);
  EXPECT_EQ(top->points[0], (platform::Point{0, 2 * kH}));
  const DrawOp* bottom = text("0.9000");
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->points[0].y, 768 - 4 * kH - 2 * kH - 5);
  EXPECT_EQ(bottom->align & platform::kAlignBottom, platform::kAlignBottom);
  // Ticks -5..5: a label each, "0" included, but no dotted grid line at 0 (the dashed marker).
  for (const char* label : {"-5", "-1", "0", "1", "5"}) EXPECT_NE(text(label), nullptr) << label;
  const int data_left = 7 * kCw;
  const int axis = 768 - kH;
  int dotted_vertical = 0, dashed = 0;
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Line)) {
    if (op.points[0].x != op.points[1].x) continue;
    if (op.pen.style == PenStyle::Dot) ++dotted_vertical;
    if (op.pen.style == PenStyle::Dash) {
      ++dashed;
      EXPECT_EQ(op.pen.colour, 0x0000FFu);
      EXPECT_EQ(op.points[0], (platform::Point{data_left + (1023 - data_left) / 2, axis - 2 * kH}));
    }
  }
  EXPECT_EQ(dotted_vertical, 10);
  EXPECT_EQ(dashed, 1);
  EXPECT_NE(text("[mm/s]"), nullptr);
  const DrawOp* title = text("[relative absorption/emission]");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->font.escapement, 900);
  // Eleven blue squares of 2·1 + 1 pixels.
  int squares = 0;
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Rectangle))
    if (op.brush.colour == 0xFF0000u) {
      ++squares;
      EXPECT_EQ(op.rect.right - op.rect.left, 3);
    }
  EXPECT_EQ(squares, 11);
}

TEST_F(PaperGraph, SigmaLinesOnlyWithAComponentAndEnoughWeight) {
  struct Case {
    int current_kind;
    float weight;
    int lines;
  };
  // Residuals of ±0.01: with weights of 250000 the lines at ±3/500 lie inside their strip; with
  // weights of 4 (±1.5) both lie beyond it and are left out.
  for (int i = 1; i <= 11; ++i)
    spectrum_points.model(1, i) = spectrum_points.measured(1, i) + (i % 2 == 0 ? 0.01f : -0.01f);
  for (const Case c : {Case{1, 250000.0f, 2}, Case{-1, 250000.0f, 0}, Case{1, 1.0f, 0}, Case{1, 4.0f, 0}}) {
    canvas.clear();
    current_component_state.current_kind = c.current_kind;
    for (int i = 1; i <= 11; ++i) spectrum_points.weight(1, i) = c.weight;
    draw_spectrum_picture(canvas, 1, 1024, 768);
    int horizontal_dotted = 0;
    for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Line))
      if (op.pen.style == PenStyle::Dot && op.points[0].y == op.points[1].y && op.pen.colour == 0) ++horizontal_dotted;
    EXPECT_EQ(horizontal_dotted, c.lines) << c.current_kind << " " << c.weight;
  }
}

TEST_F(PaperGraph, MarkedComponentsInTheirColoursAndTheResidualWalkStopsAtTheLastPoint) {
  total_components = 10;
  for (int c = 1; c <= 10; ++c) {
    component_selection(c, 1) = c == 3 || c == 10 ? -2 : 1;
    for (int i = 1; i <= 11; ++i) component_curves(i, 1, c) = 1.0f;
  }
  draw_spectrum_picture(canvas, 1, 1024, 768);
  std::vector<platform::Colour> colours;
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Polyline)) colours.push_back(op.pen.colour);
  // The fit (red), then components 3 and 10 in the picture colours 3 and 2.
  EXPECT_EQ(colours, (std::vector<platform::Colour>{0x0000FF, 0x000000, 0x00FF00}));
  // Residual bars (green, vertical) stop at the column of the last point.
  int last_bar = 0;
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Line))
    if (op.pen.colour == 0x00FF00u && op.points[0].x == op.points[1].x) last_bar = std::max(last_bar, op.points[0].x);
  EXPECT_GT(last_bar, 900);
  EXPECT_LT(last_bar, 1023 - 1);
}

TEST_F(PaperGraph, PrintedExperimentOnlyPageTakesTheImportedSpectrum) {
  state_flags.experiment_only_mode = true;
  // More points than a spectrum of the series holds, on a channel axis.
  raw_spectrum.point_count = kMaxRawPoints;
  for (int i = 1; i <= kMaxRawPoints; ++i) {
    raw_spectrum.x(i) = static_cast<float>(i);
    raw_spectrum.y(i) = 1000.0f + static_cast<float>(i % 7);
  }
  plot_ranges.x_min = 1.0f;
  plot_ranges.x_max = 4096.0f;
  print_layout = PrintLayout{};
  print_layout.pixels_per_inch_x = print_layout.pixels_per_inch_y = 600;
  print_layout.area_left = 100;
  print_layout.area_right = 4900;
  print_layout.group_top = 100;
  print_layout.group_frame_top = 400;
  print_layout.group_frame_bottom = 3000;
  print_layout.group_axis_row = 3400;
  print_spectrum_graph(canvas, 1);
  EXPECT_EQ(text(" Approximation:    7,  sum of squares:     60.500  "), nullptr);
  EXPECT_NE(text("Measurement: alpha iron"), nullptr);
  // Four digits of counts; channel ticks 0..4000 by 100 with labels up to four characters.
  EXPECT_NE(text("1006"), nullptr);
  EXPECT_NE(text("1000"), nullptr);
  EXPECT_NE(text("4000"), nullptr);
  EXPECT_NE(text("[channels]"), nullptr);
  EXPECT_NE(text("[pulses]"), nullptr);
  int squares = 0;
  for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Rectangle)) {
    ++squares;
    EXPECT_EQ(op.rect.right - op.rect.left, 12);   // 600 pixels per inch: 6 each side
  }
  EXPECT_EQ(squares, kMaxRawPoints);
  EXPECT_TRUE(canvas.of_kind(DrawOp::Kind::Polyline).empty());
}

TEST(PaperLabels, TicksAndYLabels) {
  struct Tick {
    float t;
    bool velocity;
    const char* text;
    int half;
  };
  const Tick ticks[] = {{-12, true, "-12", 10}, {-3, true, "-3", 7}, {0, true, "0", 3},
                        {10, true, "10", 7},   {0, false, "0", 3},   {100, false, "100", 10},
                        {1000, false, "1000", 14}};
  for (const Tick& t : ticks) {
    const TickLabel label = paper_tick_label(t.t, t.velocity, 7);
    EXPECT_EQ(label.text, t.text) << t.t;
    EXPECT_EQ(label.half, t.half) << t.t;
  }
  EXPECT_EQ(channel_label_digits(-1.0e15f), 0);   // a spectrum without points
  EXPECT_EQ(channel_label_digits(0.5f), 0);
  EXPECT_EQ(channel_label_digits(0.51f), 1);
  EXPECT_EQ(channel_label_digits(99999.0f), 5);
  EXPECT_EQ(channel_label_digits(3.0e12f), 9);   // held to one digit of the pattern
  EXPECT_EQ(paper_y_label(-1.5f, true, 6), "******");
  EXPECT_EQ(paper_y_label(12.5f, true, 6), "******");
  EXPECT_EQ(paper_y_label(0.95f, true, 6), "0.9500");
  EXPECT_EQ(paper_y_label(123.7f, false, 3), "123");
  EXPECT_EQ(paper_y_label(0.2f, false, 0), "");
}

}  // namespace
}  // namespace pelmar
