#include "app/treatment_commands.h"

#include <string>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "common/repaint.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "platform/file_times.h"
#include "platform/hooks.h"
#include "treatment/fold_command.h"
#include "treatment/levelled.h"
#include "treatment/recalculate.h"
#include "treatment/reverse.h"
#include "treatment/split.h"

namespace pelmar {
namespace {

enum Command {
  kFold = 83, kSplit = 84, kReverse = 85, kQuality = 86, kLevelled = 97, kRecalculate = 141,
  kEditButton = 203
};

void set_command(int command, bool enabled) {
  platform::hooks().set_menu_enabled(command, enabled);
  platform::hooks().set_toolbar_enabled(command, enabled);
}

// The data file was rewritten by the program itself: the editor watch takes its new time, so
// that the change is not taken for an edit by the user, and the editor opens it.
void remember_data_file(int k) {
  const std::string path = series_files.data_files(k).str();
  shell.watched_data_time = platform::last_write_time(path);
  series_files.watched_data_file = path;
  series_files.editor_command_line = series_files.editor_path.str() + " " + path + " ";
  platform::hooks().set_button_enabled(kEditButton, true);
}

void fold() {
  const int k = shell_state.current_spectrum;
  if (run_fold_command(k) != 1) return;
  set_command(kReverse, true);
  set_command(kQuality, true);
  set_command(kFold, false);
  set_command(kSplit, false);
  remember_data_file(k);
}

void reverse() {
  const int k = shell_state.current_spectrum;
  platform::hooks().set_cursor(platform::kCursorWait, false, true);
  const int result = reverse_spectrum(k);
  platform::hooks().set_cursor(ui_handles.current_cursor, false, true);
  if (result != 0) {
    remember_data_file(k);
  } else {
    platform::message_box("Error in file " + series_files.data_files(k).str(), "Error",
                          platform::kOk, platform::kIconWarning);
  }
}

void split() {
  if (!state_flags.velocity_calibrated) split_spectrum();
}

void levelled() {
  if (platform::message_box("Really do you want to remove the background slope?", "Question",
                            platform::kYesNo, platform::kIconQuestion, 2) == platform::kIdYes)
    make_levelled_spectrum(shell_state.current_spectrum);
}

void recalculate() {
  const int result = normalise_to_baseline(shell_state.current_spectrum);
  if (result > 0)
    repaint_main_window();
  else if (result == 0)
    platform::message_box("Recalculation not successful!", "Attention!", platform::kOk,
                          platform::kIconInformation);
}

}  // namespace

void install_treatment_commands() {
  set_command_handler(kFold, fold);
  set_command_handler(kSplit, split);
  set_command_handler(kReverse, reverse);
  set_command_handler(kLevelled, levelled);
  set_command_handler(kRecalculate, recalculate);
}

}  // namespace pelmar
