#include "app/outside_changes.h"

#include <string>

#include "app/shell_state.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/undo_store.h"

namespace pelmar {

namespace {

int work_depth = 0;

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
  std::map<std::string, FileStamp>& seen = undo_store.task_files_seen;
  seen.clear();
  bool changed_outside = false;
  for (int k = 1; k <= fit_control.series(); ++k)
    for (const std::string& path : {series_files.par_files(k).str(), series_files.data_files(k).str()}) {
      if (path.empty()) continue;
      const FileStamp now = file_stamp(path);
      seen[path] = now;
      changed_outside = changed_outside || changed_since_known(path, now);
    }
  // A file the window neither read nor wrote as it is now was changed by another program during
  // the work (while a dialog or message box was open): that change is not the window's own.
  if (changed_outside && !shell_state.editor_watch) empty_undo_store();
}

WindowWork::WindowWork() {
  if (work_depth++ == 0) forget_states_changed_outside();
}

// The files are noted only while the store holds a state the note protects: a store that holds
// none has nothing to empty, and a state kept later is noted at the end of the work that keeps it.
WindowWork::~WindowWork() {
  if (--work_depth != 0) return;
  end_outside_change_refusal();
  if (undo_store.holds_states()) note_task_files();
}

}  // namespace pelmar
