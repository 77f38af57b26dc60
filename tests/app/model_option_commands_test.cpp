// The model-option commands as the window runs them on the tin example: a dialog closed with OK
// rewrites the parameter file with its backup and posts Zero, Cancel changes no file, Background
// before a model asks for the clicks, Transmission from the background makes component 1 current,
// and a shift that is not possible posts nothing.
#include "app/model_option_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/graph_mouse.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "driver/run_files.h"
#include "graphs/handle_positions.h"
#include "model/compile_model.h"
#include "model/model_columns.h"
#include "model/parameter_file.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "resources/model_option_dialogs.h"

namespace pelmar {
namespace {

using platform::Dialog;
using testing_support::read_bytes;
using testing_support::write_bytes;


class ModelOptionCommands : public ExampleTask {
 protected:
  void SetUp() override {
    ExampleTask::SetUp();
    open_example_task("tin-oxides", "tin");
    compile_task();
    posted();
  }
  void TearDown() override {
    platform::clear_dialog_users();
    ExampleTask::TearDown();
  }
};

TEST_F(ModelOptionCommands, BackgroundWithAModelRewritesTheFileAndPostsZero) {
  const std::string before = read_bytes(dir.file("tin.par"));
  platform::push_dialog_user("BGBOX", [](Dialog& d) {
    d.user_click(resources::kBackgroundShape1 + 7);
    d.user_click(2);
  });
  ASSERT_TRUE(run_command(121));
  EXPECT_EQ(read_bytes(dir.file("tin.par")), before);   // Cancel
  EXPECT_TRUE(posted().empty());

  platform::push_dialog_user("BGBOX", [](Dialog& d) {
    d.user_click(resources::kBackgroundShape1 + 7);
    d.user_click(1);
  });
  ASSERT_TRUE(run_command(121));
  const std::string after = read_bytes(dir.file("tin.par"));
  EXPECT_NE(after.find("B1R8     =0.9990000"), std::string::npos);
  EXPECT_NE(after.find("B2       = 0.000000"), std::string::npos);
  EXPECT_EQ(read_bytes(dir.file("tin.bak")), before);
  EXPECT_EQ(posted(), (std::vector<int>{204}));
}

TEST_F(ModelOptionCommands, BackgroundBeforeAModelAsksForTwoClicksForTwoLevels) {
  state_flags.experiment_only_mode = true;
  platform::push_dialog_user("BGBOX", [](Dialog& d) {
    d.user_click(resources::kBackgroundShape1 + 2);
    d.user_click(1);
  });
  ASSERT_TRUE(run_command(121));
  EXPECT_EQ(placement_state.clicks_pending, 2);
  EXPECT_EQ(shell_state.prompt_text, "Click on the left half!   Esc - cancel");
  EXPECT_TRUE(posted().empty());
}

// Before a model exists: the background dialog's shape, then clicks on the plotted spectrum.  The
// graph maps the counts 0.5 .. 1.5 onto the rows 550 .. 50, so row 300 is the level 1.0 and row
// 150 the level 1.3; columns right of 100 are the graph.
class BackgroundPlacement : public ModelOptionCommands {
 protected:
  void SetUp() override {
    ModelOptionCommands::SetUp();
    std::filesystem::remove(dir.file("tin.par"));
    state_flags.experiment_only_mode = true;
    platform::WindowProcedure procedure;
    procedure.on_mouse = on_main_window_mouse;
    platform::set_window_procedure(procedure);
  }
  void start(int shape) {
    // The Modify layout that the command builds puts the scale back to the whole frame.
    plot_frame.plot_left = 100;
    plot_frame.plot_right = 612;
    plot_frame.frame_top = 50;
    plot_frame.frame_bottom = 555;
    plot_ranges.x_min = -10.0f;
    plot_ranges.x_max = 10.0f;
    plot_ranges.y_min = 0.5f;
    plot_ranges.y_max = 1.5f;
    platform::push_dialog_user("BGBOX", [shape](Dialog& d) {
      d.user_click(resources::kBackgroundShape1 + shape - 1);
      d.user_click(1);
    });
    ASSERT_TRUE(run_command(121));
  }
  static void click(int x, int y) { platform::window_procedure().on_mouse({platform::MouseAction::LeftDown, {x, y}}); }
};

TEST_F(BackgroundPlacement, TheClickedLevelsBecomeTheFreeBackgroundOfANewParameterFile) {
  const std::string title = "SnO2 + SnO mixture, 295 K, 119Sn, velocity scale (synthetic)";
  const struct {
    int shape;
    std::vector<int> rows;   // the clicks, left half first
    std::string parameters;  // the records the parameter file then holds
  } cases[] = {
      {1, {300}, "B1R1     = 1.000000     + 1.000000         \r\n"},
      {3, {300, 150},
       "B1R3     = 1.000000     + 1.000000     ,   \r\n"
       "B2       = 1.300000     + 1.000000         \r\n"},
      {6, {300, 150},
       "B1R6     = 1.000000     + 1.000000     ,   \r\n"
       "B2       = 0.000000     + 1.000000     ,   \r\n"
       "B3       = 1.300000     + 1.000000     ,   \r\n"
       "B4       = 0.000000     + 1.000000         \r\n"},
      {7, {150},
       "B1R7     = 1.300000     + 1.000000     ,   \r\n"
       "B2       = 0.000000     + 1.000000     ,   \r\n"
       "B3       = 0.000000     + 1.000000     ,   \r\n"
       "B4       = 0.000000     + 1.000000         \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    std::filesystem::remove(dir.file("tin.par"));
    state_flags.experiment_only_mode = true;
    // What the slots held before (the old model's values and fixed flags) is not kept.
    for (int j = 1; j <= 4; ++j) {
      parameter_table.values(j, 1) = 7.0f;
      parameter_table.errors(j, 1) = 0.0f;
    }
    start(c.shape);
    ASSERT_EQ(placement_state.clicks_pending, static_cast<int>(c.rows.size()));
    click(50, 300);   // over the parameter column: no pick
    EXPECT_EQ(placement_state.clicks_pending, static_cast<int>(c.rows.size()));
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      if (i == 1) {
        EXPECT_EQ(shell_state.prompt_text, "Click on the right half!   Esc - cancel");
      }
      EXPECT_FALSE(std::filesystem::exists(dir.file("tin.par")));
      click(200 + 300 * static_cast<int>(i), c.rows[i]);
    }
    EXPECT_EQ(placement_state.clicks_pending, 0);
    EXPECT_EQ(read_bytes(dir.file("tin.par")), "000000              \r\n" + title + "\r\n" + c.parameters + "@\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("tin.bak")));   // nothing to keep
    EXPECT_FALSE(state_flags.experiment_only_mode);
    EXPECT_TRUE(state_flags.component_mode);
    EXPECT_EQ(posted(), (std::vector<int>{204}));

    // The file is the background-only model the compiler expects of that shape.
    int errors = 0, warnings = 0, comments = 0;
    EXPECT_EQ(compile_model(1, errors, warnings, comments, 0, tool_settings.accuracy_q, tool_settings.accuracy_alpha), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(background_model.background_shape, c.shape);
    EXPECT_EQ(total_components, 0);
  }
}

TEST_F(BackgroundPlacement, EscAfterTheLeftHalfWritesNothing) {
  start(3);
  EXPECT_EQ(shell_state.prompt_text, "Click on the left half!   Esc - cancel");
  click(200, 300);
  ASSERT_EQ(placement_state.clicks_pending, 1);
  ASSERT_TRUE(run_command(200));
  EXPECT_EQ(placement_state.clicks_pending, 0);
  click(500, 150);   // no pick mode any more
  EXPECT_FALSE(std::filesystem::exists(dir.file("tin.par")));
  EXPECT_TRUE(state_flags.experiment_only_mode);
  EXPECT_TRUE(posted().empty());
}

TEST_F(ModelOptionCommands, TransmissionFromTheBackgroundMakesTheFirstComponentCurrent) {
  current_component_state.current_component = 0;
  current_component_state.current_kind = -1;
  platform::push_dialog_user("TRBOX", [](Dialog& d) {
    d.user_click(resources::kTransmissionYes);
    d.user_click(1);
  });
  ASSERT_TRUE(run_command(122));
  EXPECT_EQ(read_bytes(dir.file("tin.par")).substr(6, 3), "&TR");
  EXPECT_TRUE(state_flags.component_mode);
  EXPECT_EQ(current_component_state.current_component, 1);
  EXPECT_EQ(current_component_state.current_kind, 2);   // the doublet: there is no sextet
  EXPECT_EQ(posted(), (std::vector<int>{204}));
}

TEST_F(ModelOptionCommands, AShiftThatIsNotPossiblePostsNothing) {
  const std::string before = read_bytes(dir.file("tin.par"));
  current_component_state.current_component = 2;   // the only singlet
  current_component_state.current_kind = 3;
  for (int command : {128, 129}) {
    ASSERT_TRUE(run_command(command));
    EXPECT_TRUE(posted().empty()) << command;
  }
  EXPECT_EQ(read_bytes(dir.file("tin.par")), before);
}

}  // namespace
}  // namespace pelmar
