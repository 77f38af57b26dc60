// Stepping through the components: wrap-around with and without the background, the marks kept
// while moving outside component mode, Select twice unmarking, and the isotope's line width.
#include "app/component_navigation.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "model/model_columns.h"
#include "platform/frame.h"
#include "platform/hooks.h"

namespace pelmar {
namespace {

// Each test runs the navigation commands over three singlets of a single spectrum.
class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::reset_hooks();
    reset_command_handlers();
    install_navigation_commands();
    fit_control.spectrum_count = 1;
    component_counts.component_counts(3) = 3;   // three singlets
    total_components = 3;
  }
  void TearDown() override {
    for (int c = 0; platform::take_posted_command(c);) {
    }
    reset_command_handlers();
    platform::reset_hooks();
  }
  // Runs `command` `steps` times and records the current component after each run.
  static std::vector<int> visit(int command, int steps) {
    std::vector<int> v;
    for (int i = 0; i < steps; ++i) {
      run_command(command);
      v.push_back(current_component_state.current_component);
    }
    return v;
  }
};

TEST_F(Navigation, PreviousAndNextWrapAroundTheComponentsOrWithTheBackgroundInComponentMode) {
  // Command 107 makes component 1 current.
  run_command(107);
  EXPECT_EQ(current_component_state.current_component, 1);
  // Command 108 steps backward and wraps from 1 to 3; command 109 then steps forward from 3.
  EXPECT_EQ(visit(108, 4), (std::vector<int>{3, 2, 1, 3}));
  EXPECT_EQ(visit(109, 2), (std::vector<int>{1, 2}));
  state_flags.component_mode = true;
  // In component mode the background, 0, joins the cycle: stepping back from 2 gives 1, 0, 3, 2.
  EXPECT_EQ(visit(108, 4), (std::vector<int>{1, 0, 3, 2}));
  EXPECT_EQ(current_component_state.current_kind, 3);
  // Only the current component carries a mark; the one left behind is cleared to 0.
  EXPECT_EQ(component_selection(2, 1), kSelectedCurrent);
  EXPECT_EQ(component_selection(3, 1), 0);
}

TEST_F(Navigation, MarksStayWhileMovingAndSelectTwiceUnmarks) {
  run_command(107);
  run_command(110);   // mark 1: the partial model is asked for
  int posted = 0;
  ASSERT_TRUE(platform::take_posted_command(posted));
  EXPECT_EQ(posted, 119);
  EXPECT_TRUE(state_flags.partial_model_shown);
  // Moving on keeps the mark on component 1 and makes component 2 current.
  run_command(109);
  EXPECT_EQ(component_selection(1, 1), kSelectedMarked);
  EXPECT_EQ(component_selection(2, 1), kSelectedCurrent);
  run_command(108);
  EXPECT_EQ(component_selection(1, 1), kSelectedCurrentMarked);
  run_command(110);   // unmarked again: no partial model, Save greyed
  EXPECT_FALSE(state_flags.partial_model_shown);
  EXPECT_FALSE(platform::take_posted_command(posted));
  // A nonzero state of item 112 means it is grayed.
  EXPECT_NE(platform::frame_state().menu_state(112), 0);
}

TEST_F(Navigation, TheIsotopeSetsTheOfferedLineWidth) {
  struct Case {
    int command;
    bool calibrated;
    float width;
  };
  // Command 130 sets 57Fe and 131 sets the other isotope; each offers one width uncalibrated and
  // another calibrated, for example 2.94 and 0.1954 for 130.
  for (const Case& c : {Case{131, false, 19.42f}, Case{131, true, 0.6456f}, Case{130, false, 2.94f},
                        Case{130, true, 0.1954f}}) {
    state_flags.velocity_calibrated = c.calibrated;
    run_command(c.command);
    EXPECT_EQ(component_dialog_values.default_line_width, c.width) << c.command << " " << c.calibrated;
    EXPECT_EQ(state_flags.isotope_fe57, c.command == 130);
  }
}

}  // namespace
}  // namespace pelmar
