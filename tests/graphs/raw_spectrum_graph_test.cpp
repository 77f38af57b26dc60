// The raw spectrum view on the recording surface: the data window from the points (the sweep ends
// of a long channel spectrum left out of the y window), the grids with their labels, the middle
// line that folding removes, the zero-velocity line, and spectra too short for margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/plot_ranges.h"
#include "graphs/raw_spectrum_graph.h"
#include "graphs/spectrum_graph.h"
#include "platform/recording_canvas.h"

namespace pelmar {
namespace {

using platform::DrawOp;
using platform::PenStyle;

class RawSpectrumGraph : public testing::Test {
 protected:
  platform::RecordingCanvas canvas;
  const TextCell cell{16, 7};

  void SetUp() override {
    reset_raw_middle_line_count();
    plot_frame.toolbar_height = 22;
    plot_frame.frame_top = 54;
    plot_frame.frame_bottom = 605;
    plot_frame.axis_row = 680;
    plot_frame.plot_left = 112;   // left by Modify mode: the raw view starts at 0
    plot_frame.plot_right = 1000;
    series_files.titles(1) = "Fe foil 25um";
  }

  // A channel sweep of n channels: counts 1000 + channel, the sweep ends piled up to 10^7.
  void channel_sweep(int n) {
    raw_spectrum.point_count = n;
    for (int i = 1; i <= n; ++i) {
      raw_spectrum.x(i) = static_cast<float>(i);
      raw_spectrum.y(i) = static_cast<float>(1000 + i);
    }
    for (int i : {1, 2, n - 1, n}) raw_spectrum.y(i) = 1.0e7f;
  }

  // The vertical lines of a pen style and colour: their columns, in order.
  std::vector<int> columns(PenStyle style, platform::Colour colour) const {
    std::vector<int> xs;
    for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Line))
      if (op.pen.style == style && op.pen.colour == colour) {
        EXPECT_EQ(op.points[0].y, plot_frame.axis_row + 2);
        EXPECT_EQ(op.points[1].y, plot_frame.frame_top);
        xs.push_back(op.points[0].x);
      }
    return xs;
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Text))
      if (op.points[0].y == plot_frame.axis_row - 8) out.push_back(op.text);
    return out;
  }
};

TEST_F(RawSpectrumGraph, ALongChannelSweepLeavesItsEndsOutOfTheYWindow) {
  channel_sweep(1024);
  draw_raw_spectrum_graph(canvas, 1, cell);

  EXPECT_EQ(plot_frame.plot_left, 0);
  EXPECT_EQ(plot_ranges.x_min, 0.0f);
  EXPECT_EQ(plot_ranges.x_max, 1025.0f);
  EXPECT_EQ(plot_ranges.y_min, 1003.0f);   // channels 3 .. 1022
  EXPECT_EQ(plot_ranges.y_max, 2022.0f);

  const auto title = canvas.texts_containing("Measurement: ");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].text, "Measurement: Fe foil 25um");
  EXPECT_EQ(title[0].points[0].x, 10);        // plot_right / 100
  EXPECT_EQ(title[0].points[0].y, 22 + 8);    // toolbar + (54 - 22) / 4

  // Fine grid every 20 channels from 20: pixel 0.5 + 20 i · 1000/1025, truncated.
  const auto fine = columns(PenStyle::Dot, kFineGridColour);
  ASSERT_EQ(fine.size(), 51u);
  EXPECT_EQ(fine.front(), 20);      // 20.01
  EXPECT_EQ(fine[24], 488);         // channel 500: 487.80 + 0.5
  EXPECT_EQ(fine.back(), 995);      // channel 1020: 995.62
  // Main grid every 100 from 0, labelled from 100 on.
  const auto main = columns(PenStyle::Dot, kMainGridColour);
  ASSERT_EQ(main.size(), 11u);
  EXPECT_EQ(main.front(), 0);
  EXPECT_EQ(main.back(), 976);      // channel 1000: 975.61 + 0.5
  EXPECT_EQ(labels(), (std::vector<std::string>{"100", "200", "300", "400", "500", "600", "700",
                                                 "800", "900", "1000"}));
  // The middle line of the unfolded sweep at channel 512.5: 500.5 + 0.5.
  EXPECT_EQ(columns(PenStyle::Dash, kMainGridColour), std::vector<int>{500});
  EXPECT_EQ(raw_middle_line_count(), 1024);

  // Every point, side 1000/800 + 2 = 3; channel 3 (1003 counts) on the bottom row 600.
  const auto squares = canvas.of_kind(DrawOp::Kind::Rectangle);
  ASSERT_EQ(squares.size(), 1024u);
  EXPECT_EQ(squares[2].rect.right - squares[2].rect.left, 3);
  EXPECT_EQ(squares[2].rect.top, 600 - 1);   // value_to_pixel(y_min) = 600, less side / 2
  EXPECT_EQ(squares[2].brush.colour, kPointColour);
  EXPECT_LT(squares[0].rect.top, plot_frame.frame_top);   // a pile-up is drawn, off the window
}

TEST_F(RawSpectrumGraph, TheMiddleLineStaysAwayAfterFoldingUntilThePointCountChanges) {
  channel_sweep(1024);
  draw_raw_spectrum_graph(canvas, 1, cell);
  auto middle = [this] { return columns(PenStyle::Dash, kMainGridColour).size(); };
  EXPECT_EQ(middle(), 1u);

  channel_sweep(512);   // folded to half the points
  for (int paint = 0; paint < 2; ++paint) {
    canvas.clear();
    draw_raw_spectrum_graph(canvas, 1, cell);
    EXPECT_EQ(middle(), 0u) << "paint " << paint;
    EXPECT_EQ(raw_middle_line_count(), 1024);
  }
  channel_sweep(600);
  canvas.clear();
  draw_raw_spectrum_graph(canvas, 1, cell);
  EXPECT_EQ(middle(), 1u);
  EXPECT_EQ(raw_middle_line_count(), 600);
  // 512 channels: the whole window sets y (x_max = 513 > 512 but the fine grid is every 10).
  channel_sweep(512);
  reset_raw_middle_line_count();
  canvas.clear();
  draw_raw_spectrum_graph(canvas, 1, cell);
  EXPECT_EQ(plot_ranges.y_min, 1003.0f);
  EXPECT_EQ(columns(PenStyle::Dot, kFineGridColour).size(), 51u);   // 10 .. 510
}

TEST_F(RawSpectrumGraph, AVelocitySpectrumHasItsZeroLineAndGridsStartingLeftOfTheWindow) {
  // -12 .. 12 mm/s in steps of 0.4: the window runs from -12.4 to 12.4.
  raw_spectrum.point_count = 61;
  for (int i = 1; i <= 61; ++i) {
    raw_spectrum.x(i) = -12.0f + 0.4f * static_cast<float>(i - 1);
    raw_spectrum.y(i) = 1.0f - 0.1f * std::exp(-raw_spectrum.x(i) * raw_spectrum.x(i));
  }
  draw_raw_spectrum_graph(canvas, 1, cell);
  EXPECT_NEAR(plot_ranges.x_min, -12.4f, 1e-5f);
  EXPECT_NEAR(plot_ranges.x_max, 12.4f, 1e-5f);
  EXPECT_NEAR(plot_ranges.y_min, 0.9f, 1e-6f);

  // Fine grid -12.5, -11.5, ... 11.5 (25 lines); the first left of the window.
  const auto fine = columns(PenStyle::Dot, kFineGridColour);
  ASSERT_EQ(fine.size(), 25u);
  EXPECT_LT(fine.front(), 0);
  // Main grid -13 .. 12 (26 lines); labels without the one at 0.
  const auto main = columns(PenStyle::Dot, kMainGridColour);
  ASSERT_EQ(main.size(), 26u);
  const auto l = labels();
  ASSERT_EQ(l.size(), 25u);
  EXPECT_EQ(l.front(), "-13");
  EXPECT_EQ(l[12], "-1");
  EXPECT_EQ(l[13], "1");   // one digit for 1 .. 9
  EXPECT_EQ(l.back(), "12");
  // The zero line (dashed) and the middle line at x_max / 2 = 6.2, the "0" half-way up.
  const auto dashed = columns(PenStyle::Dash, kMainGridColour);
  ASSERT_EQ(dashed.size(), 2u);
  EXPECT_EQ(dashed[0], 500);   // 0.5 + 12.4 · 1000 / 24.8
  const auto zero = canvas.texts_containing("0");
  const auto it = std::find_if(zero.begin(), zero.end(), [](const DrawOp& op) { return op.text == "0"; });
  ASSERT_NE(it, zero.end());
  EXPECT_EQ(it->points[0], (platform::Point{500, (680 + 54) / 2}));
}

TEST_F(RawSpectrumGraph, SpectraTooShortForMarginsOrForLeavingOutTheEnds) {
  struct Case {
    int n;
    float first_x;
    float x_min, x_max, y_min, y_max;
  } cases[] = {
      {0, 0.0f, 0.0f, 0.0f, 1e15f, -1e15f},
      {1, 700.0f, 0.0f, 700.0f, 5.0f, 5.0f},
      {4, 700.0f, 0.0f, 704.0f, 5.0f, 8.0f},    // x_max > 512, but every point sets y
      {5, 700.0f, 0.0f, 705.0f, 7.0f, 7.0f},    // points 3 .. 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    raw_spectrum = RawSpectrum{};
    raw_spectrum.point_count = c.n;
    for (int i = 1; i <= c.n; ++i) {
      raw_spectrum.x(i) = c.first_x + static_cast<float>(i - 1);
      raw_spectrum.y(i) = static_cast<float>(4 + i);
    }
    canvas.clear();
    draw_raw_spectrum_graph(canvas, 1, cell);
    EXPECT_EQ(plot_ranges.x_min, c.x_min);
    EXPECT_EQ(plot_ranges.x_max, c.x_max);
    EXPECT_EQ(plot_ranges.y_min, c.y_min);
    EXPECT_EQ(plot_ranges.y_max, c.y_max);
    EXPECT_EQ(canvas.of_kind(DrawOp::Kind::Rectangle).size(), static_cast<std::size_t>(c.n));
    for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Rectangle)) {
      EXPECT_GE(op.rect.left, -2);
      EXPECT_LE(op.rect.right, 1003);
    }
  }
}

}  // namespace
}  // namespace pelmar
