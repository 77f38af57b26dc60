#include "app/data_commands.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/repaint.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "graphs/comparison_spectrum.h"
#include "common/plot_ranges.h"
#include "common/undo_store.h"
#include "model/par_backup.h"
#include "platform/file_times.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "spectra/exp_file.h"
#include "spectra/file_dialogs.h"
#include "spectra/file_utils.h"
#include "spectra/files_dialog.h"
#include "spectra/record_items.h"
#include "spectra/spectrum_data.h"
#include "spectra/title_dialogs.h"
#include "resources/command_ids.h"

namespace pelmar {
namespace {

void warn_file(const std::string& path) {
  platform::message_box("Error in file " + path, "Error", platform::kOk, platform::kIconWarning);
}

// Files: after an import the caption names the task, and every model, result and output command
// waits for Settings to open a task.  (The dispatch refuses it while a fit runs, whose end would
// take the imported spectrum for its task.)
void files() {
  const int k = shell_state.current_spectrum;
  if (files_dialog(k) != 1) return;
  // The imported spectrum is no state of the task shown before.
  empty_undo_store();
  platform::Hooks& h = platform::hooks();
  h.set_caption("Task: " + series_files.task_names(k).str());
  for (int id : {kCommandBackground, kCommandLevelled, kCommandTransmission,
                 kCommandWidthCorrection, kCommandAddSinglet, kCommandAddDoublet, kCommandAddSextet,
                 kCommandDelete, kCommandChange, kCommandComparison, kCommandHideComparison,
                 kCommandModify, kCommandSextetSummary, kCommandDoubletSummary, kCommandSingletSummary,
                 kCommandRecalculate, kCommandSaveResults, kCommandPageSetup, kCommandPrint,
                 kCommandSaveRtf, kCommandSaveBmp, kCommandCalibrationIron, kCommandCalibrationSnp,
                 kCommandCalibrationCalibrator, kCommandShowComponents, kCommandPreviousComponent,
                 kCommandNextComponent, kCommandSelectComponent, kCommandSaveComponents})
    h.set_menu_enabled(id, false);
  for (int id : {kCommandSaveResults, kCommandPrint})
    h.set_toolbar_enabled(id, false);
  h.set_button_enabled(kCommandDistribution, false);
}

// The data file changed in the external editor: read again into the raw spectrum.
void reload_data_file() {
  const int k = shell_state.current_spectrum;
  RawSpectrum& raw = raw_spectrum;
  run_state.read_status = 0;
  const int result = read_exp_file(series_files.data_files(k).str(), series_files.titles(k), raw.point_count,
                                   raw.x.begin(), raw.y.begin(), kMaxRawPoints);
  if (run_state.display_state != kDisplayImported && result == 1) {
    const int n = std::clamp(raw.point_count, 0, kMaxRawPoints);
    plot_ranges.y_min = 1.0e15f;
    plot_ranges.y_max = -1.0e15f;
    for (int i = 1; i <= n; ++i) {
      plot_ranges.y_min = std::min(plot_ranges.y_min, raw.y(i));
      plot_ranges.y_max = std::max(plot_ranges.y_max, raw.y(i));
    }
  }
  const std::string edited = series_files.watched_data_file.str();
  if (result != 1) {
    warn_file(edited);
    return;
  }
  shell.watched_data_time = platform::last_write_time(edited);
  note_file_known(series_files.data_files(k).str());  // the points shown are the file's as it is now
  platform::Hooks& h = platform::hooks();
  h.set_button_enabled(kCommandFittingButton, false);
  h.set_button_enabled(kCommandZero, false);
  h.invalidate(nullptr, true);
  h.update_now();
}

void comparison() {
  // The Help button goes to the window, which chooses its text by the last command.
  const FileDialogHelp help = [] {
    if (const auto& on_help = platform::window_procedure().on_file_dialog_help) on_help();
  };
  if (open_reference_file_dialog(help) != 1) return;
  const std::string path = file_dialog_paths.reference_file.str();
  if (wait_file_not_in_use(path) == -1) return;
  if (read_comparison_spectrum(path, state_flags.velocity_calibrated) != 1) return;
  platform::hooks().focus_main_window(0);
  platform::post_command(kCommandZero);
}

void hide_comparison() {
  state_flags.comparison_shown = false;
  platform::hooks().set_menu_enabled(kCommandHideComparison, false);
  platform::hooks().focus_main_window(0);
  platform::post_command(kCommandZero);
}

// The points of member k as its data file holds them, for a rewrite of the file in
// experiment-only mode (no fit has read them); false after the message.
bool read_member_points(int k) {
  RecordFile& data = unit(data_unit(k));
  const std::string path = series_files.data_files(k).str();
  if (data.open(path, FileStatus::Old, FileAction::Read) != kIoOk) {
    warn_file(path);
    return false;
  }
  read_spectrum_data(k);
  data.close();
  if (run_state.read_status > 0) {
    warn_file(path);
    return false;
  }
  return true;
}

// The data path with its extension set to "exp" (the rest of the path as it is; an extension
// "exp" in any case is kept).
std::string exp_data_path(const std::string& path) {
  const std::string ext = lower_case(extension_of(path));
  if (ext == "exp") return path;
  return (ext.empty() ? path + "." : path_to_last_dot(path)) + "exp";
}

void repaint_after_title() {
  if (run_state.display_state == kDisplayImported) {
    platform::hooks().invalidate(nullptr, true);
  } else {
    repaint_main_window();
  }
}

void title() {
  const int k = shell_state.current_spectrum;
  if (state_flags.experiment_only_mode && !read_member_points(k)) return;
  // In a series the title proposed is the member's shown (the task's title is that of the member
  // read last).
  const std::string_view shown = series_files.titles(k).view();
  title_buffer = fit_control.spectrum_count > 1 ? shown.substr(0, trimmed_size(shown)) : fit_control.fit_title.trimmed();
  if (title_box() != 1) return;
  // The parameter file with its backups and the data file are waited for and compared together:
  // a change of either by another program, or a wait given up, writes neither, so the command is
  // never half done.
  std::vector<std::string> files{title_data_path(k)};
  if (!state_flags.experiment_only_mode) {
    const std::vector<std::string> par = par_save_files(k, true);
    files.insert(files.end(), par.begin(), par.end());
  }
  if (!task_files_ready(files)) return;
  fit_control.fit_title = title_buffer.view();
  series_files.titles(k) = title_buffer.view();
  if (!state_flags.experiment_only_mode && save_par_with_backup(k, true, false) != 1) return;
  write_title_to_data_file(k);
}

}  // namespace

namespace {

// The title record of an EXP file replaced in place, every other byte kept; false when the file
// cannot be read as one (it is then written whole).
bool replace_title_record(const std::string& path, std::string_view title) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end = bytes.find('\n');
  if (end == std::string::npos) return false;
  const std::size_t header_end = end > 0 && bytes[end - 1] == '\r' ? end - 1 : end;
  const std::string header = exp_header_with_title(std::string_view(bytes).substr(0, header_end), title);
  const std::string titled = header + bytes.substr(header_end);
  if (titled != bytes && write_file_replacing(path, titled) != kIoOk) warn_file(path);
  return true;
}

}  // namespace

std::string title_data_path(int k) { return exp_data_path(series_files.data_files(k).str()); }

void write_title_to_data_file(int k) {
  const std::string data_path = series_files.data_files(k).str();
  const std::string path = title_data_path(k);
  if (!task_files_ready({path})) return;
  // With a model the EXP file keeps its points, weights and measuring time as they are (the
  // parameter file's backup keeps the model before the change, and Undo gives the title back):
  // only its title record changes.
  if (!state_flags.experiment_only_mode && path == data_path && is_regular_file(path) &&
      replace_title_record(path, fit_control.fit_title.trimmed())) {
    repaint_after_title();
    return;
  }
  RecordFile& out = unit(data_unit(k));
  if (out.open(path, FileStatus::Unknown, FileAction::Write) != kIoOk) {
    warn_file(data_path);
    return;
  }
  const int n = fit_control.points();
  const TitleText text(fit_control.fit_title.trimmed());
  if (state_flags.velocity_calibrated)
    write_exp_weighted(out, text, n, spectrum_points.x.row(k), spectrum_points.measured.row(k),
                       spectrum_points.weight.row(k));
  else
    write_exp_counts(out, text, n, spectrum_points.x.row(k), spectrum_points.measured.row(k));
  out.write_record(" 0");
  if (out.close() != kIoOk) warn_file(data_path);
  repaint_after_title();
}

void write_title_record_to_data_file(int k) {
  const std::string path = title_data_path(k);
  if (!is_regular_file(path) || !task_files_ready({path})) return;
  if (replace_title_record(path, fit_control.fit_title.trimmed())) repaint_after_title();
}

std::string title_record_of_data_file(int k) {
  std::ifstream in(exp_data_path(series_files.data_files(k).str()), std::ios::binary);
  std::string header;
  if (!in || !std::getline(in, header)) return {};
  if (!header.empty() && header.back() == '\r') header.pop_back();
  const std::size_t count = exp_header_with_title(header, "").size();
  const std::string_view title = std::string_view(header).substr(std::min(count, header.size()), kTitleLength);
  return std::string(title.substr(0, trimmed_size(title)));
}

int read_comparison_spectrum(const std::string& path, bool velocity_scale) {
  RecordFile file;
  std::string record;
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk || file.read_record(record) == kIoError ||
      file.read_record(record) == kIoError) {
    warn_file(path);
    return 0;
  }
  ComparisonSpectrum& s = comparison_spectrum;
  std::string title = record.size() > 20 ? record.substr(20, 100) : std::string();
  while (!title.empty() && title.back() == ' ') title.pop_back();
  s.comparison_title = title;
  for (int r = 3; r <= 8; ++r) record.clear(), file.read_record(record);
  const std::string label = record.size() > 10 ? record.substr(10, 8) : std::string();
  if ((label == " X[MM/S]" && !velocity_scale) || (label == "   X    " && velocity_scale)) {
    platform::message_box("Different independent variables!", "Error", platform::kOk, platform::kIconWarning);
    return -1;
  }
  state_flags.comparison_shown = false;
  s.comparison_count = 0;
  const char* pattern = velocity_scale ? "(6X,F12.0,F14.0)" : "(6X,F10.0,F16.0)";
  // The point rows end at the end of the file, at 2048 pairs, or at the first record that is not
  // a pair of numbers (a table that follows them).
  while (s.comparison_count < kMaxPoints && file.read_record(record) == kIoOk) {
    float x = 0.0f, y = 0.0f;
    if (record.find_first_not_of(' ') == std::string::npos || scan(record, pattern, x, y) != 0) break;
    ++s.comparison_count;
    s.comparison_x(s.comparison_count) = x;
    s.comparison_y(s.comparison_count) = y;
  }
  state_flags.comparison_shown = true;
  return 1;
}

void install_data_commands() {
  set_command_handler(kCommandFiles, files);
  set_command_handler(kCommandReload, reload_data_file);
  set_command_handler(kCommandComparison, comparison);
  set_command_handler(kCommandHideComparison, hide_comparison);
  set_command_handler(kCommandTitle, title);
}

}  // namespace pelmar
