// Compute from the window: Fitting compiles the task and asks the loop for the run, diagnostics
// go through the Attention dialog or the "Attention!" question, Zero evaluates once and keeps the
// approximation limit, STOP asks a running fit to stop once.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/compute_commands.h"
#include "app/message_loop.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "platform/window.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;


// The doublet example with its parameter file changed by `edit`, as the Settings dialog leaves it.
class Compute : public ExampleTask {
 protected:
  // The extra records go just before the last '@' of the example parameter file, so the file's
  // closing part stays last.
  void set_up_task(const std::string& extra_records = "") {
    std::string par = read_bytes(kExamples + "snp-doublet.par");
    if (!extra_records.empty()) {
      const std::size_t end = par.rfind('@');
      par = par.substr(0, end) + extra_records + par.substr(end);
    }
    open_example_task("snp-doublet", "snp", par);
    run_state.run_counter = 1;
    run_state.display_state = kDisplayMain;
    answer = platform::kIdNo;
    // Message boxes are recorded in `boxes` so a test can check that none, or which one, appeared.
    record_message_boxes();
    // The buttons start enabled, since Enter (201) does nothing while its button is disabled.
    for (int id : {200, 201, 204}) platform::hooks().set_button_enabled(id, true);
  }

  // Runs idle passes until idle_pass reports nothing left, capped at 200 so a fit that never ends
  // cannot hang the test.
  int run_to_end() {
    int passes = 0;
    while (idle_pass() && passes < 200) ++passes;
    return passes;
  }
};

// Each count takes two columns: 3 becomes " 3", and 100 does not fit, so it shows as "**".
TEST(ComputeMessage, CountsTakeTwoColumnsAndOverflowToAsterisks) {
  EXPECT_EQ(compile_counts_message(3, 100, 7),
            "Input data verification and matrix file generation finished as follows:\n"
            "\terrors:         \t 3\n\twarnings:   \t**\n\tcomments:\t 7\n\nComputation ");
}

TEST_F(Compute, ACleanModelCompilesSilentlyAndTheLoopFitsIt) {
  set_up_task();
  shell_state.force_recompile = true;
  // Compiling clears the force flag, and a clean compile shows no box at all.
  ASSERT_TRUE(run_command(99));
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(shell_state.force_recompile);
  EXPECT_EQ(run_state.fit_run_state, 1);
  // While the fit runs, STOP (200) is on and Enter (201) is off.
  EXPECT_TRUE(platform::frame_state().button_enabled(200));
  EXPECT_FALSE(platform::frame_state().button_enabled(201));
  run_to_end();
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest);
  EXPECT_GT(parameter_table.approximation(1), 1);
}

TEST_F(Compute, WarningsOfferStartShowAndCancelOutsideComponentMode) {
  struct Case {
    int button;
    int run_state;
  };
  // Button 1 starts the fit (state 1); button 2 cancels and leaves the idle -1.
  for (const Case c : {Case{1, 1}, Case{2, -1}}) {
    // The OPTION record yields exactly one warning, as compile_counts_message(0, 1, 0) shows.
    set_up_task(", *OPTION = 'ABCDEFGHIJKL'\n");
    std::string shown;
    platform::push_dialog_user("TestBox", [&shown, c](platform::Dialog& d) {
      shown = d.item_text(kTestBoxText);
      d.user_click(c.button);
    });
    run_state.fit_run_state = -1;
    run_command(99);
    for (const auto& b : boxes) ADD_FAILURE() << b.text;
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    EXPECT_EQ(shown, compile_counts_message(0, 1, 0) +
                         " can be started.\n\nStart immediately or show log-file snp.pr1?");
    EXPECT_EQ(run_state.fit_run_state, c.run_state) << c.button;
  }
  // In component mode the computation starts without the dialog.
  set_up_task(", *OPTION = 'ABCDEFGHIJKL'\n");
  state_flags.component_mode = true;
  run_state.fit_run_state = -1;
  run_command(99);
  EXPECT_EQ(run_state.fit_run_state, 1);
  EXPECT_TRUE(shell_state.force_recompile);   // diagnostics keep the next Compute compiling
}

TEST_F(Compute, ErrorsStopWithTheQuestionNamingTheListingWritten) {
  // The unknown name produces a compile error, so the run is not started.
  set_up_task(", NOSUCH01 = 1 + 1\n");
  run_command(99);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Attention!");
  EXPECT_NE(boxes[0].text.find(" will not be started.\n\nShow log-file snp.pr?"), std::string::npos)
      << boxes[0].text;
  EXPECT_EQ(run_state.fit_run_state, -1);
  EXPECT_EQ(run_state.display_state, kDisplayStart);
}

TEST_F(Compute, ZeroEvaluatesOnceAndKeepsTheApproximationLimit) {
  set_up_task();
  model_description.approximations_limit = 40;
  // Zero posts command 99 and sets the limit to 0 for the single evaluation; once the run ends,
  // the limit is back at 40.
  run_command(204);
  int command = 0;
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 99);
  EXPECT_EQ(model_description.approximations_limit, 0);
  run_command(99);
  EXPECT_TRUE(shell_state.pr1_protocol);
  run_to_end();
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
  EXPECT_EQ(parameter_table.approximation(1), 0);
  EXPECT_EQ(model_description.approximations_limit, 40);
  // Zero with the limit 0 leaves the limit put aside before.
  model_description.approximations_limit = 0;
  // The value 40 was put aside before; a Zero over a limit of 0 must not replace it with 0.
  shell.saved_approximations_limit = 40;
  run_command(204);
  EXPECT_EQ(shell.saved_approximations_limit, 40);
}

TEST_F(Compute, StopSetsTheOperatorCodeOnceAndOnlyOverNoOtherCode) {
  set_up_task();
  run_command(99);
  idle_pass();
  idle_pass();
  // The test requires state 2 after two idle passes before pressing STOP.
  ASSERT_EQ(run_state.fit_run_state, 2);
  run_command(200);
  EXPECT_EQ(fit_control.stop_code, kStopOperator);
  EXPECT_FALSE(platform::frame_state().button_enabled(200));
  EXPECT_TRUE(platform::frame_state().button_enabled(201));
  fit_control.stop_code = kStopRTest;
  run_command(200);   // the button is disabled now: nothing
  EXPECT_EQ(fit_control.stop_code, kStopRTest);
  // The operator code is put back so the run ends through the STOP path.
  fit_control.stop_code = kStopOperator;
  run_to_end();
  EXPECT_EQ(run_state.fit_run_state, 0);
  // Over a stop code already set, STOP leaves it.
  platform::hooks().set_button_enabled(200, true);
  // A time-limit code already set must survive a STOP press.
  fit_control.stop_code = kStopTimeLimit;
  run_command(200);
  EXPECT_EQ(fit_control.stop_code, kStopTimeLimit);
}

TEST_F(Compute, EnterDoesNothingWhileTheFittingButtonIsDisabled) {
  set_up_task();
  const std::string protocol = file(".pr");
  // The old listing is removed, so its absence afterwards shows that this call wrote none.
  std::remove(protocol.c_str());
  platform::hooks().set_button_enabled(201, false);
  shell_state.force_recompile = true;
  const int idle = run_state.fit_run_state;
  run_command(201);
  EXPECT_EQ(run_state.fit_run_state, idle);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(std::ifstream(protocol).good()) << "no listing is written";
  // Enabled, the same key starts the fit.
  platform::hooks().set_button_enabled(201, true);
  run_command(201);
  EXPECT_EQ(run_state.fit_run_state, 1);
  run_to_end();
  EXPECT_EQ(run_state.fit_run_state, 0);
}

}  // namespace
}  // namespace pelmar
