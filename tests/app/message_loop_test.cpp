// The message loop with a fake fit: one approximation per idle pass, STOP between passes, the
// zero-approximation run, no step while a modal dialog is open, and the editor watch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/message_loop.h"
#include "app/start_up.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/undo_store.h"
#include "platform/dialog.h"
#include "platform/file_times.h"
#include "platform/frame.h"
#include "platform/window.h"

namespace pelmar {
namespace {

// A fit engine that counts its calls; its stop code is set by the test or by itself.
struct FakeFit {
  // One counter per driver hook, checked against the pass counts.
  int begins = 0, advances = 0, finishes = 0;
  // The code the loop reads through stop_code; 0 lets the run go on.
  int stop = 0;
  int stop_after = -1;   // approximations after which a stop test ends the run (code 1)
  // Every hook call in order, so tests can check the sequence.
  std::vector<std::string> calls;

  // Replaces the hooks of the shared fit_run_link with lambdas that capture this, so the FakeFit
  // must outlive every pass that can call them.
  void install() {
    FitRunLink& link = fit_run_link();
    link.begin_fit_run = [this] { ++begins; calls.push_back("begin"); };
    link.advance_fit_run = [this] {
      ++advances;
      calls.push_back("advance");
      if (advances == stop_after) stop = 1;
    };
    link.finish_fit_run = [this] { ++finishes; calls.push_back("finish"); };
    link.stop_code = [this] { return stop; };
    // Each summary hook records the spectrum number it is given.
    link.show_singlet_summary_editor = [this](int k) { calls.push_back("singlets " + std::to_string(k)); };
    link.show_doublet_summary_editor = [this](int k) { calls.push_back("doublets " + std::to_string(k)); };
    link.show_sextet_summary_editor = [this](int k) { calls.push_back("sextets " + std::to_string(k)); };
  }
};

class MessageLoop : public AppStart {
 protected:
  FakeFit fit;
  void SetUp() override {
    AppStart::SetUp();
    // Start-up runs before the fake is installed, so nothing start-up does can overwrite the fake
    // hooks.
    ASSERT_EQ(start_up({}), 1);
    fit.install();
  }
};

TEST_F(MessageLoop, OneApproximationPerIdlePassAndStopFinishesTheRun) {
  // State 1 requests a run; the first pass calls begin, moves to state 2, sets the program cursor
  // and returns true while work remains.
  run_state.fit_run_state = 1;
  EXPECT_TRUE(idle_pass());
  EXPECT_EQ(fit.begins, 1);
  EXPECT_EQ(run_state.fit_run_state, 2);
  EXPECT_EQ(ui_handles.current_cursor, platform::kCursorProgram);
  for (int pass = 1; pass <= 3; ++pass) {
    // Each later pass makes exactly one advance.
    EXPECT_TRUE(idle_pass());
    EXPECT_EQ(fit.advances, pass);
  }
  fit.stop = kStopOperator;   // STOP between two passes
  // With a stop code set, the pass calls finish instead of advance, drops to state 0 and returns
  // false.
  EXPECT_FALSE(idle_pass());
  EXPECT_EQ(fit.finishes, 1);
  EXPECT_EQ(fit.advances, 3);
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_FALSE(idle_pass());
  // Five calls: one begin, three advances and one finish.
  EXPECT_EQ(fit.calls.size(), 5u);   // nothing more once the run is over
}

TEST_F(MessageLoop, ARunEndedByItsStopTestsNeedsNoFinish) {
  fit.stop_after = 2;
  run_state.fit_run_state = 1;
  idle_pass();
  idle_pass();
  idle_pass();
  EXPECT_EQ(run_state.fit_run_state, 2);
  // The second advance set stop 1 itself: pass 1 began, passes 2 and 3 advanced, and this fourth
  // pass ends the run without calling finish.
  EXPECT_FALSE(idle_pass());
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_EQ(fit.advances, 2);
  EXPECT_EQ(fit.finishes, 0);
}

TEST_F(MessageLoop, AZeroApproximationRunEndsInsideItsStart) {
  FitRunLink& link = fit_run_link();
  // Begin sets stop code 10 before any advance, so the very first pass ends the run and a further
  // pass makes no advance.
  link.begin_fit_run = [this] {
    ++fit.begins;
    fit.stop = 10;
  };
  run_state.fit_run_state = 1;
  EXPECT_FALSE(idle_pass());
  EXPECT_EQ(run_state.fit_run_state, 0);
  idle_pass();
  EXPECT_EQ(fit.advances, 0);
}

TEST_F(MessageLoop, SummaryTablesAskedForOpenAfterTheStartInTheirOrder) {
  shell_state.show_sextets_summary = true;
  shell_state.show_singlets_summary = true;
  shell_state.current_spectrum = 3;
  run_state.fit_run_state = 1;
  idle_pass();
  idle_pass();
  // The summary editors open right after begin, singlets before sextets although the sextets flag
  // was set first, each with the current spectrum 3; no doublets call appears.
  EXPECT_EQ(fit.calls, (std::vector<std::string>{"begin", "singlets 3", "sextets 3", "advance"}));
}

TEST_F(MessageLoop, NoStepWhileAModalDialogIsOpen) {
  run_state.fit_run_state = 2;
  platform::DialogTemplate t;
  t.name = "AnyBox";
  t.controls = {{1, platform::ControlKind::PushButton, "OK", 0, 0, 10, 10, 0}};
  // State 2 is a running fit; both passes called inside run_dialog must make no advance while the
  // modal dialog is open.
  platform::push_dialog_user("AnyBox", [](platform::Dialog& d) {
    idle_pass();   // an idle pass reached from inside the dialog's own loop
    idle_pass();
    d.user_click(1);
  });
  platform::DialogProc proc;
  // Any button ends the dialog with its own id, so clicking 1 makes run_dialog return 1.
  proc.on_command = [](platform::Dialog& d, int id, int) { d.end_dialog(id); };
  EXPECT_EQ(platform::run_dialog(t, proc), 1);
  EXPECT_EQ(fit.advances, 0);
  idle_pass();
  // The first pass after the dialog closes makes the step that was held back.
  EXPECT_EQ(fit.advances, 1);
}

TEST_F(MessageLoop, TheLoopHandlesPostedCommandsBeforeEachStepAndWaitsOnlyWhenIdle) {
  // STOP arrives as a posted command after the second approximation.
  std::vector<std::string> order;
  set_command_handler(200, [this, &order] {
    order.push_back("stop");
    if (fit.stop == 0) fit.stop = kStopOperator;
  });
  fit_run_link().advance_fit_run = [this, &order] {
    ++fit.advances;
    order.push_back("advance");
    // Command 200 is posted after the second advance; the loop handles it before a third advance,
    // so its stop code turns the next step into finish.
    if (fit.advances == 2) platform::post_command(200);
  };
  int waits = 0;
  // Each wait requests quit with code 0, so the loop returns 0 at its first wait.
  platform::hooks().wait_message = [&waits] {
    ++waits;
    platform::request_quit(0);
  };
  run_state.fit_run_state = 1;
  EXPECT_EQ(run_message_loop(), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"advance", "advance", "stop"}));
  EXPECT_EQ(fit.finishes, 1);
  EXPECT_EQ(waits, 1);   // only once the run had ended
}

TEST_F(MessageLoop, WithoutAFitRunDriverARequestedRunEndsAtItsStart) {
  // With the driver hooks reset, a requested run ends in its first pass, and the stop code in
  // fit_control becomes kStopMethodFailure.
  reset_fit_run_link();
  fit_control.stop_code = 0;
  run_state.fit_run_state = 1;
  EXPECT_FALSE(idle_pass());
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_EQ(fit_control.stop_code, kStopMethodFailure);
}

TEST_F(MessageLoop, QuitEndsTheLoopWithItsCode) {
  // The handler posts quit code 7 through the hook, and the loop returns that code.
  set_command_handler(302, [] { platform::hooks().post_quit(7); });
  platform::post_command(302);
  EXPECT_EQ(run_message_loop(), 7);
}

TEST_F(MessageLoop, AFaultInAFitStepShowsTheMessageAndEndsTheProgram) {
  // The threadsafe style runs the death test in a fresh copy of the test binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fit_run_link().advance_fit_run = [] {
    // The volatile zero keeps the division from being folded at compile time; the test expects it
    // to trap in the step and end the program with code 3 and the message.
    volatile double zero = 0.0;
    volatile double x = 1.0 / zero;
    (void)x;
  };
  run_state.fit_run_state = 2;
  EXPECT_EXIT(idle_pass(), ::testing::ExitedWithCode(3),
              "In the program following floating point exception occures:\n \"zero divide\"");
}

// --- The editor watch ---

class EditorWatch : public MessageLoop {
 protected:
  std::string data_file, par_file;
  // Fed to the process_exit_code hook; kStillActive means the editor has not ended, and code_known
  // false makes the read fail.
  int exit_code = platform::kStillActive;
  bool code_known = true;
  void SetUp() override {
    MessageLoop::SetUp();
    data_file = dir.file("sample.exp");
    par_file = dir.file("sample.par");
    testing_support::write_bytes(data_file, "data");
    testing_support::write_bytes(par_file, "par");
    // The watched data file and member 1's parameter file are the files whose write times decide
    // what happens once the editor ends.
    series_files.watched_data_file = data_file;
    series_files.par_files(1) = par_file;
    platform::hooks().process_exit_code = [this](int, int& code) {
      code = exit_code;
      return code_known;
    };
    shell_state.editor_watch = true;
    // An editor process number together with the watch flag makes each idle pass poll its exit
    // code.
    ui_handles.editor_process = 5;
  }
  // Drains the posted-command queue, so each call returns only what was posted since the last.
  std::vector<int> posted() {
    std::vector<int> out;
    int c = 0;
    while (platform::take_posted_command(c)) out.push_back(c);
    return out;
  }
};

TEST_F(EditorWatch, NothingHappensWhileTheEditorRuns) {
  state_flags.experiment_only_mode = true;
  // Exit code still active: the watch stays on.
  idle_pass();
  EXPECT_TRUE(shell_state.editor_watch);
  // A code that cannot be read leaves the previous one ("still running") in force.
  code_known = false;
  exit_code = 0;
  idle_pass();
  EXPECT_TRUE(shell_state.editor_watch);
  EXPECT_TRUE(posted().empty());
}

TEST_F(EditorWatch, ExperimentModeReloadsTheDataFileUnlessItsTimeIsUnchanged) {
  state_flags.experiment_only_mode = true;
  exit_code = 0;
  shell.watched_data_time = platform::last_write_time(data_file);
  // Any known exit code ends the watch, even when nothing is reloaded.
  idle_pass();
  EXPECT_FALSE(shell_state.editor_watch);
  EXPECT_TRUE(posted().empty());   // closed without saving

  shell_state.editor_watch = true;
  shell.watched_data_time = 0;     // no time remembered: reload all the same
  idle_pass();
  // The reload is posted as command 81.
  EXPECT_EQ(posted(), (std::vector<int>{81}));

  shell_state.editor_watch = true;
  // A remembered time that differs from the file's, later as well as earlier, also posts the
  // reload.
  shell.watched_data_time = platform::last_write_time(data_file) + 1;
  idle_pass();
  EXPECT_EQ(posted(), (std::vector<int>{81}));

  shell_state.editor_watch = true;
  series_files.watched_data_file = dir.file("missing.exp");   // no time to read: nothing
  idle_pass();
  EXPECT_TRUE(posted().empty());
}

TEST_F(EditorWatch, ModelModeOffersUndoAndRecomputesAfterAnEdit) {
  exit_code = 0;
  shell.remembered_par_time = platform::last_write_time(par_file) - 1;   // saved since
  // Redo is enabled beforehand so the test can see the edit grey it.
  platform::hooks().set_menu_enabled(116, true);
  platform::hooks().set_toolbar_enabled(116, true);
  // The backup Edit kept before it started the editor.
  series_files.par_folder = dir.path().string() + "/";
  series_files.task_names(1) = "sample";
  testing_support::write_bytes(dir.file("sample.bak"), "par");
  // Records member 1's backup so that Undo can be offered.
  note_backup(1);
  idle_pass();
  // After the edit, 204 is posted, Undo is enabled in menu and toolbar, Redo is greyed in both,
  // button 204 is enabled and the wait cursor is set.
  EXPECT_EQ(posted(), (std::vector<int>{204}));
  EXPECT_EQ(platform::frame_state().menu_state(115), 0);
  EXPECT_TRUE(platform::frame_state().toolbar_enabled(115));
  EXPECT_EQ(platform::frame_state().menu_state(116), platform::kMenuGrayed);
  EXPECT_FALSE(platform::frame_state().toolbar_enabled(116));
  EXPECT_TRUE(platform::frame_state().button_enabled(204));
  EXPECT_EQ(ui_handles.current_cursor, platform::kCursorWait);
}

TEST_F(EditorWatch, ModelModeIgnoresAnUnchangedFileOrOneNoRunHasTimed) {
  exit_code = 0;
  // Equal times mean the file was not edited, so nothing is posted.
  shell.remembered_par_time = platform::last_write_time(par_file);
  idle_pass();
  EXPECT_TRUE(posted().empty());
  shell_state.editor_watch = true;
  // A zero time is ignored too, and Undo stays greyed.
  shell.remembered_par_time = 0;
  idle_pass();
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(platform::frame_state().menu_state(115), platform::kMenuGrayed);
}

TEST_F(EditorWatch, AnEditorWithoutWatchChangesNothing) {
  shell_state.editor_watch = false;   // started by the Logfile button
  exit_code = 0;
  state_flags.experiment_only_mode = true;
  // Without the watch flag the exit code is not acted on, even in experiment mode, where a
  // finished editor would otherwise post a reload.
  idle_pass();
  EXPECT_TRUE(posted().empty());
}

}  // namespace
}  // namespace pelmar
