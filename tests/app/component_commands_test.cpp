// The component commands as the window runs them through its command table: Add sextet, Add
// doublet and Add singlet (the dialog, then pick mode with the prompt of the first click, or the
// rewrite of the parameter file and Zero when every value was typed; Cancel outside the Modify
// layout leaves component mode), Change (the edit dialog of the current component's kind) and
// the sextets' summary table.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/command_table.h"
#include "app/component_commands.h"
#include "app/shell_state.h"
#include "app/summary_commands.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_reset.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "components/component_placement.h"
#include "components/component_records.h"
#include "graphs/handle_positions.h"
#include "common/plot_ranges.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/component_dialogs.h"
#include "summary/summary_tables.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace resources;
using platform::Dialog;
using testing_support::read_bytes;
using testing_support::TempDir;

class ComponentCommands : public ::testing::Test {
 protected:
  // Each case of a table calls SetUp again: it starts from the start state of the records.
  void SetUp() override {
    reset_shared_records();
    reset_command_handlers();
    install_component_commands();
    install_summary_commands();
    platform::reset_hooks();
    platform::hooks().set_cursor = [this](int cursor, bool, bool) { last_cursor = cursor; };
    shell_state.current_spectrum = 1;
    series_files.task_names(1) = "snp";
    series_files.par_files(1) = dir.file("snp.par");
    series_files.par_folder = dir.path().string();
    parameter_table.names(1) = "B1R1";
    parameter_table.values(1, 1) = 1.0f;
    fit_control.param_count = 1;
    fit_control.spectrum_count = 1;
    background_model.background_param_count = 1;
    model_description.model_code = "000000";
    plot_ranges.x_min = -4.0f;
    plot_ranges.x_max = 4.0f;
  }
  void TearDown() override {
    platform::reset_hooks();
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    platform::clear_dialog_users();
    for (int command = 0; platform::take_posted_command(command);) {
    }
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

TEST_F(ComponentCommands, AddSextetWithEmptyFieldsStartsPickModeForThreeClicks) {
  platform::push_dialog_user("SEXTBOX", [](Dialog& d) { d.user_click(1); });
  ASSERT_TRUE(run_command(123));
  EXPECT_EQ(placement_state.pending_command, 123);
  EXPECT_EQ(placement_state.clicks_pending, 3);
  EXPECT_EQ(shell_state.prompt_text, "Click on one outer line!   Esc - cancel");
  EXPECT_EQ(current_component_state.current_kind, 1);
  EXPECT_EQ(run_state.display_state, 5);
  EXPECT_EQ(last_cursor, platform::kCursorPick);
  EXPECT_TRUE(state_flags.component_mode);
  EXPECT_EQ(parameter_table.names(2), "HI1S01I");
  int command = 0;
  EXPECT_FALSE(platform::take_posted_command(command));   // the file waits for the clicks
}

// A component of each kind added with every value typed, then changed by command 111: the edit
// dialog of its kind opens on it, and OK writes the new intensity, saves and posts Zero.
TEST_F(ComponentCommands, ChangeEditsTheCurrentComponentInTheDialogOfItsKind) {
  struct Case {
    int add;
    int kind;
    const char* box;
    std::vector<std::pair<int, const char*>> fields;   // what the Add dialog is typed
    int intensity_field;
    const char* code;   // the model code after the Add
  };
  const Case cases[] = {
      {123, kKindSextet, "SEXTBOX",
       {{kSextetIntensityField, "0.2"}, {kSextetShiftField, "0"}, {kSextetSplittingField, "3.9"},
        {kSextetQuadrupoleField, "0"}, {kSextetWidthField, "0.3"}},
       kSextetIntensityField, "010000"},
      {124, kKindDoublet, "DUBLBOX",
       {{kDoubletIntensityField, "0.5"}, {kDoubletPositionField, "0.3"}, {kDoubletPosition2Field, "1.2"},
        {kDoubletWidthField, "0.25"}},
       kDoubletIntensityField, "000100"},
      {125, kKindSinglet, "SINGLBOX", {{kSingletIntensityField, "0.1"}, {kSingletPositionField, "0.5"}}, kSingletIntensityField,
       "000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    SetUp();
    platform::push_dialog_user(c.box, [&c](Dialog& d) {
      for (const auto& [id, text] : c.fields) d.user_type(id, text);
      d.user_click(1);
    });
    ASSERT_TRUE(run_command(c.add));
    ASSERT_EQ(placement_state.clicks_pending, 0);
    EXPECT_EQ(read_bytes(dir.file("snp.par")).substr(0, 6), c.code);
    for (int command = 0; platform::take_posted_command(command);) {
    }
    current_component_state.current_component = 1;
    std::string shown;
    platform::push_dialog_user(c.box, [&c, &shown](Dialog& d) {
      shown = d.find(c.intensity_field)->text;
      d.user_type(c.intensity_field, "0.75");
      d.user_click(1);
    });
    ASSERT_TRUE(run_command(111));
    EXPECT_EQ(current_component_state.current_kind, c.kind);
    EXPECT_EQ(std::stof(shown), std::stof(c.fields.front().second));   // the dialog showed the component
    EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 0.75f);
    int command = 0;
    ASSERT_TRUE(platform::take_posted_command(command));
    EXPECT_EQ(command, 204);
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
  }
}

TEST_F(ComponentCommands, SextetSummaryOpensTheSextetsTableOnTheCurrentSpectrum) {
  platform::push_dialog_user("SEXTBOX", [](Dialog& d) {
    d.user_type(kSextetIntensityField, "0.2");
    d.user_type(kSextetShiftField, "0");
    d.user_type(kSextetSplittingField, "3.9");
    d.user_type(kSextetQuadrupoleField, "0");
    d.user_type(kSextetWidthField, "0.3");
    d.user_click(1);
  });
  ASSERT_TRUE(run_command(123));
  ASSERT_EQ(placement_state.clicks_pending, 0);
  for (int command = 0; platform::take_posted_command(command);) {
  }
  std::string caption;
  platform::push_dialog_user(kSextetSummaryName, [&caption](Dialog& d) {
    caption = d.caption();
    d.user_click(2);
  });
  ASSERT_TRUE(run_command(93));
  EXPECT_EQ(caption.rfind("Sextets summary: ", 0), 0u) << caption;
  for (int command = 0; platform::take_posted_command(command);)
    EXPECT_NE(command, 204) << "nothing applied, nothing to recompile";
}

}  // namespace
}  // namespace pelmar
