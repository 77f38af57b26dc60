#include "app/exit_sequence.h"

#include <algorithm>
#include <string>

#include "app/message_loop.h"
#include "app/settings_file.h"
#include "app/shell_state.h"
#include "app/task_cleaning.h"
#include "app/undo_redo.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/undo_store.h"
#include "driver/run_files.h"
#include "graphs/marker_squares.h"
#include "platform/hooks.h"

namespace pelmar {

void run_exit_sequence() {
  if (shell_state.exit_done) return;
  shell_state.exit_done = true;
  stop_fit_run_at_exit();
  if (ui_handles.editor_process != 0) {
    platform::hooks().end_process(ui_handles.editor_process);   // unsaved edits are lost
    ui_handles.editor_process = 0;
  }
  marker_squares.marker_saves = {};
  // The redo files and the second backup live only for the run: the second backup of every
  // member of the task shown, and the redo files of every task the run stepped back in.  A redo
  // file is removed only while it is as this run last wrote it: one that another window wrote
  // since holds a state that window still offers to redo.  The first backup stays, so that the
  // next run can still undo the last change.
  const int members = fit_control.series();
  for (int k = 1; k <= members; ++k)
    if (!series_files.task_names(k).empty()) delete_free_file(backup_path(k, 2));
  for (const auto& [path, written] : undo_store.redo_files_made)
    if (file_stamp(path) == written) delete_free_file(path);
  // The task is the whole series, as Clean and Settings clean it.
  offer_cleaning(1, members);
  write_settings_file(std::string(shell_state.settings_file_path.view()), settings_from_records());
  platform::hooks().post_quit(0);
}

}  // namespace pelmar
