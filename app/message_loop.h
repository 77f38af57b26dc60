// The message loop: every waiting message first, then one idle pass (the editor watch, then one
// step of the fit by the run state); it waits for messages only while no fit is starting or
// running, and does no idle work while a modal dialog or message box is open.
#pragma once

#include <functional>

namespace pelmar {

// The fit run and the summary tables as the loop calls them.  The fit-run driver and the summary
// tables install their routines here; until then a requested run ends at its start.  The stop
// code is that of fit_control.
struct FitRunLink {
  std::function<void()> begin_fit_run;
  std::function<void()> advance_fit_run;   // one approximation over all spectra
  std::function<void()> finish_fit_run;    // the end of a run stopped by the user
  std::function<int()> stop_code;          // 0 while the run goes on, 6 the user's STOP
  std::function<void(int spectrum)> show_singlet_summary_editor;
  std::function<void(int spectrum)> show_doublet_summary_editor;
  std::function<void(int spectrum)> show_sextet_summary_editor;
};

FitRunLink& fit_run_link();
void reset_fit_run_link();

// One idle pass.  Returns true while the fit run state is 1 or 2 (the loop must not wait).
bool idle_pass();
void editor_watch_pass();
void fit_step_pass();

// Whether a fit of this window is requested or running (run state 1 or 2).
bool fit_run_active();

// Whether a fit of this window iterates: it runs (run state 2), or is requested with a positive
// approximation limit (run state 1).  A Zero's run, which only evaluates the model at its start,
// does not.  The command table asks it before it runs a command (start-up installs it there).
bool fit_run_iterating();

// The end of a running fit when the window closes: the run stops as the STOP button stops it, and
// its parameter files, protocols and results tables are finished before the program ends.
void stop_fit_run_at_exit();

// Runs until the quit request; the exit code it carries.
int run_message_loop();

}  // namespace pelmar
