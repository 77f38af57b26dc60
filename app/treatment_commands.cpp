#include "app/treatment_commands.h"

#include <algorithm>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "graphs/plot_ranges.h"
#include "platform/hooks.h"
#include "spectra/spectrum_data.h"
#include "treatment/geometry_correction.h"
#include "treatment/jumped_out_points.h"
#include "treatment/laser_calibration.h"
#include "treatment/spectrum_combination.h"
#include "treatment/spectrum_quality.h"
#include "treatment/velocity_transform.h"

namespace pelmar {

namespace {

constexpr int kQuality = 86, kDroppedPoints = 96, kWithCalibrator = 104, kTransform = 113,
              kAdd = 117, kSubtract = 118, kFittingButton = 201, kEditButton = 203, kZero = 204;

void repair_points() {
  if (platform::message_box("Do you want to try repairing the jumped-out point?", "Question",
                            platform::kYesNo, platform::kIconQuestion, 2) == platform::kIdYes)
    repair_jumped_out_points(shell_state.current_spectrum);
}

// The transformed data file shown: read again, the graph's ranges from its points.
void show_transformed_data(int k) {
  RecordFile& data = unit(data_unit(k));
  if (data.open(series_files.data_files(k).str(), FileStatus::Old, FileAction::Read) != kIoOk) return;
  read_spectrum_data(k);
  data.close();
  const int n = std::clamp(fit_control.point_count, 0, kMaxPoints);
  if (n < 2) return;
  const auto& x = spectrum_points.x;
  plot_ranges.x_min = std::min(0.0f, 2.0f * x(k, 1) - x(k, 2));
  plot_ranges.x_max = 2.0f * x(k, n) - x(k, n - 1);
  const float* y = spectrum_points.measured.row(k);
  const auto [low, high] = std::minmax_element(y, y + n);
  plot_ranges.y_min = *low;
  plot_ranges.y_max = *high;
  run_state.display_state = kDisplayImported;
  platform::hooks().invalidate(nullptr, true);
}

void transform() {
  const int k = shell_state.current_spectrum;
  if (transform_to_velocity(k) != 1) {
    platform::message_box(kTransformationNotDone, "Error", platform::kOk, platform::kIconInformation);
    return;
  }
  platform::hooks().set_caption("Task: " + series_files.task_names(k).str());
  platform::hooks().set_menu_enabled(kTransform, false);
  if (state_flags.experiment_only_mode) {
    show_transformed_data(k);
  } else {
    platform::hooks().focus_main_window(0);
    platform::hooks().set_button_enabled(kFittingButton, true);
    platform::post_command(kZero);
  }
}

}  // namespace

void install_treatment_commands() {
  set_command_handler(kQuality, [] { spectrum_quality(shell_state.current_spectrum); });
  set_command_handler(kDroppedPoints, repair_points);
  set_command_handler(kTransform, transform);
  set_command_handler(kAdd, [] { add_spectra(shell_state.current_spectrum); });
  set_command_handler(kSubtract, [] { subtract_spectra(shell_state.current_spectrum); });
}

int finish_laser_calibration() {
  const int result = laser_velocity_calibration(shell_state.current_spectrum);
  if (result == 1) {
    plot_ranges.y_min = laser_calibration.y_min;
    plot_ranges.y_max = laser_calibration.y_max;
    lasercorr_box();
    write_calibration_result();
  }
  platform::hooks().set_button_enabled(kEditButton, false);
  platform::hooks().set_menu_enabled(kWithCalibrator, false);
  return result;
}

}  // namespace pelmar
