#include "app/undo_redo.h"

#include <algorithm>
#include <cstdio>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/failed_writes.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/repaint.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "driver/run_files.h"
#include "graphs/handle_positions.h"
#include "graphs/marker_squares.h"
#include "model/model_columns.h"
#include "model/par_backup.h"
#include "model/parameter_file.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {


int current_spectrum() { return std::clamp(shell_state.current_spectrum, 1, kMaxSpectra); }

void menu_and_toolbar(int id, bool enabled) {
  platform::hooks().set_menu_enabled(id, enabled);
  platform::hooks().set_toolbar_enabled(id, enabled);
}

// A file takes part in the rotation when it can be opened for reading; a file another program
// holds is waited for.  -1 when the user gave up the wait.
int file_state(const std::string& path) { return wait_file_not_in_use(path); }

// Copies `from` over `to` (waiting for both); false after the message when `to` could not be
// written or the user gave up a wait.  A missing `from` copies nothing and counts as done.
bool copy_over(const std::string& from, const std::string& to) {
  if (file_state(from) < 0 || file_state(to) < 0) return false;
  if (copy_file_replacing(from, to) == kIoError) {
    report_cannot_create(to);
    return false;
  }
  return true;
}

bool exists(const std::string& path) { return file_state(path) > 0; }

// Removes a file that exists; false when it is still there.
bool remove_file(const std::string& path) {
  if (!is_regular_file(path)) return true;
  return std::remove(path.c_str()) == 0;
}

// The parameter file read again into the model in memory, for the Modify that follows.
void reread_parameter_file(int k) {
  RecordFile& par = unit(par_unit(k));
  if (par.open(series_files.par_files(k).str(), FileStatus::Old, FileAction::ReadWrite) != kIoOk) return;
  read_header_record(par_unit(k));
  read_parameter_file(k);
  par.close();
}

bool editing_a_component() {
  return state_flags.component_mode && current_component_state.current_kind > 0;
}

// The model back in memory: Modify when a component is being edited, else Zero.
void refresh_model(int k, bool zero_enables_navigation) {
  platform::Hooks& h = platform::hooks();
  if (editing_a_component()) {
    reread_parameter_file(k);
    platform::post_command(kCommandModify);
    return;
  }
  if (zero_enables_navigation) {
    if (fit_control.spectrum_count == 1) h.set_menu_enabled(kCommandDelete, true);
    h.set_menu_enabled(kCommandPreviousComponent, true);
    h.set_menu_enabled(kCommandNextComponent, true);
  }
  h.set_button_enabled(kCommandZero, true);
  platform::post_command(kCommandZero);
}

// The task back to its bare spectrum: no parameter file, experiment-only mode.
void to_bare_spectrum() {
  platform::Hooks& h = platform::hooks();
  total_components = 0;
  placement_state.marker_count = 0;
  restore_marker_backgrounds();
  state_flags.experiment_only_mode = true;
  fit_control.stop_code = 0;
  repaint_main_window();
  for (int id : {kCommandFittingButton, kCommandEdit, kCommandZero}) h.set_button_enabled(id, false);
  run_state.fit_run_state = -1;
  current_component_state.current_kind = -1;
}

}  // namespace

std::string redo_path(int k, int level) {
  std::string path = backup_path(k, 1);
  path.resize(path.size() - 4);
  return path + (level == 1 ? ".$$$" : ".$$1");
}

int undo_command() {
  const int k = current_spectrum();
  const std::string par = series_files.par_files(k).str();
  const std::string bak = backup_path(k, 1), bk1 = backup_path(k, 2);
  const std::string redo1 = redo_path(k, 1), redo2 = redo_path(k, 2);
  const bool model_present = exists(par);

  // The state undone goes to the redo files; without a parameter file (the model was deleted)
  // there is nothing to redo and the redo files stay as they are.
  if (model_present) {
    if (exists(redo1) && !copy_over(redo1, redo2)) return 0;
    if (!copy_over(par, redo1)) return 0;
    menu_and_toolbar(kRedoCommand, true);
  }

  if (exists(bak)) {
    if (!copy_over(bak, par)) return 0;
    if (exists(bk1)) {
      // ".bak" takes the older state; when that copy fails ".bk1" stays, so nothing is lost.
      if (copy_over(bk1, bak)) remove_file(bk1);
    } else {
      menu_and_toolbar(kUndoCommand, false);
    }
    // A model deleted as a whole comes back: the task has a parameter file again.
    if (state_flags.experiment_only_mode) {
      state_flags.experiment_only_mode = false;
      platform::hooks().set_button_enabled(kCommandFittingButton, true);
      platform::hooks().set_button_enabled(kCommandEdit, true);
    }
    refresh_model(k, true);
    platform::hooks().set_cursor(platform::kCursorWait, true, false);
    return 1;
  }

  if (!model_present) {
    menu_and_toolbar(kUndoCommand, false);
    return 0;
  }
  // The oldest state is the bare spectrum: the parameter file goes, now that ".$$$" keeps it.
  if (!remove_file(par)) {
    platform::message_box("File " + par + " cannot be deleted!", "Error", platform::kOk, platform::kIconWarning);
    return 0;
  }
  menu_and_toolbar(kUndoCommand, false);
  to_bare_spectrum();
  return 1;
}

int redo_command() {
  const int k = current_spectrum();
  const std::string par = series_files.par_files(k).str();
  const std::string bak = backup_path(k, 1), bk1 = backup_path(k, 2);
  const std::string redo1 = redo_path(k, 1), redo2 = redo_path(k, 2);
  if (!exists(redo1)) {
    menu_and_toolbar(kRedoCommand, false);
    return 0;
  }
  if (exists(bak) && !copy_over(bak, bk1)) return 0;
  if (exists(par) && !copy_over(par, bak)) return 0;
  if (!copy_over(redo1, par)) return 0;
  if (exists(redo2)) {
    // When ".$$1" cannot become ".$$$" it stays, and ".$$$" keeps the state just redone.
    if (copy_over(redo2, redo1)) remove_file(redo2);
  } else {
    menu_and_toolbar(kRedoCommand, false);
  }
  menu_and_toolbar(kUndoCommand, true);
  if (state_flags.experiment_only_mode) {
    platform::hooks().set_button_enabled(kCommandFittingButton, true);
    platform::hooks().set_button_enabled(kCommandEdit, true);
  }
  state_flags.experiment_only_mode = false;
  refresh_model(k, false);
  platform::hooks().set_cursor(platform::kCursorWait, true, false);
  return 1;
}

void install_undo_commands() {
  set_command_handler(kUndoCommand, [] { undo_command(); });
  set_command_handler(kRedoCommand, [] { redo_command(); });
}

}  // namespace pelmar
