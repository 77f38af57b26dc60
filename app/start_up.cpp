/*
 * Builds the program's starting state and opens the main window. start_up resets the shell
 * records, installs the command groups and the fit-run link, and sets the start defaults. It then
 * places the settings-folder paths and reads the settings file over those defaults. After that
 * come the command line, the derived dialog extensions and working folders, and the run defaults,
 * in that order. win_main enters the message loop only when start_up returns nonzero.
 */
#include "app/start_up.h"

#include <filesystem>
#include <system_error>

#include "app/command_line.h"
#include "app/command_table.h"
#include "app/component_commands.h"
#include "app/component_navigation.h"
#include "app/compute_commands.h"
#include "app/data_commands.h"
#include "app/delete_command.h"
#include "app/external_editor.h"
#include "app/graph_mouse.h"
#include "app/help_commands.h"
#include "app/main_window.h"
#include "app/message_loop.h"
#include "app/model_option_commands.h"
#include "app/output_commands.h"
#include "app/series_commands.h"
#include "app/task_cleaning.h"
#include "app/partial_model.h"
#include "app/settings_file.h"
#include "app/settings_dialog.h"
#include "app/shell_state.h"
#include "app/summary_commands.h"
#include "app/treatment_commands.h"
#include "app/undo_redo.h"
#include "common/fit_control.h"
#include "common/member_folders.h"
#include "common/record_reset.h"
#include "common/state_records.h"
#include "driver/fit_run.h"
#include "platform/settings_folder.h"
#include "resources/accelerators.h"
#include "resources/help_document.h"
#include "resources/standard_matrix.h"
#include "spectra/file_dialogs.h"

namespace pelmar {

namespace {

// The path up to and including its last folder separator, or "" when it has none.
std::string folder_with_separator(std::string_view path) {
  // Both separators count, so "C:\data\a.exp" gives "C:\data\" and "a.exp" gives "".
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string current_folder_file(const char* name) {
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  // When the current folder cannot be found, the bare name is returned instead of a full path.
  return error ? std::string(name) : (current / name).string();
}

// The message loop steps a fit through the fit-run driver; every step first tells the driver the
// spectrum the window shows.
void link_fit_run_driver() {
  // Each lambda reads the shown spectrum at the moment of its step, so moving to another member
  // during a run reaches the driver at the next step.
  FitRunLink& link = fit_run_link();
  link.begin_fit_run = [] {
    fit_run_shown_spectrum = shell_state.current_spectrum;
    begin_fit_run();
  };
  link.advance_fit_run = [] {
    fit_run_shown_spectrum = shell_state.current_spectrum;
    advance_fit_run();
  };
  link.finish_fit_run = [] {
    fit_run_shown_spectrum = shell_state.current_spectrum;
    finish_fit_run();
  };
}

}  // namespace

// The text extension comes from the last text file only when no binary file is recorded. A binary
// extension beginning with "ms" gets '*' as its third character, so "msb" becomes "ms*". Every
// derived extension is cut to eight characters, and an empty one keeps the default.
void derive_dialog_extensions() {
  FileDialogPaths& f = file_dialog_paths;
  f.binary_default_ext = "mcs";
  f.text_default_ext = "txt";
  f.exp_default_ext = "exp";
  const std::string_view binary = f.last_binary_file.view();
  const std::string_view text = series_files.last_text_file.view();
  if (binary.empty() && !text.empty()) {
    if (const std::string e = extension_of(text); !e.empty()) f.text_default_ext = e.substr(0, 8);
  }
  if (!binary.empty()) {
    std::string e = extension_of(binary);
    if (e.size() >= 3 && e.substr(0, 2) == "ms") e[2] = '*';
    if (!e.empty()) f.binary_default_ext = e.substr(0, 8);
  }
  if (const std::string e = extension_of(series_files.data_files(1).view()); !e.empty())
    f.exp_default_ext = e.substr(0, 8);
}

// This needs member 1's data and parameter names as set by the settings file and the command line.
// A calibration file with a separator replaces the stored calibration folder, and one without a
// separator leaves the folder unchanged.
void derive_working_folders() {
  series_files.data_folder = folder_with_separator(series_files.data_files(1).view());
  series_files.par_folder = folder_with_separator(series_files.par_files(1).view());
  take_member_folders(fit_control.series());
  const std::string calibration = folder_with_separator(series_files.calibration_file.view());
  if (!calibration.empty()) series_files.calibration_folder = calibration;
}

int start_up(const std::vector<std::string>& arguments) {
  start_new_task();
  // The shell and window records are replaced by their defaults before any command is installed or
  // any setting is read.
  shell_state = ShellState{};
  ui_handles = UiHandles{};
  reset_command_handlers();
  set_fit_iterating_check(fit_run_iterating);
  install_treatment_commands();
  install_compute_commands();
  install_settings_command();
  install_editor_commands();
  install_help_commands();
  install_component_commands();
  install_data_commands();
  install_output_commands();
  install_series_commands();
  install_clean_command();
  install_mouse_commands();
  install_undo_commands();
  install_delete_command();
  install_navigation_commands();
  install_partial_model_command();
  install_model_option_commands();
  link_fit_run_driver();
  install_summary_commands();
  shell_state.command_line_copy = command_line_from_arguments(arguments);
  set_start_defaults();

  shell_state.settings_folder = platform::settings_folder();
  const std::string& folder = shell_state.settings_folder;
  shell_state.settings_file_path = folder + "/" + kSettingsFileName;
  series_files.model_spec_path_settings = folder + "/stdmx.qx";
  ensure_standard_matrix_file(folder + "/stdmx.qx");
  shell_state.start_bitmap_path = folder + "/Mirlex.bmp";
  shell_state.help_file_path = folder + "/" + kHelpFileName;
  ensure_help_file(shell_state.help_file_path.str());
  series_files.model_spec_path_current = current_folder_file("stdmx.qx");

  fit_control.spectrum_count = 1;
  series_files.member_count = 1;
  SettingsValues settings = settings_from_records();
  // The result is not checked: a missing file (-1) or one cut short leaves the defaults in
  // settings, which apply_settings then stores.
  read_settings_file(std::string(shell_state.settings_file_path.view()), settings);
  apply_settings(settings);
  use_desktop_editor_for_old_setting();

  // The command line is applied after the settings file, so anything it sets replaces the restored
  // value.
  apply_command_line(shell_state.command_line_copy);
  derive_dialog_extensions();
  derive_working_folders();
  // Run defaults come last and touch no value the settings file gave.
  set_run_defaults();

  // A failed class registration returns 0 before any window exists. Otherwise the result of
  // create_main_window is returned, and win_main treats 0 as failure.
  if (register_main_class() == 0) return 0;
  ui_handles.accelerator_table = &resources::main_accelerators();
  return create_main_window();
}

int win_main(const std::vector<std::string>& arguments) {
  if (start_up(arguments) == 0) return 0;
  return run_message_loop();
}

}  // namespace pelmar
