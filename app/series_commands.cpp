#include "app/series_commands.h"

#include <algorithm>
#include <string>

#include "app/command_table.h"
#include "app/main_window.h"
#include "app/series_list_file.h"
#include "app/settings_dialog.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/failed_writes.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "spectra/file_dialogs.h"
#include "summary/summary_records.h"
#include "model/par_backup.h"

namespace pelmar {

namespace {

void error_box(const std::string& text) {
  platform::message_box(text, "Error", platform::kOk, platform::kIconWarning);
}

}  // namespace

void load_series_command() {
  if (open_series_list_dialog(on_file_dialog_help) == 0) return;
  const std::string path = file_dialog_paths.series_list_file.str();
  if (wait_file_not_in_use(path) < 0) return;
  const SeriesListRead list = read_series_list(path);
  // The series in force stays whole until a list with at least one member has been read.
  if (list.status != 0) {
    error_box("File " + path + " cannot be read!\n\nThe measurement series stays as it was.");
    return;
  }
  if (list.members.empty()) {
    error_box("File " + path + " names no spectrum!\n\nThe measurement series stays as it was.");
    return;
  }
  if (list.more_members)
    platform::message_box("File " + path + " names more than 16 spectra: only the first 16 are loaded.",
                          "Warning", platform::kOk, platform::kIconWarning);

  keep_task_before_series_list();
  start_with_nothing_to_undo();
  SeriesFiles& s = series_files;
  for (int k = 1; k <= kMaxSpectra; ++k) {
    s.data_files(k) = "";
    s.par_files(k) = "";
    // The task names stay those of the last task until Settings opens the new one (its offer to
    // clean after the last task uses them); names beyond the last series are no task of it.
    if (k > fit_control.series()) s.task_names(k) = "";
  }
  s.calibration_file = "";
  const int n = static_cast<int>(list.members.size());
  for (int k = 1; k <= n; ++k) {
    s.data_files(k) = list.members[static_cast<std::size_t>(k - 1)].data;
    s.par_files(k) = list.members[static_cast<std::size_t>(k - 1)].par;
  }
  shell_state.current_spectrum = 1;
  fit_control.spectrum_count = n;
  s.member_count = n;
  platform::post_command(kCommandSettings);
}

void save_series_command() {
  if (save_series_list_dialog(on_file_dialog_help) == 0) return;
  std::vector<SeriesListMember> list;
  for (int k = 1; k <= fit_control.series(); ++k)
    list.push_back({series_files.data_files(k).str(), series_files.par_files(k).str()});
  write_records_reporting(file_dialog_paths.series_list_file.str(), series_list_records(list));
}

void step_spectrum(int step) {
  const int n = fit_control.series();
  if (n <= 1) return;
  int k = std::clamp(shell_state.current_spectrum, 1, n) + step;
  if (k < 1) k = n;
  if (k > n) k = 1;
  shell_state.current_spectrum = k;
  summary_view.current_spectrum = k;
  // The states kept for Undo belong to the member they were kept for.
  start_with_nothing_to_undo();
  // The marks of the spectrum moved to are cleared: its partial model starts afresh.
  for (int c = 1; c <= std::clamp(total_components, 0, kSelectionRows); ++c) component_selection(c, k) = 0;
  const int current = current_component_state.current_component;
  if (current >= 0 && current <= kSelectionRows) component_selection(current, k) = kSelectedCurrent;
  platform::Hooks& h = platform::hooks();
  h.set_menu_enabled(kCommandSeriesSummaryGraph, true);
  h.set_toolbar_enabled(kCommandSeriesSummaryGraph, true);
  h.focus_main_window(0);
  h.set_button_enabled(kCommandZero, true);
  h.set_button_enabled(kCommandEdit, true);
  // The evaluation of the member moved to says nothing new about the fit: its stop stays shown.
  if (fit_control.stop_code > 0 && fit_control.stop_code != kStopZeroApproximation)
    shell_state.kept_stop_code = fit_control.stop_code;
  platform::post_command(kCommandZero);
}

void install_series_commands() {
  set_command_handler(kCommandLoadSeries, load_series_command);
  set_command_handler(kCommandSaveSeries, save_series_command);
  set_command_handler(kCommandPreviousSpectrum, [] { step_spectrum(-1); });
  set_command_handler(kCommandNextSpectrum, [] { step_spectrum(+1); });
}

}  // namespace pelmar
