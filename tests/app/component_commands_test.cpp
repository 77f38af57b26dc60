// The Add doublet and Add singlet commands as the window runs them: the dialog, then pick mode
// with the prompt of the first click, or the rewrite of the parameter file and Zero when every
// value was typed; Cancel outside the Modify layout leaves component mode.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/command_table.h"
#include "app/component_commands.h"
#include "app/shell_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "components/component_placement.h"
#include "components/component_records.h"
#include "graphs/handle_positions.h"
#include "common/plot_ranges.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/component_dialogs.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace resources;
using platform::Dialog;
using testing_support::read_bytes;
using testing_support::TempDir;

class ComponentCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_command_handlers();
    install_component_commands();
    platform::reset_hooks();
    platform::hooks().set_cursor = [this](int cursor, bool, bool) { last_cursor = cursor; };
    shell_state = ShellState{};
    shell_state.current_spectrum = 1;
    series_files = SeriesFiles{};
    series_files.task_names(1) = "snp";
    series_files.par_files(1) = dir.file("snp.par");
    series_files.par_folder = dir.path().string();
    parameter_table = ParameterTable{};
    parameter_table.names(1) = "B1R1";
    parameter_table.values(1, 1) = 1.0f;
    fit_control = FitControl{};
    fit_control.param_count = 1;
    fit_control.spectrum_count = 1;
    component_counts = ComponentCounts{};
    background_model = BackgroundModel{};
    background_model.background_param_count = 1;
    model_description = ModelDescription{};
    model_description.model_code = "000000";
    state_flags = StateFlags{};
    plot_ranges.x_min = -4.0f;
    plot_ranges.x_max = 4.0f;
    reset_component_records();
  }
  void TearDown() override {
    platform::reset_hooks();
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    platform::clear_dialog_users();
    for (int command = 0; platform::take_posted_command(command);) {
    }
    reset_component_records();
  }
  TempDir dir;
  int last_cursor = -1;
};

TEST_F(ComponentCommands, AddDoubletWithEmptyFieldsStartsPickModeForTwoClicks) {
  platform::push_dialog_user("DUBLBOX", [](Dialog& d) { d.user_click(1); });
  ASSERT_TRUE(run_command(124));
  EXPECT_EQ(placement_state.pending_command, 124);
  EXPECT_EQ(placement_state.clicks_pending, 2);
  EXPECT_EQ(shell_state.prompt_text, "Click on the 1st line!   Esc - cancel");
  EXPECT_EQ(current_component_state.current_kind, 2);
  EXPECT_EQ(run_state.display_state, 5);
  EXPECT_EQ(last_cursor, platform::kCursorPick);
  EXPECT_TRUE(state_flags.component_mode);
  EXPECT_EQ(parameter_table.names(2), "HI1D01S");
  int command = 0;
  EXPECT_FALSE(platform::take_posted_command(command));   // the file waits for the clicks
}

TEST_F(ComponentCommands, AddSingletWithEveryValueTypedSavesAndPostsZero) {
  platform::push_dialog_user("SINGLBOX", [](Dialog& d) {
    d.user_type(kSingletIntensityField, "0.1");
    d.user_type(kSingletPositionField, "0.5");
    d.user_click(1);
  });
  ASSERT_TRUE(run_command(125));
  EXPECT_EQ(placement_state.clicks_pending, 0);
  EXPECT_EQ(read_bytes(dir.file("snp.par")).substr(0, 6), "000001");
  int command = 0;
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 204);
}

TEST_F(ComponentCommands, CancelOutsideTheModifyLayoutLeavesComponentMode) {
  plot_frame.plot_left = 0;
  platform::push_dialog_user("DUBLBOX", [](Dialog& d) { d.user_click(2); });
  ASSERT_TRUE(run_command(124));
  EXPECT_FALSE(state_flags.component_mode);
  EXPECT_FALSE(state_flags.modify_mode);
  EXPECT_EQ(placement_state.clicks_pending, 0);
  EXPECT_EQ(fit_control.param_count, 1);
}

}  // namespace
}  // namespace pelmar
