#include "app/outside_changes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/message_loop.h"
#include "app/shell_state.h"
#include "app/undo_redo.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/undo_store.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

int work_depth = 0;

// The parameter and data file of every member of the task.
std::vector<std::string> task_files() {
  std::vector<std::string> files;
  for (int k = 1; k <= fit_control.series(); ++k)
    for (const std::string& path : {series_files.par_files(k).str(), series_files.data_files(k).str()})
      if (!path.empty()) files.push_back(path);
  return files;
}

// The commands that read the task from its files before they show or write anything (the reading
// again posts them), and those that open a task and read it: they meet a change made outside by
// reading it.
bool reads_the_task(int command) {
  switch (command) {
    case kCommandSettings:
    case kCommandLoadSeries:
    case kCommandZero:
    case kCommandFitting:
    case kCommandFittingButton:
    case kCommandModify:
    case kCommandReload: return true;
    default: return false;
  }
}

// The commands that neither show the model nor write a file of it: Exit (its cleaning deletes
// only backups, and a redo file only as the window last wrote it) and the help.  Held back, they
// would only have to be chosen twice.
bool leaves_the_model_alone(int command) {
  return command == kCommandExit || command == kCommandHelpTopics || command == kCommandAbout;
}

// Before a command: a task file that another program changed since the window last read or wrote
// it is read again, and the window says so (once, for the first such file).  Not while the
// window's external editor is watched (the change is the editor's) nor while its own fit runs
// (the run's writes are the window's own).
bool read_again_when_changed_outside(int command) {
  if (reads_the_task(command) || leaves_the_model_alone(command) || shell_state.editor_watch || fit_run_active()) return false;
  const std::vector<std::string> files = task_files();
  const auto changed_file = std::find_if(files.begin(), files.end(), [](const std::string& path) { return changed_since_known(path); });
  if (changed_file == files.end()) return false;
  const std::string& changed = *changed_file;
  // Another run still holds the task it changed (a fit of the command line): the task cannot be
  // read again until it lets go, so the command is left out and the window says why; the next
  // command after the run looks again.
  if (!first_held_by_another_process(files).empty()) {
    platform::message_box("File " + changed +
                              " was changed by another application, which still holds the task!\n\nThe window "
                              "has not written over it and reads the task again when that application lets it "
                              "go. Choose the command again then.",
                          "Attention!", platform::kOk, platform::kIconInformation);
    return true;
  }
  read_task_changed_outside(changed);
  return true;
}

}  // namespace

void forget_states_changed_outside() {
  if (shell_state.editor_watch || !undo_store.holds_states()) return;
  for (const auto& [path, seen] : undo_store.task_files_seen) {
    if (file_stamp(path) == seen) continue;
    empty_undo_store();
    return;
  }
}

void note_task_files() {
  undo_store.task_files_seen.clear();
  bool changed_outside = false;
  for (const std::string& path : task_files()) {
    const FileStamp now = file_stamp(path);
    undo_store.task_files_seen[path] = now;
    changed_outside = changed_outside || changed_since_known(path, now);
  }
  // A file the window neither read nor wrote as it is now was changed by another program during
  // the work (while a dialog or message box was open): that change is not the window's own.
  if (changed_outside && !shell_state.editor_watch) empty_undo_store();
}

WindowWork::WindowWork() {
  if (work_depth++ == 0) forget_states_changed_outside();
}

WindowWork::WindowWork(int command) {
  if (work_depth++ != 0) return;
  forget_states_changed_outside();
  task_read_again_ = read_again_when_changed_outside(command);
}

// The files are noted only while the store holds a state the note protects: a store that holds
// none has nothing to empty, and a state kept later is noted at the end of the work that keeps it.
WindowWork::~WindowWork() {
  if (--work_depth != 0) return;
  end_outside_change_refusal();
  if (undo_store.holds_states()) note_task_files();
}

}  // namespace pelmar
