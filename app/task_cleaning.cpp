#include "app/task_cleaning.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "driver/run_files.h"
#include "common/undo_store.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"
#include "results/task_files.h"
#include "spectra/file_dialogs.h"

namespace pelmar {

namespace {

bool has_task(int k) { return k >= 1 && k <= kMaxSpectra && !series_files.task_names(k).empty(); }

bool ask(const char* question) {
  return platform::message_box(question, "Question", platform::kYesNo, platform::kIconQuestion) ==
         platform::kIdYes;
}

// Clean: the auxiliary files of every member of the series, after the question; Fitting is
// greyed until Settings opens a task again.
void clean_command() {
  if (!ask("Are you sure of deleting all auxiliary files?")) return;
  for (int k = 1; k <= fit_control.series(); ++k) delete_task_files(k);
  // The backups are gone: no state is left to undo to.  The redo files stay (the exit removes
  // them), and with them the states Redo steps to.
  forget_backups();
  platform::hooks().set_menu_enabled(kCommandFitting, false);
  platform::hooks().set_button_enabled(kCommandFittingButton, false);
}

// Whether the file belongs to the task of a member (its name before the extension is the task's)
// whose parameter file another run holds (another window, the command line): it is that run's.
bool belongs_to_another_run(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::string task = name.substr(0, name.rfind('.'));
  for (int k = 1; k <= fit_control.series(); ++k)
    if (has_task(k) && series_files.task_names(k).str() == task &&
        held_by_another_process(series_files.par_files(k).str()))
      return true;
  return false;
}

}  // namespace

std::vector<std::string> existing_history_copies(const std::string& par_path, int nn) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02d", nn % 100);
  std::vector<std::string> copies;
  for (const char* letter : {"p", "P"}) {
    const std::string copy = path_to_last_dot(par_path) + letter + digits;
    if (is_regular_file(copy)) copies.push_back(copy);
  }
  return copies;
}

bool delete_free_file(const std::string& path) {
  if (belongs_to_another_run(path)) return false;
  const int state = wait_file_not_in_use(path);
  if (state < 0) return false;
  if (!is_regular_file(path)) return true;
  return std::remove(path.c_str()) == 0;
}

void delete_task_files(int k) {
  if (!has_task(k)) return;
  if (held_by_another_process(series_files.par_files(k).str())) {
    platform::message_box("The auxiliary files of the task " + series_files.task_names(k).str() +
                              " are kept: another fit in progress holds its parameter file " +
                              series_files.par_files(k).str() + ".",
                          "Attention!", platform::kOk, platform::kIconWarning);
    return;
  }
  for (const std::string& path :
       {task_file(k, ".bkd"), backup_path(k, 1), task_file(k, ".m"), task_file(k, ".pr1")}) {
    if (!delete_free_file(path))
      platform::message_box("File " + path + " could not be deleted!", "Error", platform::kOk,
                            platform::kIconWarning);
  }
  // The copies are named by the task, as the fit run names them: after a series list was loaded
  // the parameter paths are already those of the next task, the task names not yet.
  const std::string par = task_work_file(k, ".par");
  for (int nn = 0; nn <= 99; ++nn)
    for (const std::string& copy : existing_history_copies(par, nn))
      if (wait_file_not_in_use(copy) > 0) std::remove(copy.c_str());
}

void offer_cleaning(int first, int last) {
  if (run_state.display_state <= 1) return;
  if (!ask("Do you want to clean after the last task?")) return;
  for (int k = first; k <= last; ++k) delete_task_files(k);
  // As after Clean: nothing is left to undo, and the states Redo steps to stay with their files
  // while the task goes on (a Settings cancelled); a task opened empties the store.
  forget_backups();
}

void install_clean_command() { set_command_handler(kCommandClean, clean_command); }

}  // namespace pelmar
