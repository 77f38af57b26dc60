// The records of the application shell: tool settings restored from the settings file, the
// window handles and metrics, the paths of the settings folder, the stop texts, the page-setup
// values and the switches the shell keeps for the run.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_array.h"
#include "common/series_files.h"
#include "common/tool_settings.h"
#include "platform/frame.h"
#include "platform/printer.h"

namespace pelmar {

// The main window's handles and metrics.
struct UiHandles {
  int line_height = 0;        // character height plus external leading of the window's font
  int char_width = 0;         // average character width
  int client_width = 0;
  int status_line_top = 0;
  int screen_width = 0;
  int screen_height = 0;
  int marker_size = 16;
  int last_client_right = 0;    // the client size seen by the previous paint
  int last_client_bottom = 0;
  int editor_process = 0;       // the external editor started last, 0 when none
  int current_cursor = 0;
  int last_command_id = 0;
  bool start_bitmap_loaded = false;
  bool window_created = false;
  std::string program_cursor_name;     // "NoxelCur"
  std::string second_cursor_name;      // "NoxelCur1"
  const std::vector<platform::Accelerator>* accelerator_table = nullptr;
  bool operator==(const UiHandles&) const = default;
};

// Page values in hundredths of a millimetre (not saved in the settings file).
using PrintSetup = platform::PageValues;

inline constexpr int kStopMessageCount = 11;
inline constexpr int kCommandLineLength = 256;

// The computing time limit and the approximation limit as Settings last took them (or the settings
// file gave them): what Settings shows and the exit saves.  A run changes the fit's own values
// (the time limit of its parameter file, Zero's 0 approximations), never these.
struct SettingsEntries {
  int time_limit = 600;
  int approximations_limit = 50;
  bool operator==(const SettingsEntries&) const = default;
};

// The largest time limit and approximation limit Settings takes: the settings file keeps each in
// six characters.
inline constexpr int kLargestSettingsLimit = 999999;

struct ShellState {
  std::string settings_folder;
  PathText settings_file_path;         // settings folder + "/Mirlex.ini"
  PathText start_bitmap_path;          // ... "/Mirlex.bmp"
  PathText help_file_path;             // ... "/ZezivizE.dev"
  std::string command_line_copy;       // at most kCommandLineLength - 1 characters
  std::string base_caption;
  bool editor_watch = false;
  int editor_exit_code = 0;            // the editor's exit code seen by the last watch
  std::string edited_par_file;         // the parameter file Edit opened last
  int current_spectrum = 1;            // the spectrum shown and edited
  bool show_singlets_summary = false;  // open the summary table once the next run has started
  bool show_doublets_summary = false;
  bool show_sextets_summary = false;
  std::string prompt_text;             // the red prompt of display state 5 (at most 256 characters)
  bool print_spectrum = true, print_field_distribution = true, print_qs_distribution = true,
       print_overview = true;
  bool new_page_portrait = false;
  bool landscape_layout = false;       // the last page layout was limited by the page height
  int combine_dialog_step = 0;         // which file dialog of Add or Subtract spectra is open
  bool exit_done = false;              // the exit sequence ran
  bool force_recompile = true;         // the next Compute compiles the model whatever the times
  bool pr1_protocol = false;           // the computation is a zero-approximation run (".pr1")
  int kept_stop_code = 0;              // the stop of the last fit, shown again after the evaluation
                                       // that moving to another member of the series runs (0: none)
  // The Zero posted next redraws what Undo, Redo, Edit or Dropped down points changed: no run of
  // the user's.
  bool zero_shows_restored_state = false;
  bool stop_reason_hidden = false;     // the last evaluation was such a redraw: no stop reason
  std::string message_buffer;          // the composed text a dialog shows
  std::array<std::string, 16> par_file_list;   // the names of a series' parameter files
  std::array<std::string, kStopMessageCount> stop_messages;   // STOP_MESSAGES, 1-based below
  std::array<unsigned, 4> summary_cell_colours{};
  SettingsEntries settings_entries;
  bool operator==(const ShellState&) const = default;
};

extern UiHandles ui_handles;
extern PrintSetup print_setup;
extern ShellState shell_state;

// The current spectrum as an index of the per-spectrum records (1..16).
int current_spectrum();

// The stop text of a stop code: codes above 11 show the eleventh.
std::string_view stop_message(int stop_code);

// What the window shows where a run ends: the stop text, and after a run that formed the
// statistics of its fit, or a Zero (whose statistics the reports print), when they mark errors in
// any spectrum of the series, the sentence that
// says so with the least accuracy they need, short enough to stay beside the stop text in the
// status strip ("Errors marked: they need Q 4, Alpha 2.", the highest Q and Alpha any spectrum
// needs, or "Errors marked: no accuracy resolves them." when a spectrum's marks need more than
// any accuracy gives).
std::string run_end_message(int stop_code);

// The defaults WinMain sets before the settings file is read (the series names through the
// editor watch and data write time) and after it (modes, run states, page setup, stop texts,
// print selection, summary colours).
void set_start_defaults();
void set_run_defaults();

}  // namespace pelmar
