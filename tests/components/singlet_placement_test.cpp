// Placing a singlet with recorded clicks: the click's x and the relative depth of the spectrum
// at the picked point become the position and the intensity; clicks over the table are ignored;
// a zero background or determining intensity refuses the click; the end saves and posts Zero.
#include "components/singlet_placement.h"

#include <gtest/gtest.h>

#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "components/singlet_insertion.h"
#include "fit/model_value.h"
#include "graphs/spectrum_graph.h"
#include "common/plot_ranges.h"
#include "component_fixture.h"
#include "platform/recording_canvas.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace testing_support;

constexpr PlotFrameView kFrame = kPlacementFrame;

class SingletPlacementTest : public PlacementTest {
 protected:
  // One spectrum of 17 points at -4, -3.5, ..., 4; the background 10000 at x = 0 (point 9) and
  // 20000 elsewhere, so a wrong point gives a wrong depth.
  static void spectrum(int spectra) {
    fit_control.point_count = 17;
    for (int k = 1; k <= spectra; ++k) {
      for (int j = 1; j <= 17; ++j) {
        spectrum_points.x(k, j) = -4.0f + 0.5f * static_cast<float>(j - 1);
        model_value_cache.background_factor(k, j) = j == 9 ? 10000.0 : 20000.0;
      }
    }
  }
  static void add(const std::vector<std::string>& slot_names, int singlets, bool by_ratio) {
    load_series(slot_names, singlets, 0, false, false);
    fit_control.spectrum_count = 1;
    spectrum(1);
    SingletRequest q;
    q.by_ratio = by_ratio;
    q.width.value = 0.2f;
    ASSERT_EQ(add_singlet(q, 1, {}), 1);
  }
  // A singlet added to the task "tin" of the folder, placed by one click, and the placement ended.
  static void place_in_task(const TempDir& dir) {
    add({"B1R3"}, 0, false);
    series_files.task_names(1) = "tin";
    series_files.par_files(1) = dir.file("tin.par");
    series_files.par_folder = dir.path().string();
    state_flags.experiment_only_mode = false;
    ASSERT_EQ(singlet_placement_click(300, 250, kFrame, 1), kClickPlaced);
    end_component_placement(1);
  }
};

TEST_F(SingletPlacementTest, OneClickSetsThePositionAndTheDepth) {
  add({"B1R3"}, 0, false);
  ASSERT_EQ(placement_state.clicks_pending, 1);
  EXPECT_EQ(singlet_placement_click(100, 250, kFrame, 1), kClickIgnored);   // over the table
  EXPECT_EQ(placement_state.clicks_pending, 1);
  // x pixel 300 is 0 mm/s (point 9); y pixel 250 is 9500 counts: depth 1 - 9500/10000.
  EXPECT_EQ(singlet_placement_click(300, 250, kFrame, 1), kClickPlaced);
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 0.05f);   // HI1L01N
  EXPECT_FLOAT_EQ(parameter_table.values(3, 1), 0.0f);    // P01L01N
  EXPECT_EQ(placement_state.clicks_pending, 0);
  EXPECT_EQ(model_description.model_code, "000001");
  EXPECT_EQ(singlet_placement_click(300, 250, kFrame, 1), kClickIgnored);   // no click pending
}

TEST_F(SingletPlacementTest, AClickRightOfTheLastPointPicksTheLastPoint) {
  add({"B1R3"}, 0, false);
  model_value_cache.background_factor(1, 17) = 12500.0;
  plot_ranges.x_max = 5.0f;
  // x pixel 499: -4 + 399·9/400 = 4.9775 mm/s, right of every point; y 9500: depth
  // 1 - 9500/12500 at the last point.
  EXPECT_EQ(singlet_placement_click(499, 250, kFrame, 1), kClickPlaced);
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 0.24f);
  EXPECT_FLOAT_EQ(parameter_table.values(3, 1), 4.9775f);
}

TEST_F(SingletPlacementTest, ARatioIntensityIsTheDepthOverTheDeterminingIntensity) {
  add({"B1R3", "HI1L01N", "P01L01N", "S01L01N"}, 1, true);
  parameter_table.values(2, 1) = 2.0f;   // HI1L01O, made determining by the Add
  EXPECT_EQ(parameter_table.names(2), "HI1L01O");
  EXPECT_EQ(singlet_placement_click(300, 250, kFrame, 1), kClickPlaced);
  EXPECT_EQ(parameter_table.names(5), "HR1L02N");
  EXPECT_FLOAT_EQ(parameter_table.values(5, 1), 0.025f);
}

TEST_F(SingletPlacementTest, AZeroBackgroundOrDeterminingIntensityRefusesTheClick) {
  add({"B1R3", "HI1L01N", "P01L01N", "S01L01N"}, 1, true);
  parameter_table.values(2, 1) = 0.0f;
  const Snapshot before = snapshot();
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "cannot be taken from this click");
    EXPECT_EQ(singlet_placement_click(300, 250, kFrame, 1), kClickRefused);
  }
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(placement_state.clicks_pending, 1);
  parameter_table.values(2, 1) = 2.0f;
  model_value_cache.background_factor(1, 9) = 0.0;
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "cannot be taken from this click");
    EXPECT_EQ(singlet_placement_click(300, 250, kFrame, 1), kClickRefused);
  }
  EXPECT_FLOAT_EQ(parameter_table.values(5, 1), 0.0f);
}

TEST_F(SingletPlacementTest, TheEndSavesTheParameterFileAndPostsZero) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(place_in_task(dir));
  const std::string par = read_bytes(dir.file("tin.par"));
  EXPECT_EQ(par.substr(0, 6), "000001");
  EXPECT_NE(par.find("HI1L01N"), std::string::npos);
  EXPECT_EQ(par.find("-99999"), std::string::npos);
  EXPECT_TRUE(state_flags.component_mode);
  int command = 0;
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 204);
}

// The Add dialog asked for the singlets summary; the graph's next paint after the last click
// posts it (once), so the table shows the new singlet among the others.
TEST_F(SingletPlacementTest, TheNextPaintAfterTheLastClickReopensTheSingletsSummary) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(place_in_task(dir));
  int command = 0;
  ASSERT_TRUE(platform::take_posted_command(command));
  ASSERT_EQ(command, 204);
  plot_frame = PlotFrame{};
  plot_frame.frame_top = 54;
  plot_frame.frame_bottom = 600;
  plot_frame.axis_row = 680;
  plot_frame.plot_right = 1000;
  plot_frame.table_width = 112;
  platform::RecordingCanvas canvas;
  for (int paint = 1; paint <= 2; ++paint) draw_spectrum_graph(canvas, 1, TextCell{16, 7});
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 95);
  EXPECT_FALSE(platform::take_posted_command(command));   // the second paint asks no more
}

TEST_F(SingletPlacementTest, EscInModelModePostsModify) {
  add({"B1R3"}, 0, false);
  state_flags.experiment_only_mode = false;
  cancel_placement();
  EXPECT_EQ(placement_state.clicks_pending, 0);
  int command = 0;
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 126);
}

}  // namespace
}  // namespace pelmar
