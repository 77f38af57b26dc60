#include "app/compute_commands.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/command_enabling.h"
#include "app/command_table.h"
#include "app/external_editor.h"
#include "app/shell_state.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "driver/fit_run.h"
#include "model/compile_model.h"
#include "platform/file_times.h"
#include "platform/frame.h"
#include "platform/hooks.h"
#include "spectra/file_utils.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

void arrow_cursor() {
  ui_handles.current_cursor = platform::kCursorArrow;
  platform::hooks().set_cursor(platform::kCursorArrow, true, true);
}

// A failed compilation: the start display, no run.
void back_to_start_display() {
  arrow_cursor();
  run_state.fit_run_state = -1;
  run_state.display_state = kDisplayStart;
  platform::hooks().invalidate(nullptr, true);
  platform::hooks().update_now();
}

std::string two_columns(int count) {
  if (count > 99 || count < -9) return "**";
  char text[8];
  std::snprintf(text, sizeof text, "%2d", count);
  return text;
}

// The data file of member k up to and including its last ".", then the extension.
std::string beside_data_file(int k, const char* extension) {
  const std::string data = series_files.data_files(k).str();
  const std::size_t dot = data.find_last_of('.');
  return (dot == std::string::npos ? data + "." : data.substr(0, dot + 1)) + extension;
}

int compile_series(int command, int& errors, int& warnings, int& comments) {
  return compile_model(1, errors, warnings, comments, command, tool_settings.accuracy_q,
                       tool_settings.accuracy_alpha);
}

std::string_view failure_message(int result) {
  switch (result) {
    case kCompilePointCountDiffers: return kPointCountsDifferMessage;
    case kCompileModelDiffers: return kModelsDifferMessage;
    default: return kNotCalibratedMessage;
  }
}

// What the compilation of member k leaves the command to do next.

enum class Next { GoOn, NextMember, End };

Next after_compilation(int k, int command) {
  int errors = 0, warnings = 0, comments = 0;
  const int result = compile_series(command, errors, warnings, comments);
  if (result < 0) {
    platform::message_box(failure_message(result), "Error", platform::kOk, platform::kIconError);
    back_to_start_display();
    return Next::End;
  }
  if (errors == 0 && warnings == 0 && comments == 0) {
    shell_state.force_recompile = false;
    return Next::GoOn;
  }
  std::string message = compile_counts_message(errors, warnings, comments);
  if (errors > 0) {
    // The listing named and opened is the one the compilation wrote.
    const std::string listing = compile_listing_path(k, command);
    const std::size_t slash = listing.find_last_of('/');
    message += " will not be started.\n\nShow log-file " +
               (slash == std::string::npos ? listing : listing.substr(slash + 1)) + "?";
    if (run_state.display_state != kDisplayStart) back_to_start_display();
    if (platform::message_box(message, "Attention!", platform::kYesNo, platform::kIconQuestion) ==
        platform::kIdYes)
      start_editor(listing, platform::kIconWarning);
    return Next::End;
  }
  if (state_flags.component_mode) return Next::GoOn;
  message += " can be started.\n\nStart immediately or show log-file " +
             series_files.task_names(k).str() + ".pr1?";
  shell_state.message_buffer = message;
  switch (platform::run_dialog(test_box_template(), test_box_procedure())) {
    case 1:
      finish_compute_command(fit_control.param_count, k, command);
      return Next::NextMember;
    case kTestBoxShow:
      start_editor(beside_data_file(k, shell_state.pr1_protocol ? "pr1" : "pr"),
                   platform::kIconError);
      return Next::End;
    case 2:
      arrow_cursor();
      return Next::End;
    default:
      return Next::NextMember;
  }
}

void zero() {
  platform::Hooks& h = platform::hooks();
  // The evaluation that shows a state Undo or Redo restored is no run of the user's: the title line
  // keeps the approximation of the run that made the state, and no stop reason stands beside it.
  shell_state.stop_reason_hidden = std::exchange(shell_state.zero_shows_restored_state, false);
  if (!platform::frame_state().button_enabled(kCommandZero)) return;
  h.set_menu_enabled(kCommandFitting, true);
  ModelDescription& md = model_description;
  if (md.approximations_limit > 0) shell.saved_approximations_limit = md.approximations_limit;
  md.approximations_limit = 0;
  shell_state.force_recompile = true;
  h.focus_main_window(0);
  platform::post_command(kCommandFitting);
}

// The Fitting button and Enter: a fit with the limit that Zero put aside, when Zero left 0.  Enter
// arrives also while the button is disabled (no task, no model, a fit running): then it does
// nothing, as the button would.
void fitting_button() {
  if (!platform::frame_state().button_enabled(kCommandFittingButton)) return;
  ModelDescription& md = model_description;
  if (md.approximations_limit == 0 && shell.saved_approximations_limit > 0)
    md.approximations_limit = shell.saved_approximations_limit;
  run_compute_command(kCommandFitting);
}

// STOP while clicks are pending only leaves the pick mode (the guard of the mouse commands).
void stop() {
  platform::Hooks& h = platform::hooks();
  if (!platform::frame_state().button_enabled(kCommandStop)) return;
  h.set_button_enabled(kCommandStop, false);
  h.set_button_enabled(kCommandFittingButton, true);
  if (fit_control.stop_code == kStopNone) fit_control.stop_code = kStopOperator;
}

}  // namespace

const platform::DialogTemplate& test_box_template() {
  static const platform::DialogTemplate t = [] {
    platform::DialogTemplate d;
    d.name = "TestBox";
    d.caption = "Attention";
    d.x = 100;
    d.y = 100;
    d.cx = 240;
    d.cy = 101;
    d.centred = false;
    d.controls = {
        {kTestBoxText, platform::ControlKind::Static, "", 7, 7, 226, 70, 0},
        {1, platform::ControlKind::DefPushButton, "Sta&rt", 40, 80, 50, 14, 0},
        {kTestBoxShow, platform::ControlKind::PushButton, "&Show", 95, 80, 50, 14, 0},
        {2, platform::ControlKind::PushButton, "Cancel", 150, 80, 50, 14, 0},
    };
    return d;
  }();
  return t;
}

const platform::DialogProc& test_box_procedure() {
  static const platform::DialogProc proc = [] {
    platform::DialogProc p;
    p.on_init = [](platform::Dialog& d) { d.set_item_text(kTestBoxText, shell_state.message_buffer); };
    p.on_command = [](platform::Dialog& d, int id, int) { d.end_dialog(id); };
    p.on_help = [](platform::Dialog&, int id, platform::Point at) {
      switch (id) {
        case kTestBoxShow: show_help_popup("Opens the log-file, where details about the problem can be found.", at); break;
        case 1: show_help_popup("Continues immediately starting the process.", at); break;
        case 2: show_help_popup("Closes this dialogue window without saving the realized changes.", at); break;
        default: show_help_popup("No help subject is associated with this item.", at); break;
      }
    };
    return p;
  }();
  return proc;
}

std::string compile_counts_message(int errors, int warnings, int comments) {
  return "Input data verification and matrix file generation finished as follows:\n\terrors:" +
         std::string(9, ' ') + "\t" + two_columns(errors) + "\n\twarnings:" + std::string(3, ' ') +
         "\t" + two_columns(warnings) + "\n\tcomments:\t" + two_columns(comments) +
         "\n\nComputation ";
}

void run_compute_command(int command) {
  // Another run (another window, the command line) holds a member: nothing is compiled or written.
  if (!members_free_to_run()) return;
  platform::Hooks& h = platform::hooks();
  h.set_button_enabled(kCommandLogfile, true);
  state_flags.partial_model_shown = false;
  if (model_description.approximations_limit > 0) {
    shell_state.pr1_protocol = false;
    shell_state.stop_reason_hidden = false;
    shell_state.zero_shows_restored_state = false;   // a redraw the fit left unshown is gone with it
    for (int id : {kCommandDelete, kCommandChange, kCommandComparison, kCommandHideComparison,
                   kCommandModify, kCommandSextetSummary, kCommandDoubletSummary, kCommandSingletSummary})
      h.set_menu_enabled(id, false);
    // Undo and Redo follow the model the run keeps when it starts (the message loop sets them).
  } else {
    shell_state.pr1_protocol = true;
    h.set_button_enabled(kCommandFittingButton, true);
  }
  end_editor();
  // Every member of a series is read and checked before a file is written; the checks compile
  // the members, so member 1 is compiled again after them.
  if (fit_control.spectrum_count > 1) {
    if (!members_writable() || !check_series_start()) return back_to_start_display();
    shell_state.force_recompile = true;
  }
  const int members = fit_control.series();
  for (int k = 1; k <= members; ++k) {
    wait_file_not_in_use(series_files.par_files(k).str());
    if (k == 1) {
      const FileTime time = platform::last_write_time(series_files.par_files(1).str());
      if (shell_state.force_recompile || time != shell.watched_data_time) {
        const Next next = after_compilation(k, command);
        if (next == Next::End) return;
        if (next == Next::NextMember) continue;
      }
    }
    if (k == members) finish_compute_command(fit_control.param_count, k, command);
  }
}

void install_compute_commands() {
  set_command_handler(kCommandFitting, [] { run_compute_command(kCommandFitting); });
  set_command_handler(kCommandFittingButton, fitting_button);
  set_command_handler(kCommandZero, zero);
  set_command_handler(kCommandStop, stop);
}

}  // namespace pelmar
