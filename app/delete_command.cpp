#include "app/delete_command.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/bare_spectrum.h"
#include "app/command_table.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/failed_writes.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/repaint.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/undo_store.h"
#include "components/component_deletion.h"
#include "components/component_records.h"
#include "components/parameter_names.h"
#include "driver/run_files.h"
#include "graphs/handle_positions.h"
#include "model/global_parameters.h"
#include "model/model_columns.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "spectra/spectrum_data.h"
#include "resources/command_ids.h"

namespace pelmar {

std::array<bool, 3> deletion_flags{};

namespace {

constexpr int kBackgroundClicks[8] = {1, 1, 2, 1, 1, 2, 1, 1};

int background_clicks(int shape) { return shape >= 1 && shape <= 8 ? kBackgroundClicks[shape - 1] : 1; }

bool confirmed() {
  return platform::message_box("Are you sure of deleting the component?", "Question", platform::kYesNo,
                               platform::kIconQuestion) == platform::kIdYes;
}

// The whole model: the parameter file is kept as ".bak" (its fitted values are written without
// a backup, so Undo could not bring them back otherwise), then deleted; the task is the bare
// spectrum again, with a background of one level to be placed.
void delete_whole_model(int k) {
  // The parameter file and its backups are waited for and compared before the file is kept and
  // removed: a model another program wrote meanwhile stays the task's.
  if (!task_files_ready({series_files.par_files(k).str(), backup_path(k, 1), backup_path(k, 2)})) return;
  platform::Hooks& h = platform::hooks();
  h.set_cursor(platform::kCursorWait, true, false);
  if (const int kept = rotate_run_backups(k); kept != 0) {
    if (kept == -2) report_failed_writes();
    h.set_cursor(platform::kCursorProgram, true, false);
    return;
  }
  std::remove(series_files.par_files(k).str().c_str());
  state_flags.experiment_only_mode = true;
  RecordFile& data = unit(data_unit(k));
  if (data.open(series_files.data_files(k).str(), FileStatus::Old, FileAction::ReadWrite) == kIoOk) {
    read_spectrum_data(k);
    data.close();
  }
  for (int i = 1; i <= std::clamp(background_model.background_param_count, 0, kMaxSlots); ++i) {
    parameter_table.values(i, k) = 0.0f;
    parameter_table.errors(i, k) = 1.0f;
  }
  reset_to_bare_spectrum(k);
  for (int id : {kCommandFittingButton, kCommandEdit, kCommandZero, kCommandLogfile}) h.set_button_enabled(id, false);
  run_state.fit_run_state = -1;
  h.set_menu_enabled(kCommandBackground, true);
  for (int id : {122, 142, 125, 124, 123, 127, 111, 91, 92, 126, 93, 94, 95}) h.set_menu_enabled(id, false);
  repaint_main_window();
  deletion_flags.fill(false);
}

// One component of the current kind: its parameters go, the file is rewritten with its backup,
// and the component before it (or the one that takes its number) becomes current.
void delete_one_component(int k, int kind) {
  platform::Hooks& h = platform::hooks();
  CurrentComponent& current = current_component_state;
  const int n = current.current_component - first_global_of_kind(kind);
  deletion_flags[static_cast<std::size_t>(kind - 1)] = true;
  const int left = delete_component_parameters(kind, n, k);
  if (left < 0) return;
  total_components = left;
  if (left == 0) {
    current.current_component = 0;
    current.current_kind = -1;
    placement_state.marker_count = background_clicks(background_model.background_shape);
    for (int id : {122, 142, 111, 91, 92, 126, 93, 94, 95, 108, 109, 110, 112}) h.set_menu_enabled(id, false);
    h.set_button_enabled(kCommandDistribution, false);
  } else {
    for (int c = 1; c <= std::min(left, kSelectionRows); ++c) component_selection(c, k) = 0;
    if (component_counts.component_counts(kind) == 0) {
      --current.current_component;
      const int summary = kind == kKindSextet    ? kCommandSextetSummary
                          : kind == kKindDoublet ? kCommandDoubletSummary
                                                 : kCommandSingletSummary;
      h.set_menu_enabled(summary, false);
    }
    const int shown = n > 1 ? current.current_component - 1 : current.current_component;
    current_component_record.saved_current_component = shown;
    if (shown >= 0 && shown <= kSelectionRows) component_selection(shown, k) = kSelectedCurrent;
    current.current_kind = kind_of_component(shown);
    h.focus_main_window(0);
    if (n > 1) platform::post_command(kCommandPreviousComponent);
  }
  save_par_with_backup(k, true, true);
  h.focus_main_window(0);
  h.set_button_enabled(kCommandZero, true);
  h.set_button_enabled(kCommandFittingButton, true);
  platform::post_command(kCommandZero);
}

// The whole model of a task that another run holds stays: its parameter file is that run's start
// and is rewritten by it.  Refused before the question, with what is in the way.
bool held_model_refused(int k) {
  const std::string par = series_files.par_files(k).str();
  if (!held_by_another_process(par)) return false;
  platform::message_box("Error in file " + par + "\n\n" + write_obstacle(par), "Error", platform::kOk,
                        platform::kIconWarning);
  return true;
}

}  // namespace

void delete_command() {
  const int k = current_spectrum();
  const int kind = current_component_state.current_kind;
  if (kind == kKindNone && held_model_refused(k)) return;
  if (!confirmed()) {
    if (kind >= 1 && kind <= 3) deletion_flags[static_cast<std::size_t>(kind - 1)] = false;
    return;
  }
  if (kind == kKindNone) delete_whole_model(k);
  else if (kind >= 1 && kind <= 3) delete_one_component(k, kind);
}

void install_delete_command() { set_command_handler(kCommandDelete, delete_command); }

}  // namespace pelmar
