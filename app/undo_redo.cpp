#include "app/undo_redo.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

namespace {

// The members whose files one Undo or Redo steps: the current spectrum first, then, in a
// series, every other member that holds a state to step to (`state_of` names that file).  A
// change of the model goes to every member's parameter file (each with its own backups), so
// stepping only the current one would leave the members with different models, which a series
// cannot compile.
std::vector<int> members_holding(int k, std::string (*state_of)(int)) {
  std::vector<int> members{k};
  for (int m = 1; m <= fit_control.series(); ++m)
    if (m != k && exists(state_of(m))) members.push_back(m);
  return members;
}

std::string first_backup(int m) { return backup_path(m, 1); }
std::string first_redo(int m) { return redo_path(m, 1); }

// The present parameter file of member m kept for Redo: ".$$$" to ".$$1", the file to ".$$$".
bool keep_for_redo(int m) {
  const std::string redo1 = redo_path(m, 1);
  if (exists(redo1) && !copy_over(redo1, redo_path(m, 2))) return false;
  return copy_over(series_files.par_files(m).str(), redo1);
}

// The task has a parameter file again: Fitting and Edit are offered.
void leave_experiment_only_mode() {
  if (!state_flags.experiment_only_mode) return;
  state_flags.experiment_only_mode = false;
  platform::hooks().set_button_enabled(kCommandFittingButton, true);
  platform::hooks().set_button_enabled(kCommandEdit, true);
}

// One step back for member m: the present file to the redo files, ".bak" to the parameter file,
// ".bk1" to ".bak".  False after the message when a copy failed.  `older_left` tells whether a
// further Undo has a state to go to.
bool step_back(int m, bool& older_left) {
  const std::string par = series_files.par_files(m).str();
  const std::string bak = backup_path(m, 1), bk1 = backup_path(m, 2);
  // Without a parameter file (the model was deleted) there is nothing to redo and the redo
  // files stay as they are.
  if (exists(par) && !keep_for_redo(m)) return false;
  if (!copy_over(bak, par)) return false;
  older_left = exists(bk1);
  // ".bak" takes the older state; when that copy fails ".bk1" stays, so nothing is lost.
  if (older_left && copy_over(bk1, bak)) remove_file(bk1);
  return true;
}

// One step forward for member m: ".bak" to ".bk1", the parameter file to ".bak", ".$$$" to the
// parameter file, ".$$1" to ".$$$".  `newer_left` tells whether a further Redo has a state.
bool step_forward(int m, bool& newer_left) {
  const std::string par = series_files.par_files(m).str();
  const std::string bak = backup_path(m, 1), bk1 = backup_path(m, 2);
  const std::string redo1 = redo_path(m, 1), redo2 = redo_path(m, 2);
  if (exists(bak) && !copy_over(bak, bk1)) return false;
  if (exists(par) && !copy_over(par, bak)) return false;
  if (!copy_over(redo1, par)) return false;
  newer_left = exists(redo2);
  // When ".$$1" cannot become ".$$$" it stays, and ".$$$" keeps the state just redone.
  if (newer_left && copy_over(redo2, redo1)) remove_file(redo2);
  return true;
}

}  // namespace

int undo_command() {
  const int k = current_spectrum();
  const std::string par = series_files.par_files(k).str();
  const bool model_present = exists(par);

  if (exists(backup_path(k, 1))) {
    bool older_left = false;
    for (int m : members_holding(k, first_backup)) {
      bool left = false;
      if (!step_back(m, left)) return 0;
      if (m == k) {
        older_left = left;
        if (model_present) menu_and_toolbar(kCommandRedo, true);
      }
    }
    if (!older_left) menu_and_toolbar(kCommandUndo, false);
    // A model deleted as a whole comes back.
    leave_experiment_only_mode();
    refresh_model(k, true);
    platform::hooks().set_cursor(platform::kCursorWait, true, false);
    return 1;
  }

  if (!model_present) {
    menu_and_toolbar(kCommandUndo, false);
    return 0;
  }
  // The oldest state is the bare spectrum: the parameter file goes, once ".$$$" keeps it.
  if (!keep_for_redo(k)) return 0;
  menu_and_toolbar(kCommandRedo, true);
  if (!remove_file(par)) {
    platform::message_box("File " + par + " cannot be deleted!", "Error", platform::kOk, platform::kIconWarning);
    return 0;
  }
  menu_and_toolbar(kCommandUndo, false);
  to_bare_spectrum();
  return 1;
}

int redo_command() {
  const int k = current_spectrum();
  if (!exists(redo_path(k, 1))) {
    menu_and_toolbar(kCommandRedo, false);
    return 0;
  }
  bool newer_left = false;
  for (int m : members_holding(k, first_redo)) {
    bool left = false;
    if (!step_forward(m, left)) return 0;
    if (m == k) newer_left = left;
  }
  if (!newer_left) menu_and_toolbar(kCommandRedo, false);
  menu_and_toolbar(kCommandUndo, true);
  leave_experiment_only_mode();
  refresh_model(k, false);
  platform::hooks().set_cursor(platform::kCursorWait, true, false);
  return 1;
}

void install_undo_commands() {
  set_command_handler(kCommandUndo, [] { undo_command(); });
  set_command_handler(kCommandRedo, [] { redo_command(); });
}

}  // namespace pelmar
