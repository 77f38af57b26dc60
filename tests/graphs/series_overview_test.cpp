// The series summary graph: the tiles of every layout against rectangles worked out by hand,
// and the drawing of a series of two spectra on the recording surface.
#include "graphs/series_overview.h"

#include <gtest/gtest.h>

#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "fit/fit_statistics.h"
#include "platform/hooks.h"
#include "platform/recording_canvas.h"
#include "results/judgement_note.h"

namespace pelmar {
namespace {

using platform::DrawOp;

bool operator==(const SeriesTile& a, const SeriesTile& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

TEST(SeriesOverview, TilesOfTheLayouts) {
  // The graph area 0..1600 × 40..800.
  struct Case {
    int count, i;
    SeriesTile tile;
  };
  // The row lines lie at r·760/R, measured from 0 as the column lines are (r·1600/C): 2 rows
  // meet at 380, 3 rows at 253 and 506, 4 rows at 190, 380 and 570.
  const Case cases[] = {
      {2, 1, {4, 795, 44, 795}},
      {2, 2, {804, 1595, 44, 795}},
      {4, 1, {4, 795, 44, 375}},
      {4, 2, {804, 1595, 44, 375}},
      {4, 3, {4, 795, 384, 795}},
      {4, 4, {804, 1595, 384, 795}},
      {6, 1, {4, 528, 44, 375}},
      {6, 2, {537, 1061, 44, 375}},
      {6, 3, {1070, 1595, 44, 375}},
      {9, 1, {4, 528, 44, 248}},
      {9, 4, {4, 528, 257, 501}},
      {9, 7, {4, 528, 510, 795}},
      {13, 1, {4, 315, 44, 248}},
      {13, 2, {324, 635, 44, 248}},
      {13, 5, {1284, 1595, 44, 248}},
      {13, 13, {644, 955, 510, 795}},
      {16, 1, {0, 395, 40, 185}},
      {16, 16, {1200, 1595, 570, 795}},
      {3, 3, {4, 795, 384, 795}},
  };
  for (const Case& c : cases) {
    const SeriesTile t = series_tile(c.i, c.count, 0, 1600, 40, 800);
    EXPECT_TRUE(t == c.tile) << c.count << " spectra, tile " << c.i << ": " << t.left << " " << t.right << " "
                             << t.top << " " << t.bottom;
  }
}

TEST(SeriesOverview, TwoSpectraInTheirTiles) {
  platform::reset_hooks();
  state_flags.modify_mode = true;
  fit_control.spectrum_count = 2;
  fit_control.point_count = 3;
  plot_frame.toolbar_height = 40;
  plot_frame.axis_row = 800;
  plot_frame.plot_right = 1600;
  plot_frame.plot_left = 112;
  for (int i = 1; i <= 2; ++i) {
    series_files.titles(i) = i == 1 ? "first" : "second";
    for (int j = 1; j <= 3; ++j) {
      spectrum_points.x(i, j) = static_cast<float>(j - 2);   // -1, 0, 1
      spectrum_points.measured(i, j) = static_cast<float>(j);
      spectrum_points.model(i, j) = static_cast<float>(j) + 0.5f;
    }
  }
  platform::RecordingCanvas canvas;
  draw_spectra_overview(canvas, 16);
  EXPECT_FALSE(state_flags.modify_mode);
  EXPECT_EQ(plot_frame.plot_left, 0);
  const auto frames = canvas.of_kind(DrawOp::Kind::Rectangle);
  ASSERT_EQ(frames.size(), 2u + 6u);   // two tiles and three points in each
  EXPECT_EQ(frames[0].rect.left, 4);
  EXPECT_EQ(frames[0].rect.right, 795);
  EXPECT_EQ(frames[0].rect.bottom, 797);
  EXPECT_EQ(frames[0].brush.colour, 0xF2F2F2u);
  const auto titles = canvas.of_kind(DrawOp::Kind::Text);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[1].text, "second");
  EXPECT_EQ(titles[1].points[0], (platform::Point{806, 46}));
  // The model curve of the second tile: from the left edge (x = -1) at y = 1.5 to the right edge
  // at the top of the data window (y 3.5 the largest value).
  const auto curves = canvas.of_kind(DrawOp::Kind::Polyline);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[1].points.back(), (platform::Point{1595, 44 + 16 + 5}));
  EXPECT_EQ(curves[1].points.front().x, 804);

  // A spectrum whose statistics lost a direction names the parameters with undetermined errors.
  fit_control.param_count = 2;
  parameter_table.names(1) = "HI1L01N";
  parameter_table.names(2) = "SRCS";
  covariance_matrix(2).order = 2;
  covariance_matrix(2).dropped_directions = 1;
  covariance_matrix(2).undetermined.fill(true);
  canvas.clear();
  draw_spectra_overview(canvas, 16);
  const auto marked = canvas.of_kind(DrawOp::Kind::Text);
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(marked[0].text, "first");
  EXPECT_EQ(marked[1].text, "second  (errors undetermined: HI1L01N SRCS)");
  covariance_matrix(2) = CovarianceMatrix{};

  // Statistics whose judgement another run put off say so beside every title.
  judgement_put_off = true;
  canvas.clear();
  draw_spectra_overview(canvas, 16);
  const auto put_off = canvas.of_kind(DrawOp::Kind::Text);
  judgement_put_off = false;
  ASSERT_EQ(put_off.size(), 2u);
  EXPECT_EQ(put_off[0].text, "first  (errors not judged: another run holds the task's files)");
  EXPECT_EQ(put_off[1].text, "second  (errors not judged: another run holds the task's files)");

  fit_control.spectrum_count = 1;
  canvas.clear();
  draw_spectra_overview(canvas, 16);
  EXPECT_TRUE(canvas.ops().empty());
}

}  // namespace
}  // namespace pelmar
