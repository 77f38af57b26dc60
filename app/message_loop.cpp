#include "app/message_loop.h"

#include <string>

#include "app/command_enabling.h"
#include "app/external_editor.h"
#include "app/outside_changes.h"
#include "app/shell_state.h"
#include "app/window_painting.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/undo_store.h"
#include "platform/file_times.h"
#include "platform/fp_trap.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "spectra/file_utils.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

FitRunLink make_link() {
  FitRunLink link;
  // Until the fit-run driver is linked in, a requested run fails at its start.
  link.begin_fit_run = [] { fit_control.stop_code = kStopMethodFailure; };
  link.advance_fit_run = [] {};
  link.finish_fit_run = [] {};
  link.stop_code = [] { return fit_control.stop_code; };
  link.show_singlet_summary_editor = [](int) {};
  link.show_doublet_summary_editor = [](int) {};
  link.show_sextet_summary_editor = [](int) {};
  return link;
}

// The system's own computations run with floating-point traps on.
void trapped(const std::function<void()>& step) {
  if (step) platform::run_trapped(step);
}

// The last-write time of a file, after waiting while another program holds it.
std::int64_t file_time(const std::string& path) {
  wait_file_not_in_use(path);
  return platform::last_write_time(path);
}

// The member whose parameter file the editor edited; the member shown when it is none of the task.
int edited_member(const std::string& par) {
  for (int k = 1; k <= fit_control.series(); ++k)
    if (series_files.par_files(k).view() == par) return k;
  return shell_state.current_spectrum;
}

}  // namespace

FitRunLink& fit_run_link() {
  static FitRunLink link = make_link();
  return link;
}

void reset_fit_run_link() { fit_run_link() = make_link(); }

void editor_watch_pass() {
  platform::Hooks& h = platform::hooks();
  if (shell_state.editor_watch && ui_handles.editor_process != 0) {
    int code = 0;
    // An exit code that cannot be obtained leaves the previous one in force.
    if (h.process_exit_code(ui_handles.editor_process, code)) shell_state.editor_exit_code = code;
  } else {
    shell_state.editor_exit_code = 0;
  }
  if (!shell_state.editor_watch || shell_state.editor_exit_code == platform::kStillActive) return;
  shell_state.editor_watch = false;
  if (state_flags.experiment_only_mode) {
    const std::string watched = series_files.watched_data_file.str();
    const std::int64_t time = file_time(watched);
    if (time == 0) return;   // the time cannot be read: nothing to compare
    if (shell.watched_data_time == 0 || time != shell.watched_data_time) {
      note_file_known(watched);   // the editor's change is the window's own
      h.focus_main_window(0);
      platform::post_command(kCommandReload);
    }
    return;
  }
  // The file the editor opened: the parameter file of the member shown when Edit started.
  const std::string watched = watched_par_path();
  const std::int64_t time = file_time(watched);
  if (time == 0 || shell.remembered_par_time == 0 || time == shell.remembered_par_time) return;
  note_file_known(watched);   // the edit is the window's own, not another program's change
  h.focus_main_window(0);
  follow_edited_parameter_file(edited_member(watched));
  ui_handles.current_cursor = platform::kCursorWait;
  h.set_cursor(platform::kCursorWait, false, true);
  // The backup Edit kept before the editor started is the state Undo goes back to: the undo store
  // took it then, and the commands show it.
  h.set_button_enabled(kCommandZero, true);
  // The Zero redraws the edited model: no run of the user's, so no stop reason stands beside it.
  shell_state.zero_shows_restored_state = true;
  platform::post_command(kCommandZero);
}

void fit_step_pass() {
  FitRunLink& link = fit_run_link();
  switch (run_state.fit_run_state) {
    case 1: {
      const int kept = shell_state.kept_stop_code;
      shell_state.kept_stop_code = 0;
      trapped(link.begin_fit_run);
      if (kept > 0 && fit_control.stop_code == kStopZeroApproximation) {
        fit_control.stop_code = kept;
        platform::hooks().invalidate_status_strip();
      }
      const int k = shell_state.current_spectrum;
      if (shell_state.show_singlets_summary && link.show_singlet_summary_editor)
        link.show_singlet_summary_editor(k);
      if (shell_state.show_doublets_summary && link.show_doublet_summary_editor)
        link.show_doublet_summary_editor(k);
      if (shell_state.show_sextets_summary && link.show_sextet_summary_editor)
        link.show_sextet_summary_editor(k);
      ui_handles.current_cursor = platform::kCursorProgram;
      platform::hooks().set_cursor(platform::kCursorProgram, true, true);
      run_state.fit_run_state = link.stop_code && link.stop_code() == 0 ? 2 : 0;
      break;
    }
    case 2: {
      const int stop = link.stop_code ? link.stop_code() : 0;
      if (stop != 0) {
        if (stop == kStopOperator) trapped(link.finish_fit_run);
        run_state.fit_run_state = 0;
        // The fit may have given the background a slope that Levelled can remove.
        offer_levelled(fit_control.param_count, shell_state.current_spectrum);
      } else {
        trapped(link.advance_fit_run);
      }
      break;
    }
    default:
      break;
  }
}

void stop_fit_run_at_exit() {
  if (run_state.fit_run_state == 1) {   // requested, not begun: nothing is open yet
    run_state.fit_run_state = 0;
    return;
  }
  if (run_state.fit_run_state != 2) return;
  FitRunLink& link = fit_run_link();
  const int stop = link.stop_code ? link.stop_code() : 0;
  if (stop == 0) {
    fit_control.stop_code = kStopOperator;   // as the STOP button does
  } else if (stop != kStopOperator) {
    run_state.fit_run_state = 0;   // the run has ended and closed its files
    return;
  }
  trapped(link.finish_fit_run);
  run_state.fit_run_state = 0;
}

bool fit_run_active() { return run_state.fit_run_state == 1 || run_state.fit_run_state == 2; }

bool fit_run_iterating() {
  return run_state.fit_run_state == 2 || (run_state.fit_run_state == 1 && model_description.approximations_limit > 0);
}

bool idle_pass() {
  if (platform::modal_depth() == 0) {
    const WindowWork work;
    run_work_after_paint();
    editor_watch_pass();
    fit_step_pass();
  }
  return fit_run_active();
}

int run_message_loop() {
  platform::Hooks& h = platform::hooks();
  for (;;) {
    if (!h.pump_messages()) break;
    const bool busy = idle_pass();
    if (platform::quit_requested()) break;
    if (!busy) h.wait_message();
  }
  return platform::quit_code();
}

}  // namespace pelmar
