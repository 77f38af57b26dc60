// Pick mode as the window's mouse handler meets it: the Calibration menu asks for four marks on
// a laser calibration measurement, the clicks in any order become the two windows and the fourth
// runs the calibration; Esc after two marks leaves none.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/command_table.h"
#include "app/graph_mouse.h"
#include "app/pick_mode.h"
#include "app/shell_state.h"
#include "app/treatment_commands.h"
#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "graphs/handle_positions.h"
#include "common/plot_ranges.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/laser_calibration.h"

namespace pelmar {
namespace {

using testing_support::ScriptedBoxes;

// A fringe spectrum of 512 channels shaped as a V with its apex at channel 256, shown so that
// pixel p is channel p.
class PickMode : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::reset_hooks();
    reset_command_handlers();
    install_treatment_commands();
    install_mouse_commands();
    platform::hooks().set_menu_enabled = [this](int id, bool on) { menu[id] = on; };
    shell_state.current_spectrum = 1;
    state_flags.experiment_only_mode = true;
    state_flags.calibration_spectrum = true;
    shell.measuring_time = 1.0;
    fit_control.point_count = 512;
    for (int j = 1; j <= 512; ++j) {
      spectrum_points.x(1, j) = static_cast<float>(j);
      spectrum_points.measured(1, j) = static_cast<float>(100 + 5 * std::abs(j - 256));
    }
    plot_frame.plot_left = 0;
    plot_frame.plot_right = 512;
    plot_frame.map_top = 50;
    plot_frame.map_bottom = 500;
    plot_ranges.x_min = 0.0f;
    plot_ranges.x_max = 512.0f;
  }
  void TearDown() override {
    platform::reset_hooks();
    reset_command_handlers();
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
  }
  static void click(int x) { platform::window_procedure().on_mouse({platform::MouseAction::LeftDown, {x, 200}}); }

  testing_support::TempDir dir;
  std::map<int, bool> menu;
};

TEST_F(PickMode, FourMarksInAnyOrderCalibrateTheSpectrum) {
  platform::WindowProcedure procedure;
  procedure.on_mouse = on_main_window_mouse;
  platform::set_window_procedure(procedure);
  ASSERT_TRUE(run_command(104));
  EXPECT_EQ(placement_state.clicks_pending, 4);
  EXPECT_EQ(shell_state.prompt_text, "Click on the start of the 1st straight part!   Esc - cancel");
  click(0);     // over the table column: no mark
  EXPECT_EQ(placement_state.clicks_pending, 4);
  click(300);
  click(40);
  EXPECT_EQ(shell.marked_ranges(1), 300);
  EXPECT_EQ(shell.marked_ranges(2), 40);
  EXPECT_EQ(shell_state.prompt_text, "Click on the start of the 2nd straight part!   Esc - cancel");
  click(480);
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
  click(200);
  EXPECT_EQ(placement_state.clicks_pending, 0);
  // The windows sorted: 40..200 and 300..480.
  EXPECT_EQ(shell.marked_ranges(1), 40);
  EXPECT_EQ(shell.marked_ranges(4), 480);
  EXPECT_FLOAT_EQ(laser_calibration.calibration_middle, 256.0f);
  EXPECT_FALSE(menu.at(104));
}

TEST_F(PickMode, EscAfterTwoMarksLeavesNoneAndTheSpectrumUnchanged) {
  platform::WindowProcedure procedure;
  procedure.on_mouse = on_main_window_mouse;
  platform::set_window_procedure(procedure);
  int stops = 0;   // STOP's own work, which Esc does only outside pick mode
  set_command_handler(200, [&stops] { ++stops; });
  ASSERT_TRUE(run_command(104));
  click(100);
  click(200);
  ASSERT_TRUE(run_command(200));   // Esc
  EXPECT_EQ(placement_state.clicks_pending, 0);
  EXPECT_EQ(stops, 0);
  ASSERT_TRUE(run_command(200));
  EXPECT_EQ(stops, 1);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(shell.marked_ranges(i), 0);
  EXPECT_FLOAT_EQ(spectrum_points.measured(1, 1), 100.0f + 5.0f * 255.0f);
  click(300);   // no pick mode any more
  EXPECT_EQ(shell.marked_ranges(1), 0);
  EXPECT_FALSE(cancel_pick_mode());

  // Without a calibration measurement the menu says what it needs.
  state_flags.calibration_spectrum = false;
  ScriptedBoxes boxes;
  boxes.expect("Error", "laser calibration measurement");
  ASSERT_TRUE(run_command(104));
  EXPECT_EQ(placement_state.clicks_pending, 0);
}

}  // namespace
}  // namespace pelmar
