// The treatment commands as the window runs them: Transform with its follow-up in the window,
// the question before repairing points, Quality, and the calibration after the four marks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "app/treatment_commands.h"
#include "common/fit_control.h"
#include "components/component_records.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/plot_ranges.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/laser_calibration.h"

namespace pelmar {
namespace {

using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;

class TreatmentCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_command_handlers();
    install_treatment_commands();
    platform::reset_hooks();
    platform::hooks().set_menu_enabled = [this](int id, bool on) { menu[id] = on; };
    shell_state.current_spectrum = 1;
  }
  void TearDown() override {
    platform::reset_hooks();
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
  }
  TempDir dir;
  std::map<int, bool> menu;   // the last state set of each menu item
};

TEST_F(TreatmentCommands, TransformShowsTheVelocitySpectrumOrSaysItWasNotDone) {
  std::string data = " 100 foil\r\n 1\r\n";
  for (int j = 1; j <= 100; ++j) data += " " + std::to_string(j) + " " + std::to_string(j) + " 400\r\n";
  write_bytes(dir.file("foil.exp"), data + " 0\r\n");
  write_bytes(dir.file("foil.cal"), "    0.050000 0.000000\r\n     50.0000   0.0000\r\n");
  series_files.task_names(1) = "foil";
  series_files.data_files(1) = dir.file("foil.exp");
  series_files.calibration_file = dir.file("foil.cal");
  state_flags.experiment_only_mode = true;
  component_dialog_values.default_line_width = 2.94f;   // channels
  std::string caption;
  platform::hooks().set_caption = [&](const std::string& c) { caption = c; };
  ASSERT_TRUE(run_command(113));
  EXPECT_EQ(caption, "Task: foilv");
  EXPECT_FALSE(menu.at(113));
  // Channel 1 at -2.45 mm/s, channel 100 at 2.5: the x range from min(0, 2 x1 - x2) to 2 xN - x(N-1).
  EXPECT_FLOAT_EQ(plot_ranges.x_min, -2.5f);
  EXPECT_FLOAT_EQ(plot_ranges.x_max, 2.55f);
  EXPECT_FLOAT_EQ(plot_ranges.y_min, 1.0f);
  EXPECT_EQ(run_state.display_state, kDisplayMain);   // the task's spectrum, not the imported channels
  EXPECT_FLOAT_EQ(component_dialog_values.default_line_width, 2.94f * 0.05f);   // now in mm/s

  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file").expect("Error", "Transformation will not be done!");
  EXPECT_TRUE(run_command(113));   // the calibration file setting is empty now
}

TEST_F(TreatmentCommands, RepairAsksFirstAndQualityShowsItsBox) {
  write_bytes(dir.file("q.exp"), " 100 q\r\n 1\r\n 50 50 7\r\n 0\r\n");
  series_files.data_files(1) = dir.file("q.exp");
  {
    ScriptedBoxes boxes;
    boxes.expect("Question", "Do you want to try repairing the jumped-out point?", platform::kIdNo);
    EXPECT_TRUE(run_command(96));
    EXPECT_EQ(boxes.shown().at(0).default_button, 2);
  }
  {
    ScriptedBoxes boxes;
    boxes.expect("Characteristics", "Statistics: \t");
    EXPECT_TRUE(run_command(86));
    EXPECT_EQ(series_files.watched_data_file.view(), dir.file("q.exp"));   // the editor opens it
  }
  // A data file that cannot be read is named, for Quality as for Reverse.
  series_files.data_files(1) = dir.file("gone.exp");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + dir.file("gone.exp"));
  EXPECT_TRUE(run_command(86));
}

TEST_F(TreatmentCommands, FourMarksLeadToTheCalibrationDialogAndFile) {
  fit_control.point_count = 512;
  for (int j = 1; j <= 512; ++j) {
    spectrum_points.x(1, j) = static_cast<float>(j);
    spectrum_points.measured(1, j) = static_cast<float>(100 + 5 * std::abs(j - 256));
  }
  shell.measuring_time = 1.0;
  const int marks[4] = {40, 200, 300, 480};
  for (int i = 0; i < 4; ++i) shell.marked_ranges(i + 1) = marks[i];
  platform::push_dialog_user("LaserCorrBox", [](platform::Dialog& d) { d.user_click(platform::kIdOk); });
  const std::string cal = dir.file("laser.cal");
  platform::hooks().file_dialog = [&](const platform::FileDialogRequest&) {
    platform::FileDialogResult r;
    r.chosen = true;
    r.paths = {cal};
    return r;
  };
  ScriptedBoxes boxes;
  boxes.expect("Result", "Spectrum middle:\t\t 256.000000");
  EXPECT_EQ(finish_laser_calibration(), 1);
  EXPECT_FLOAT_EQ(plot_ranges.y_max, laser_calibration.y_max);
  EXPECT_FALSE(menu.at(104));
  EXPECT_TRUE(std::filesystem::exists(cal));
}

}  // namespace
}  // namespace pelmar
