#include "app/undo_redo.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/component_navigation.h"
#include "app/data_commands.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/failed_writes.h"
#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/repaint.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/undo_store.h"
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

// Every file of a step has been waited for and compared before the step writes (see
// step_states): the rotation itself waits for none.

// Copies `from` over `to`; false after the message when `to` could not be written.  A missing
// `from` copies nothing and counts as done.
bool copy_over(const std::string& from, const std::string& to) {
  if (copy_file_replacing(from, to) == kIoError) {
    report_cannot_create(to);
    return false;
  }
  return true;
}

bool exists(const std::string& path) { return is_regular_file(path); }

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
  shell_state.zero_shows_restored_state = true;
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

KeptStates& behind(int m) { return undo_store.behind[static_cast<std::size_t>(m)]; }
KeptStates& in_front(int m) { return undo_store.in_front[static_cast<std::size_t>(m)]; }

// The members whose files one Undo or Redo steps: the current spectrum first, then, in a
// series, every other member that holds a state to step to on that side.  A change of the model
// goes to every member's parameter file (each with its own backups), so stepping only the
// current one would leave the members with different models, which a series cannot compile.
std::vector<int> members_holding(int k, KeptStates& (*side)(int)) {
  std::vector<int> members{k};
  for (int m = 1; m <= fit_control.series(); ++m)
    if (m != k && !side(m).empty()) members.push_back(m);
  return members;
}

// Copies the parameter file over the first of two files that keep states, the first over the
// second before (when there is a first); false after the message when a copy failed.
bool keep_present(const std::string& par, const std::string& first, const std::string& second) {
  if (exists(first) && !copy_over(first, second)) return false;
  return copy_over(par, first);
}

// The state `to` taken from the first of two files that keep states (the second becomes the
// first), or the parameter file removed for the task without one.  False after the message.
bool take_state(KeptState to, const std::string& par, const std::string& first, const std::string& second) {
  if (to == KeptState::kNoFile) {
    if (remove_file(par)) return true;
    platform::message_box("File " + par + " cannot be deleted!", "Error", platform::kOk, platform::kIconWarning);
    return false;
  }
  if (!copy_over(first, par)) return false;
  // When the second cannot become the first it stays, and the first keeps the state just taken.
  if (exists(second) && copy_over(second, first)) remove_file(second);
  return true;
}

// Whether the newest state of a side can be taken: a state kept as a file needs its file.
bool can_take(const KeptStates& side, const std::string& first) {
  return !side.empty() && (side.top() == KeptState::kNoFile || exists(first));
}

// One step of member m from the side `from` (with its two files) to the other side `to`: the
// present state goes to the front of `to`, the newest state of `from` becomes the present one.
// False after the message when a copy failed; the states are given up when the file of the one
// to take is gone.
bool step(int m, KeptStates& from, KeptStates& to, const std::string (&from_files)[2],
          const std::string (&to_files)[2]) {
  const std::string par = series_files.par_files(m).str();
  if (!can_take(from, from_files[0])) {
    from = {};
    return false;
  }
  const bool present = exists(par);
  if (present) {
    if (!keep_present(par, to_files[0], to_files[1])) return false;
  }
  const KeptState taken = from.top();
  if (!take_state(taken, par, from_files[0], from_files[1])) return false;
  from.pop();
  to.push(present ? KeptState::kFile : KeptState::kNoFile);
  return true;
}

struct MemberFiles {
  std::string backups[2];
  std::string redo[2];
};

MemberFiles member_files(int m) {
  MemberFiles f{{backup_path(m, 1), backup_path(m, 2)}, {redo_path(m, 1), redo_path(m, 2)}};
  for (const std::string& path : f.redo) undo_store.redo_files_made.try_emplace(path);
  return f;
}

// Whether a step may write member k's parameter file: a file there that this program may not
// write (one the user accepted as read-only) can take no other state.
bool may_step(int k) {
  const std::string par = series_files.par_files(k).str();
  return !is_regular_file(par) || ::access(par.c_str(), W_OK) == 0;
}

// The commands as the states of member k allow: Undo while a state behind it can be taken, Redo
// while one is in front of it, each only while the parameter file may be written.  Nothing else
// sets them: this is the undo store's watcher.
void show_states(int k) {
  const bool writable = may_step(k);
  menu_and_toolbar(kCommandUndo, writable && can_take(behind(k), backup_path(k, 1)));
  menu_and_toolbar(kCommandRedo, writable && !in_front(k).empty());
}

// The task has a parameter file again: Fitting and Edit are offered.
void leave_experiment_only_mode() {
  if (!state_flags.experiment_only_mode) return;
  state_flags.experiment_only_mode = false;
  platform::hooks().set_button_enabled(kCommandFittingButton, true);
  platform::hooks().set_button_enabled(kCommandEdit, true);
}

// The measurement's title as a parameter file holds it (its second record, trimmed); empty when
// there is no such file.
std::string title_in(const std::string& par_path) {
  RecordFile file;
  std::string record;
  if (!is_regular_file(par_path) || file.open(par_path, FileStatus::Old, FileAction::Read) != kIoOk ||
      file.read_record(record) != kIoOk || file.read_record(record) != kIoOk)
    return {};
  const std::string_view title = std::string_view(record).substr(0, kTitleLength);
  return std::string(title.substr(0, trimmed_size(title)));
}

// A step that changed the title (Title saves it in the parameter file and the data file) brings
// the title back everywhere: in the window and in the data file's title record too.  The record
// follows only while it holds the title of the state the step leaves: a title the data file got
// otherwise (Title on the bare spectrum, which has no parameter file to keep it) is the data
// file's own, and no step of the model takes it away.  The rest of the data file is never written:
// the points in memory may be those of a run (its weights divided by the counts), or of the bare
// spectrum.
void follow_title(int k, const std::string& title_before) {
  const std::string title = title_in(series_files.par_files(k).str());
  if (title.empty() || title == title_before || title_record_of_data_file(k) != title_before) return;
  fit_control.fit_title = title;
  series_files.titles(k) = title;
  write_title_record_to_data_file(k);
}

// After a step of the current member k: its model back in memory, or the bare spectrum.  A
// distribution view is left first: the evaluation that follows shows the spectrum.
void show_stepped_model(int k, bool zero_enables_navigation) {
  if (state_flags.qs_distribution_view || state_flags.field_distribution_view) leave_distribution_view();
  if (!exists(series_files.par_files(k).str())) {
    to_bare_spectrum();
    return;
  }
  leave_experiment_only_mode();
  refresh_model(k, zero_enables_navigation);
  platform::hooks().set_cursor(platform::kCursorWait, true, false);
}

// One step of member k from one side of its states to the other (Undo: from the states behind
// to those in front), with every member that holds the same step; the files of a state move
// from the backups to the redo files or back.
int step_states(int k, KeptStates& (*from)(int), KeptStates& (*to)(int), bool undo) {
  // Every file the step may write, move or remove (each member's parameter file, backups and redo
  // files, and the data file whose title record follows the step) is waited for and compared
  // before the first is touched: a wait given up changes no file and keeps the states, and a
  // change by another program during a wait is never moved into a backup or redo file.
  std::vector<std::string> files{title_data_path(k)};
  for (int m : members_holding(k, from))
    files.insert(files.end(), {series_files.par_files(m).str(), backup_path(m, 1), backup_path(m, 2),
                               redo_path(m, 1), redo_path(m, 2)});
  if (!task_files_ready(files)) {
    show_states(k);
    return 0;
  }
  const std::string title = title_in(series_files.par_files(k).str());
  for (int m : members_holding(k, from)) {
    const MemberFiles f = member_files(m);
    if (!step(m, from(m), to(m), undo ? f.backups : f.redo, undo ? f.redo : f.backups) && m == k) {
      show_states(k);
      return 0;
    }
  }
  show_states(k);
  follow_title(k, title);
  show_stepped_model(k, undo);
  return 1;
}

}  // namespace

int undo_command() {
  const int k = current_spectrum();
  if (!can_take(behind(k), backup_path(k, 1))) {
    behind(k) = {};
    show_states(k);
    return 0;
  }
  return step_states(k, behind, in_front, true);
}

int redo_command() {
  const int k = current_spectrum();
  if (in_front(k).empty()) {
    show_states(k);
    return 0;
  }
  return step_states(k, in_front, behind, false);
}

void show_undo_states() { show_states(current_spectrum()); }

void read_task_changed_outside(const std::string& path) {
  empty_undo_store();
  platform::message_box("File " + path +
                            " was changed by another application!\n\nThe window has not written over it "
                            "and reads the task again as it is now. Choose the command again if you "
                            "still want it.",
                        "Attention!", platform::kOk, platform::kIconInformation);
  // The bare spectrum has no model to evaluate: its points are read again.
  if (state_flags.experiment_only_mode) platform::post_command(kCommandReload);
  else refresh_model(current_spectrum(), false);
}

void install_undo_commands() {
  watch_undo_store(show_undo_states);
  handle_changes_made_outside(read_task_changed_outside);
  set_command_handler(kCommandUndo, [] { undo_command(); });
  set_command_handler(kCommandRedo, [] { redo_command(); });
}

}  // namespace pelmar
