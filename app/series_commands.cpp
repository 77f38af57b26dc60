#include "app/series_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/main_window.h"
#include "app/series_list_file.h"
#include "app/settings_dialog.h"
#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/failed_writes.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "spectra/exp_file.h"
#include "spectra/file_dialogs.h"
#include "summary/summary_records.h"
#include "common/undo_store.h"

namespace pelmar {

namespace {

void error_box(const std::string& text) {
  platform::message_box(text, "Error", platform::kOk, platform::kIconWarning);
}

// Whether the file reads whole as a file of experimental data (a spectrum, not a list); the
// flag of the velocity scale that the reader sets stays as it was.
bool holds_experimental_data(const std::string& path) {
  const bool calibrated = state_flags.velocity_calibrated;
  TitleText title;
  int count = 0, stored = 0;
  std::vector<float> x(kMaxRawPoints), y(kMaxRawPoints);
  const int read = read_exp_file(path, title, count, x.data(), y.data(), kMaxRawPoints, &stored);
  state_flags.velocity_calibrated = calibrated;
  return read == 1 && count > 0 && stored == count;
}

// The member file that a list written at `path` would replace, as "the data file of spectrum 2
// (path)"; empty when the list replaces none of them.
std::string member_file_replaced(const std::string& path) {
  for (int k = 1; k <= fit_control.series(); ++k) {
    const std::string data = same_file_among(path, {series_files.data_files(k).str()});
    const std::string par = same_file_among(path, {series_files.par_files(k).str()});
    if (data.empty() && par.empty()) continue;
    return std::string(data.empty() ? "the parameter file" : "the data file") + " of spectrum " +
           std::to_string(k) + " (" + (data.empty() ? par : data) + ")";
  }
  return {};
}

// Whether the file is a parameter file (a model code of six digits in its first record, a record
// ending its list with "@"), which a list reader would take record by record for paths.
bool holds_parameter_file(const std::string& path) {
  RecordFile file;
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return false;
  std::string record;
  bool found = file.read_record(record) == kIoOk && record.size() >= 6 &&
               std::all_of(record.begin(), record.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
  bool ended = false;
  while (found && !ended && file.read_record(record) == kIoOk) {
    const std::size_t last = record.find_last_not_of(' ');
    ended = last != std::string::npos && record[last] == '@';
  }
  file.close();
  return found && ended;
}

// What a file chosen as the list is instead of one ("a file of experimental data", "a parameter
// file"); empty when it may be a list.
std::string what_is_not_a_list(const std::string& path) {
  if (holds_experimental_data(path)) return "a file of experimental data";
  if (holds_parameter_file(path)) return "a parameter file";
  return {};
}

}  // namespace

void load_series_command() {
  if (open_series_list_dialog(on_file_dialog_help) == 0) return;
  const std::string path = file_dialog_paths.series_list_file.str();
  if (wait_file_not_in_use(path) < 0) return;
  if (const std::string what = what_is_not_a_list(path); !what.empty()) {
    error_box("File " + path + " is " + what +
              ", not a list of a measurement series!\n\nThe measurement series stays as it was.");
    return;
  }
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

  // The Settings dialog posted below opens the series (which empties the undo store) or, ending
  // without success, goes back to the task shown now with the states kept for it.
  keep_task_before_series_list();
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
  const std::string path = file_dialog_paths.series_list_file.str();
  // The list never takes the place of a file of the series it names.
  if (const std::string replaced = member_file_replaced(path); !replaced.empty()) {
    error_box("File " + path + " is " + replaced + "!\n\nThe list of the measurement series is not " +
              "written: name another file.");
    return;
  }
  std::vector<SeriesListMember> list;
  for (int k = 1; k <= fit_control.series(); ++k)
    list.push_back({series_files.data_files(k).str(), series_files.par_files(k).str()});
  write_records_reporting(path, series_list_records(list));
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
  empty_undo_store();
  // The marks of the spectrum moved to are cleared: its partial model starts afresh.
  for (int c = 1; c <= std::clamp(total_components, 0, kSelectionRows); ++c) component_selection(c, k) = 0;
  const int current = current_component_state.current_component;
  if (current >= 0 && current <= kSelectionRows) component_selection(current, k) = kSelectedCurrent;
  platform::Hooks& h = platform::hooks();
  if (state_flags.experiment_only_mode && run_state.display_state == kDisplayImported) {
    // A spectrum imported by Files is shown, with no model open: the member moved to is shown
    // the same way, its data file read as the editor's reload reads it (the Edit button edits
    // it), and Fitting waits for Settings, as after the import.
    SeriesFiles& s = series_files;
    s.watched_data_file = s.data_files(k).view();
    s.editor_command_line = s.editor_path.str() + " " + s.data_files(k).str() + " ";
    h.set_caption("Task: " + s.task_names(k).str());
    h.focus_main_window(0);
    h.set_button_enabled(kCommandEdit, true);
    platform::post_command(kCommandReload);
    return;
  }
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
