/*
 * Defines the shell's global records and the functions that read and reset them. stop_message maps
 * a stop code onto the texts that set_run_defaults fills, and run_end_message adds a sentence
 * built from each series member's covariance matrix. set_start_defaults resets the series names
 * and tool settings before the settings file is read, and set_run_defaults sets the run modes,
 * page setup, stop texts and print choices afterwards. Until set_run_defaults runs, every stop
 * text is an empty string.
 */
#include "app/shell_state.h"

#include <algorithm>
#include <string>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/state_records.h"
#include "fit/fit_statistics.h"
#include "spectra/file_dialogs.h"

namespace pelmar {

UiHandles ui_handles;
PrintSetup print_setup;
ShellState shell_state;

// Codes below 1 give an empty view, and codes above kStopMessageCount are clamped to the last
// entry. For example, code 3 reads entry 2 and code 14 reads entry 10, "Stopped.".
std::string_view stop_message(int stop_code) {
  if (stop_code < 1) return {};
  const int index = stop_code > kStopMessageCount ? kStopMessageCount : stop_code;
  return shell_state.stop_messages[static_cast<std::size_t>(index - 1)];
}

std::string run_end_message(int stop_code) {
  std::string text(stop_message(stop_code));
  // A run stopped by the user, by a failure or before it started judge no fit.  A Zero shows the
  // statistics the reports print: those of the fit it evaluates again, or its own.
  if (stop_code < 1 || stop_code > kStopZeroApproximation || stop_code == kStopOperator ||
      stop_code == kStopMethodFailure)
    return text;
  // Members without dropped directions are skipped. marked turns true at the first member that has
  // them, and resolved stays true only while every such member has a positive resolving Q. q and
  // alpha take the maximum over those members: Q 2, Alpha 3 and Q 4, Alpha 1 give "Q 4, Alpha 3".
  bool marked = false, resolved = true;
  int q = 0, alpha = 0;
  for (int k = 1; k <= fit_control.series(); ++k) {
    const CovarianceMatrix& c = covariance_matrix(k);
    if (c.dropped_directions <= 0) continue;
    marked = true;
    resolved = resolved && c.resolving_q > 0;
    q = std::max(q, c.resolving_q);
    alpha = std::max(alpha, c.resolving_alpha);
  }
  if (!marked) return text;
  if (!resolved) return text + " Errors marked: no accuracy resolves them.";
  return text + " Errors marked: they need Q " + std::to_string(q) + ", Alpha " + std::to_string(alpha) + ".";
}

// A stored index outside the range is pulled to its nearest end, so 0 gives 1 and 20 gives
// kMaxSpectra.
int current_spectrum() { return std::clamp(shell_state.current_spectrum, 1, kMaxSpectra); }

// These values equal the member defaults of SettingsValues. start_up reads them back through
// settings_from_records, so a settings file that is missing or ends early leaves them in force.
void set_start_defaults() {
  for (int k = 1; k <= kMaxSpectra; ++k) {
    series_files.task_names(k) = "";
    series_files.data_files(k) = "";
    series_files.par_files(k) = "";
    series_files.titles(k) = "";
  }
  run_state.display_state = 1;
  fit_control.timlim = 600;
  model_description.approximations_limit = 50;
  tool_settings.accuracy_q = 1;
  tool_settings.accuracy_alpha = 1;
  series_files.calibration_file = "";
  series_files.calibration_folder = "";
  series_files.editor_path = "NOTEPAD.EXE";
  series_files.last_text_file = "";
  file_dialog_paths.last_binary_file = "";
  tool_settings.spectrometer_index = 1;
  tool_settings.fold_points.fill(512.5f);
  tool_settings.fold_step = 0.04f;
  tool_settings.fold_step_count = 1000;
  state_flags.decimal_comma = false;
  tool_settings.fold_point_computation = 0;
  shell_state.editor_watch = false;
  state_flags.comparison_shown = false;
  shell.watched_data_time = 0;
  // Both member counts start at one so the fit control and the file table agree. apply_settings
  // may raise them from the settings file.
  fit_control.spectrum_count = 1;
  series_files.member_count = 1;
}

void set_run_defaults() {
  state_flags.experiment_only_mode = false;
  run_state.display_state = 1;
  run_state.fit_run_state = -1;
  // Page values return to the platform defaults, because they are not kept in the settings file.
  print_setup = PrintSetup{};
  // The texts are in stop-code order, and stop_message reads entry code minus one.
  shell_state.stop_messages = {
      "Stopped due to test of parameter R.",
      "Stopped due to test of parameter Q.",
      "Stopped due to object. function test.",
      "Stopped due to number of approximation.",
      "Stopped due to time limit.",
      "Stopped due to user request.",
      "Stopped due to parameter bounds.",
      "Stopped due to method failure.",
      "Stopped due to zero gradient.",
      "Stopped due to zero approximation restriction.",
      "Stopped.",
  };
  shell_state.print_spectrum = true;
  shell_state.print_field_distribution = true;
  shell_state.print_qs_distribution = true;
  shell_state.print_overview = true;
  shell_state.new_page_portrait = false;
  shell_state.combine_dialog_step = 0;
  shell_state.summary_cell_colours = {0xFFFF7F, 0xB2B2B2, 0xE5E5E5, 0x7FFFFF};
}

}  // namespace pelmar
