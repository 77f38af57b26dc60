// The window fits: after the start the message loop steps a requested run through the fit-run
// driver, one approximation per idle pass, and the user's STOP ends it through finish_fit_run.
#include <gtest/gtest.h>

#include <string>

#include "app/app_fixture.h"
#include "app/exit_sequence.h"
#include "app/message_loop.h"
#include "app/modify_command.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "model/compile_model.h"
#include "platform/headless_window.h"
#include "support/examples.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::write_bytes;

class WindowFit : public AppStart {
 protected:
  // The doublet example as member 1, compiled as the Fitting command compiles it.
  void set_up_task() {
    ASSERT_EQ(start_up({}), 1);
    const std::string examples = testing_support::example("");
    write_bytes(dir.file("snp-doublet.exp"), read_bytes(examples + "snp-doublet.exp"));
    write_bytes(dir.file("snp-doublet.par"), read_bytes(examples + "snp-doublet.par"));
    series_files.task_names(1) = "snp-doublet";
    series_files.data_files(1) = dir.file("snp-doublet.exp");
    series_files.par_files(1) = dir.file("snp-doublet.par");
    series_files.data_folder = dir.path().string() + "/";
    series_files.par_folder = dir.path().string() + "/";
    const std::string standard_matrix = std::string(PELMAR_FIXTURES) + "/../../resources/stdmx.qx";
    series_files.model_spec_path_settings = standard_matrix;
    state_flags.experiment_only_mode = false;
    run_state.run_counter = 1;
    int errors = 0, warnings = 0, comments = 0;
    compile_model(1, errors, warnings, comments, 99, tool_settings.accuracy_q, tool_settings.accuracy_alpha);
    ASSERT_EQ(errors, 0);
  }
};

TEST_F(WindowFit, TheLoopRunsTheFitOneApproximationPerIdlePass) {
  set_up_task();
  run_state.fit_run_state = 1;
  EXPECT_TRUE(idle_pass());   // begin_fit_run
  EXPECT_EQ(run_state.fit_run_state, 2);
  EXPECT_EQ(parameter_table.approximation(1), 0);
  EXPECT_TRUE(idle_pass());   // the first approximation
  EXPECT_EQ(parameter_table.approximation(1), 1);
  int passes = 1;
  while (idle_pass() && passes < 100) ++passes;
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest);
  // The window painted the stop reason into its status strip and went back to the main view.
  EXPECT_EQ(run_state.display_state, kDisplayMain);
  EXPECT_FALSE(platform::headless_surface().texts_containing("Stopped due to test of parameter").empty());
  EXPECT_NE(read_bytes(dir.file("snp-doublet.pr")).find(" STOPPED DUE TO "), std::string::npos);
}

TEST_F(WindowFit, StopBetweenTwoPassesEndsTheRunThroughFinishFitRun) {
  set_up_task();
  run_state.fit_run_state = 1;
  idle_pass();
  idle_pass();
  fit_control.stop_code = kStopOperator;   // the STOP button
  EXPECT_FALSE(idle_pass());
  EXPECT_EQ(run_state.fit_run_state, 0);
  const std::string par = read_bytes(dir.file("snp-doublet.par"));
  EXPECT_EQ(par.substr(0, 26), "000100                1  2");
}

// Closing the window while a fit runs stops the run as STOP does: the parameter file keeps the
// fit sequence, and the protocol and the results table are finished (none is left cut or empty).
TEST_F(WindowFit, ClosingTheWindowDuringAFitStopsItAsStopDoesAndFinishesItsFiles) {
  set_up_task();
  write_bytes(dir.file("snp-doublet.gr"), "results of the last fit\r\n");
  run_state.fit_run_state = 1;
  idle_pass();
  idle_pass();
  ASSERT_EQ(run_state.fit_run_state, 2);
  run_exit_sequence();
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_EQ(fit_control.stop_code, kStopOperator);
  EXPECT_EQ(read_bytes(dir.file("snp-doublet.par")).substr(0, 26), "000100                1  2");
  const std::string results = read_bytes(dir.file("snp-doublet.gr"));
  EXPECT_GT(results.size(), 100u);
  EXPECT_EQ(results.find("results of the last fit"), std::string::npos);
  const std::string protocol = read_bytes(dir.file("snp-doublet.pr"));
  EXPECT_NE(protocol.find(" APPROXIMATION:   1"), std::string::npos);
  EXPECT_TRUE(protocol.ends_with("\r\n"));
}

// Commands that only compile (Modify after a fit) write their listing to ".pr1": the protocol of
// the fit, with its statistics, stays.
TEST_F(WindowFit, ModifyAfterAFitKeepsTheProtocolOfTheFit) {
  set_up_task();
  run_state.fit_run_state = 1;
  int passes = 0;
  while (idle_pass() && passes < 100) ++passes;
  const std::string protocol = read_bytes(dir.file("snp-doublet.pr"));
  ASSERT_NE(protocol.find(" STOPPED DUE TO "), std::string::npos);
  state_flags.component_mode = false;
  modify_command();
  EXPECT_EQ(read_bytes(dir.file("snp-doublet.pr")), protocol);
  EXPECT_NE(read_bytes(dir.file("snp-doublet.pr1")).find("INPUT DATA VERIFICATION"), std::string::npos);
}

}  // namespace
}  // namespace pelmar
