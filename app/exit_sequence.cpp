#include "app/exit_sequence.h"

#include "app/settings_file.h"
#include "app/shell_state.h"
#include "platform/hooks.h"

namespace pelmar {

void run_exit_sequence() {
  if (shell_state.exit_done) return;
  shell_state.exit_done = true;
  if (ui_handles.editor_process != 0) {
    platform::hooks().end_process(ui_handles.editor_process);
    ui_handles.editor_process = 0;
  }
  // The working files of the task (redo store, second backup) and the cleaning question belong
  // to the undo and cleaning commands, which add their steps here.
  write_settings_file(std::string(shell_state.settings_file_path.view()), settings_from_records());
  platform::hooks().post_quit(0);
}

}  // namespace pelmar
