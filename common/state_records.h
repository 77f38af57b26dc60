// The program's state shared by every subsystem: run and display state, logical switches,
// the cells of the application shell that the files and numerics read and write.
#pragma once

#include <cstdint>

#include "common/fixed_array.h"
#include "common/text_field.h"

namespace pelmar {

// Fit run state and display state.
struct RunState {
  int fit_run_state = -1;   // -1 idle, 1 start, 2 iterating, 0 finished
  int display_state = 0;    // 0..7
  int read_status = 0;      // status of the last data read
  int run_counter = 0;      // numbers the history copies of the parameter file
  // Member 1's compilation has just begun the protocol the next run goes on in: the protocols of
  // the other members begin anew with it, so that each holds the runs member 1's holds.
  bool protocol_begun = false;
};

// Display states requested by the files and numerics.
inline constexpr int kDisplayStart = 0;
inline constexpr int kDisplayMain = 2;
inline constexpr int kDisplayFitFinished = 3;
inline constexpr int kDisplaySingularMatrix = 4;
inline constexpr int kDisplayImported = 6;

// The program's logical switches.
struct StateFlags {
  bool velocity_calibrated = false;
  bool isotope_fe57 = true;           // false: 119Sn
  bool experiment_only_mode = true;   // no parameter file for the task yet
  bool component_mode = false;
  bool results_recompile = false;     // the results code is recompiling partial models
  bool data_kind_text = false;        // TXT, WIS or WS5 data rather than EXP
  bool data_kind_wis = false;         // WIS or WS5: tag records before the counts
  bool emission_spectrum = false;
  bool calibration_spectrum = false;
  bool decimal_comma = false;
  bool print_selection = false;
  bool comparison_shown = false;
  bool field_distribution_view = false;   // the P(B) graph is shown instead of the spectrum
  bool qs_distribution_view = false;      // the P(QS) graph is shown instead of the spectrum
  bool summaries_at_fit_start = false;
  bool editor_running = false;
  bool par_read_only_accepted = false;
  bool doublet_line2_intensity_flag = false;     // the looked-up doublet has an HI2D parameter
  bool doublet_positions_by_line_flag = false;   // its P01D has mode N (line positions)
  bool calibration_file_present = false;         // the calibration file of the settings is in use
  bool modify_mode = false;           // the drag handles and the level bar of the current component
  bool partial_model_shown = false;   // the model of the marked components replaces the model curve
  bool markers_drawn = false;         // the handle markers are on the screen over saved squares
  bool ratio_link_mode = false;       // summary tables: determining line ratios may be moved
  bool width_link_mode = false;       // summary tables: determining widths may be moved
  bool data_backup_pending = false;   // a repaired data file waits for the user's keep-or-undo
  // A data file was rescaled to the background level 1 after the points and the model values in
  // memory were read and computed: they no longer belong to it until a run (Zero) reads it again.
  bool data_rescaled_after_model = false;
  bool summary_reopen = false;        // a component dialog asked a summary table to reopen
  bool reopen_sextets_summary = false;
  bool reopen_doublets_summary = false;
  bool reopen_singlets_summary = false;
};

// A file's last-write time as the shell remembers it; 0 means none.
using FileTime = std::int64_t;

// Cells of the application shell that the files and numerics use.
struct ShellCells {
  int saved_approximations_limit = 0;
  FileTime remembered_par_time = 0;
  FileTime watched_data_time = 0;
  Array1<int, 4> marked_ranges;        // first and last channel of two marked ranges
  double measuring_time = 0.0;         // seconds, of a laser calibration measurement
  BlankText<10> display_format{"(f12.4,a)"};   // values in dialogs: (f12.6,a) in mm/s
};

// The pixel frame of the graph area of the main window (device rows grow downwards).
struct PlotFrame {
  int toolbar_height = 0;
  int frame_top = 0;      // top end of the grid lines; the top row of the distribution graphs
  int map_top = 0;        // the row of y_max in the spectrum graph
  int frame_bottom = 0;   // bottom of the spectrum area and top of the residual band
  int map_bottom = 0;     // y_min of the spectrum graph maps to map_bottom − 5
  int axis_row = 0;       // bottom end of the grid lines and of the residual band
  int plot_left = 0;      // the column of the lower end of the x range
  int table_width = 0;    // the parameter-table column of Modify mode
  int plot_right = 0;     // the column of the upper end of the x range
};

extern RunState run_state;
extern StateFlags state_flags;
extern ShellCells shell;
extern PlotFrame plot_frame;

}  // namespace pelmar
