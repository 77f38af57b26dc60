#include "app/treatment_commands.h"

#include <algorithm>
#include <string>

#include "app/command_enabling.h"
#include "app/command_table.h"
#include "app/shell_state.h"
#include "components/component_records.h"
#include "common/fit_control.h"
#include "common/plot_ranges.h"
#include "common/record_file.h"
#include "common/repaint.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "graphs/handle_positions.h"
#include "graphs/spectrum_ranges.h"
#include "model/spectrum_level.h"
#include "platform/file_times.h"
#include "platform/hooks.h"
#include "spectra/spectrum_data.h"
#include "treatment/fold_command.h"
#include "treatment/geometry_correction.h"
#include "treatment/jumped_out_points.h"
#include "treatment/laser_calibration.h"
#include "treatment/levelled.h"
#include "treatment/recalculate.h"
#include "treatment/reference_calibration.h"
#include "treatment/reverse.h"
#include "treatment/spectrum_combination.h"
#include "treatment/spectrum_quality.h"
#include "treatment/split.h"
#include "treatment/treated_file.h"
#include "treatment/velocity_transform.h"
#include "resources/command_ids.h"
#include "common/undo_store.h"

namespace pelmar {
namespace {

void set_command(int command, bool enabled) {
  platform::hooks().set_menu_enabled(command, enabled);
  platform::hooks().set_toolbar_enabled(command, enabled);
}

// The data file was written by the program itself: the editor watch takes its new time, so that
// the change is not taken for an edit by the user, and the editor opens it.
void watch_data_file(int k) {
  const std::string path = series_files.data_files(k).str();
  shell.watched_data_time = platform::last_write_time(path);
  series_files.watched_data_file = path;
  series_files.editor_command_line = series_files.editor_path.str() + " " + path + " ";
}

void remember_data_file(int k) {
  watch_data_file(k);
  platform::hooks().set_button_enabled(kCommandEdit, true);
}

void fold() {
  const int k = shell_state.current_spectrum;
  if (run_fold_command(k) != 1) return;
  set_command(kCommandReverse, true);
  set_command(kCommandQuality, true);
  set_command(kCommandFold, false);
  set_command(kCommandSplit, false);
  remember_data_file(k);
}

// Reverse and Quality: the operation with the hourglass; the data file it wrote (`rewrites`) or
// read is remembered.
void run_on_data_file(int (*operation)(int), bool rewrites) {
  const int k = shell_state.current_spectrum;
  platform::hooks().set_cursor(platform::kCursorWait, false, true);
  const int result = operation(k);
  platform::hooks().set_cursor(ui_handles.current_cursor, false, true);
  if (result != 0) {
    // The kept models were fitted to the data as they were: none of them is offered to Undo.
    if (rewrites) empty_undo_store();
    platform::hooks().focus_main_window(0);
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
  const int k = shell_state.current_spectrum;
  // Points in memory that no longer match the data file are refused before the question.
  if (!model_matches_data_files()) return;
  if (platform::message_box("Really do you want to remove the background slope?", "Question",
                            platform::kYesNo, platform::kIconQuestion, 2) != platform::kIdYes)
    return;
  const std::string task = series_files.task_names(k).str();
  // The levelled spectrum is a new task.
  if (make_levelled_spectrum(k) == 1 && series_files.task_names(k).str() != task) empty_undo_store();
}

void recalculate() {
  const int result = normalise_to_baseline(shell_state.current_spectrum);
  // Both files were rewritten: the models kept before belong to the data as it was.
  if (result > 0) empty_undo_store();
  if (result > 0)
    repaint_main_window();
  else if (result == 0)
    platform::message_box("Recalculation not successful!", "Attention!", platform::kOk,
                          platform::kIconInformation);
}

void repair_points() {
  if (!state_flags.experiment_only_mode && !model_matches_data_files()) return;
  if (platform::message_box("Do you want to try repairing the jumped-out point?", "Question",
                            platform::kYesNo, platform::kIconQuestion, 2) != platform::kIdYes ||
      repair_jumped_out_points(shell_state.current_spectrum) != 1)
    return;
  // With a model, the Zero the repair posts and the one that putting the file back posts redraw
  // the data as they now are: no run of the user's, so no stop reason stands beside them.
  const bool model = !state_flags.experiment_only_mode;
  shell_state.zero_shows_restored_state = model;
  if (keep_or_undo_repair(shell_state.current_spectrum) == 0) shell_state.zero_shows_restored_state = model;
}

// The transformed data file shown: read again, the graph's ranges from its points, drawn as the
// spectrum of the task (on the velocity axis), not as the imported channels.
void show_transformed_data(int k) {
  RecordFile& data = unit(data_unit(k));
  if (data.open(series_files.data_files(k).str(), FileStatus::Old, FileAction::Read) != kIoOk) return;
  read_series_spectrum(k);
  data.close();
  if (fit_control.point_count < 2) return;
  measured_spectrum_ranges(k);
  repaint_main_window();
}

void transform() {
  const int k = shell_state.current_spectrum;
  float constant = 1.0f;
  if (transform_to_velocity(k, &constant) != 1) {
    platform::message_box(kTransformationNotDone, "Error", platform::kOk, platform::kIconInformation);
    return;
  }
  empty_undo_store();
  // The width the component dialogs offer follows the new scale: channels become mm/s.
  component_dialog_values.default_line_width *= constant;
  platform::hooks().set_caption("Task: " + series_files.task_names(k).str());
  platform::hooks().set_menu_enabled(kCommandTransform, false);
  if (state_flags.experiment_only_mode) {
    show_transformed_data(k);
  } else {
    platform::hooks().focus_main_window(0);
    platform::hooks().set_button_enabled(kCommandFittingButton, true);
    platform::post_command(kCommandZero);
  }
}

// Add and Subtract.  Once the combination shows a spectrum, the window is in experiment-only mode
// for it: the task that was open is neither computed, changed nor undone from it, and no handle
// or pick of its model is left to take.  A saved result is a task of its own; one not saved has
// no data file, and the current member's data file is still the old task's, so the commands that
// work on that file are greyed as well.  Both are refused while a fit runs, whose end would take the
// combined spectrum for its task.
void show_combined_spectrum(int k, CombinationEnd end) {
  if (end == CombinationEnd::Unshown) return;
  state_flags.component_mode = false;
  placement_state.clicks_pending = 0;
  placement_state.drag_handle = 0;
  // The spectrum shown belongs to no task yet: the old task's backups are no state of it.
  empty_undo_store();
  grey_task_commands();
  platform::Hooks& h = platform::hooks();
  h.set_button_enabled(kCommandEdit, false);
  if (end == CombinationEnd::Saved) {
    watch_data_file(k);
    h.set_caption("Task: " + series_files.task_names(k).str());
    return;
  }
  for (int id : {kCommandTouchUp, kCommandFold, kCommandSplit, kCommandReverse, kCommandQuality,
                 kCommandDroppedPoints, kCommandTransform, kCommandTitle})
    set_command(id, false);
  h.set_caption(shell_state.base_caption);
}

void combine(int (*operation)(int, CombinationEnd*)) {
  const int k = shell_state.current_spectrum;
  CombinationEnd end = CombinationEnd::Unshown;
  operation(k, &end);
  show_combined_spectrum(k, end);
}

// With iron or with SNP: the calibration from the fitted reference absorber of the spectrum
// shown; once its file is saved, Transform can use it.
void calibrate_with_reference(ReferenceAbsorber absorber) {
  const int k = shell_state.current_spectrum;
  if (reference_calibration_command(absorber, k) != 1) return;
  const std::string_view task = series_files.task_names(k).view();
  platform::hooks().set_menu_enabled(kCommandTransform, task.empty() || task.back() != 'v');
}

}  // namespace

void install_treatment_commands() {
  set_command_handler(kCommandCalibrationIron, [] { calibrate_with_reference(ReferenceAbsorber::Iron); });
  set_command_handler(kCommandCalibrationSnp, [] { calibrate_with_reference(ReferenceAbsorber::Snp); });
  set_command_handler(kCommandFold, fold);
  set_command_handler(kCommandSplit, split);
  set_command_handler(kCommandReverse, [] { run_on_data_file(reverse_spectrum, true); });
  set_command_handler(kCommandLevelled, levelled);
  set_command_handler(kCommandRecalculate, recalculate);
  set_command_handler(kCommandQuality, [] { run_on_data_file(spectrum_quality, false); });
  set_command_handler(kCommandDroppedPoints, repair_points);
  set_command_handler(kCommandTransform, transform);
  set_command_handler(kCommandAddSpectra, [] { combine(add_spectra); });
  set_command_handler(kCommandSubtractSpectra, [] { combine(subtract_spectra); });
}

int finish_laser_calibration() {
  const int result = laser_velocity_calibration(shell_state.current_spectrum);
  if (result == 1) {
    plot_ranges.y_min = laser_calibration.y_min;
    plot_ranges.y_max = laser_calibration.y_max;
    lasercorr_box();
    write_calibration_result();
  }
  platform::hooks().set_button_enabled(kCommandEdit, false);
  platform::hooks().set_menu_enabled(kCommandCalibrationCalibrator, false);
  return result;
}

}  // namespace pelmar
