// Placing a doublet with two recorded clicks: the first is remembered and sets the widths, the
// second sets the positions (mean and half distance, or each line at its click) and the
// intensities from the depths at the two clicks, by the dialog's line choice and as a ratio to
// the determining doublet; the end of the placement saves the parameter file and posts Zero.
#include "components/doublet_placement.h"

#include <gtest/gtest.h>

#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "components/doublet_insertion.h"
#include "fit/model_value.h"
#include "common/plot_ranges.h"
#include "platform/hooks.h"
#include "component_fixture.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "resources/command_ids.h"

namespace pelmar {
namespace {

using namespace testing_support;

constexpr PlotFrameView kFrame = kPlacementFrame;

// Clicks: pixel 250 is -1 mm/s (point 7, background 20000), pixel 350 is +1 mm/s (point 11,
// background 10000); pixel rows 250 and 150 are 9500 and 9750 counts.
constexpr double kDepth1 = (20000.0 - 9500.0) / 20000.0;   // 0.525
constexpr double kDepth2 = (10000.0 - 9750.0) / 10000.0;   // 0.025

class DoubletPlacementTest : public PlacementTest {
 protected:
  // 17 points at -4, -3.5, ..., 4; the background 10000 at x = 1 (point 11), 20000 elsewhere,
  // so a wrong point gives a wrong depth.
  static void add(const std::vector<std::string>& slot_names, int doublets, const DoubletRequest& q) {
    load_series(slot_names, 0, doublets, false, false);
    fit_control.spectrum_count = 2;
    fit_control.point_count = 17;
    for (int k = 1; k <= 2; ++k) {
      for (int j = 1; j <= 17; ++j) {
        spectrum_points.x(k, j) = -4.0f + 0.5f * static_cast<float>(j - 1);
        model_value_cache.background_factor(k, j) = j == 11 ? 10000.0 : 20000.0;
      }
    }
    ASSERT_EQ(add_doublet(q, 1, {}), 1);
    placement_state.pending_command = kCommandAddDoublet;
  }
  static DoubletRequest empty_request() {
    DoubletRequest q;
    q.width = {true, 0.25f, false, 0, 0};
    q.width2 = {true, 0.4f, false, 0, 0};
    return q;
  }
  static float value(const char* name, int k = 1) {
    for (int i = 1; i <= fit_control.param_count; ++i)
      if (parameter_table.names(i) == name) return parameter_table.values(i, k);
    ADD_FAILURE() << name << " missing";
    return 0.0f;
  }
};

TEST_F(DoubletPlacementTest, ShiftAndSplittingFromTheMeanAndHalfTheDistance) {
  add({"B1R1"}, 0, empty_request());
  EXPECT_EQ(placement_prompt(), "Click on the 1st line!   Esc - cancel");
  EXPECT_EQ(doublet_placement_click(100, 250, kFrame, 1), kClickIgnored);   // over the table
  EXPECT_EQ(doublet_placement_click(250, 250, kFrame, 1), kClickPlaced);
  EXPECT_EQ(placement_state.clicks_pending, 1);
  EXPECT_EQ(placement_prompt(), "Click on the 2nd line!   Esc - cancel");
  EXPECT_FLOAT_EQ(value("S01D01S"), 0.25f);
  EXPECT_FLOAT_EQ(value("P01D01S"), 0.0f);   // nothing else before the second click
  EXPECT_EQ(doublet_placement_click(350, 150, kFrame, 1), kClickPlaced);
  EXPECT_EQ(placement_state.clicks_pending, 0);
  // One intensity for both lines: the mean depth; every spectrum of the series gets it.
  for (int k = 1; k <= 2; ++k) {
    EXPECT_FLOAT_EQ(value("HI1D01S", k), static_cast<float>((kDepth1 + kDepth2) / 2));
    EXPECT_FLOAT_EQ(value("P01D01S", k), 0.0f);
    EXPECT_FLOAT_EQ(value("P01D01Q", k), 1.0f);
  }
  EXPECT_EQ(model_description.model_code, "000100");
}

TEST_F(DoubletPlacementTest, IndependentLinesAndIntensitiesTakeEachClick) {
  DoubletRequest q = empty_request();
  q.lines = DoubletLines::kAbsolute;
  q.independent_lines = true;
  q.individual_widths = true;
  q.position2 = {true, 3.0f, false, 0, 0};   // typed: the click does not set it
  add({"B1R1"}, 0, q);
  // Clicked right to left: line 1 is the first click whatever its side.
  ASSERT_EQ(doublet_placement_click(350, 150, kFrame, 1), kClickPlaced);
  EXPECT_FLOAT_EQ(value("S02D01N"), 0.4f);
  ASSERT_EQ(doublet_placement_click(250, 250, kFrame, 1), kClickPlaced);
  EXPECT_FLOAT_EQ(value("P01D01N"), 1.0f);
  EXPECT_FLOAT_EQ(value("P02D01N"), 3.0f);
  EXPECT_FLOAT_EQ(value("HI1D01N"), static_cast<float>(kDepth2));
  EXPECT_FLOAT_EQ(value("HI2D01N"), static_cast<float>(kDepth1));
}

TEST_F(DoubletPlacementTest, ARelativeSecondLineIsItsDepthOverTheFirstIntensity) {
  DoubletRequest q = empty_request();
  q.lines = DoubletLines::kRelative;
  add({"B1R1"}, 0, q);
  ASSERT_EQ(doublet_placement_click(250, 250, kFrame, 1), kClickPlaced);
  ASSERT_EQ(doublet_placement_click(350, 150, kFrame, 1), kClickPlaced);
  EXPECT_FLOAT_EQ(value("HI1D01S"), static_cast<float>(kDepth1));
  EXPECT_FLOAT_EQ(value("HP2D01N"), static_cast<float>(kDepth2 / kDepth1));
}

TEST_F(DoubletPlacementTest, ARatioIntensityIsDividedByTheDeterminingIntensity) {
  DoubletRequest q = empty_request();
  q.by_ratio = true;
  add({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}, 1, q);
  parameter_table.values(2, 1) = 0.5f;   // HI1D01T, made determining by the Add
  ASSERT_EQ(parameter_table.names(2), "HI1D01T");
  ASSERT_EQ(doublet_placement_click(250, 250, kFrame, 1), kClickPlaced);
  ASSERT_EQ(doublet_placement_click(350, 150, kFrame, 1), kClickPlaced);
  EXPECT_FLOAT_EQ(value("HR1D02S"), static_cast<float>((kDepth1 + kDepth2) / 2 / 0.5));

  // A determining intensity of 0 refuses the second click and writes nothing.
  add({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}, 1, q);
  parameter_table.values(2, 1) = 0.0f;
  ASSERT_EQ(doublet_placement_click(250, 250, kFrame, 1), kClickPlaced);
  const Snapshot before = snapshot();
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "cannot be taken from this click");
    EXPECT_EQ(doublet_placement_click(350, 150, kFrame, 1), kClickRefused);
  }
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(placement_state.clicks_pending, 1);
}

TEST_F(DoubletPlacementTest, TheEndAfterTheSecondClickSavesTheModelAndPostsZero) {
  TempDir dir;
  add({"B1R1"}, 0, empty_request());
  series_files.task_names(1) = "snp";
  series_files.par_files(1) = dir.file("snp.par");
  series_files.par_folder = dir.path().string();
  state_flags.experiment_only_mode = false;
  ASSERT_EQ(doublet_placement_click(250, 250, kFrame, 1), kClickPlaced);
  ASSERT_EQ(doublet_placement_click(350, 150, kFrame, 1), kClickPlaced);
  ASSERT_EQ(placement_state.clicks_pending, 0);
  end_component_placement(1);
  const std::string par = read_bytes(dir.file("snp.par"));
  EXPECT_EQ(par.substr(0, 6), "000100");
  EXPECT_NE(par.find("P01D01Q"), std::string::npos);
  EXPECT_EQ(par.find("-99999"), std::string::npos);
  EXPECT_TRUE(state_flags.component_mode);
  // The doublets summary that the insertion asked for reopens at the next paint.
  EXPECT_TRUE(state_flags.summary_reopen);
  EXPECT_TRUE(state_flags.reopen_doublets_summary);
  int command = 0;
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 204);
  EXPECT_EQ(doublet_placement_click(350, 150, kFrame, 1), kClickIgnored);   // no click pending
}

}  // namespace
}  // namespace pelmar
