#include "treatment/levelled.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "model/par_backup.h"
#include "platform/hooks.h"
#include "spectra/channel_checks.h"
#include "spectra/exp_file.h"
#include "treatment/treated_file.h"
#include "resources/command_ids.h"

namespace pelmar {
namespace {

constexpr int kSlopeSlot = 2;   // B2

// The name up to the extension's "." of its file-name part, with the suffix.
std::string with_suffix(const std::string& path, const char* suffix) {
  const std::size_t dot = extension_dot(path);
  return (dot == std::string::npos ? path : path.substr(0, dot)) + suffix;
}

}  // namespace

int make_levelled_spectrum(int k) {
  const int shape = background_model.background_shape;
  const float slope = parameter_table.values(kSlopeSlot, k);
  if ((shape != 2 && shape != 8) || slope == 0.0f ||
      background_model.background_param_count < kSlopeSlot) {
    platform::hooks().invalidate(nullptr, true);
    platform::hooks().update_now();
    return 1;
  }
  // The counts are levelled as the points in memory hold them.
  if (!model_matches_data_files()) return 0;
  const std::string data_file = with_suffix(series_files.data_files(k).str(), "l.exp");
  const std::string par_file = with_suffix(series_files.par_files(k).str(), "l.par");
  // The files of the levelled task may be the user's own: each one there is replaced only on Yes,
  // and a No writes nothing.
  if (!may_overwrite(data_file) || !may_overwrite(par_file)) return 0;

  const int n = fit_control.points();
  const float middle = background_model.spectrum_middle;
  std::vector<float> y(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i)
    y[static_cast<std::size_t>(i - 1)] =
        spectrum_points.measured(k, i) - slope * (spectrum_points.x(k, i) - middle);

  // The weights are the data file's own: those in memory have been divided by the counts at the
  // start of a run and would lower the weight of every point above 1.
  const bool velocity = state_flags.velocity_calibrated;
  const std::vector<float> weights =
      velocity ? read_exp_weights(series_files.data_files(k).str(), std::max(n, 0)) : std::vector<float>{};

  TitleText title;
  title = std::string(fit_control.fit_title.trimmed());
  title = marked_title(title, 'l');
  wait_file_not_in_use(data_file);
  if (write_treated_spectrum(data_file, title, n, spectrum_points.x.row(k), y.data(),
                             velocity ? weights.data() : nullptr, false) != kIoOk) {
    write_error_box(data_file);
    return 0;
  }

  // The new parameter file: the model with the slope fixed at 0, under the new names.
  const SeriesFiles old_files = series_files;
  const auto old_fit_title = fit_control.fit_title;
  const float old_error = parameter_table.errors(kSlopeSlot, k);
  parameter_table.values(kSlopeSlot, k) = 0.0f;
  parameter_table.errors(kSlopeSlot, k) = 0.0f;
  TaskText task;
  task = series_files.task_names(k).str() + "l";
  series_files.task_names(k) = task;
  series_files.titles(k) = title.view();
  series_files.data_files(k) = data_file;
  series_files.par_files(k) = par_file;
  fit_control.fit_title = title.view();
  if (save_par_with_backup(k, true, false) != 1) {
    series_files = old_files;
    fit_control.fit_title = old_fit_title;
    parameter_table.values(kSlopeSlot, k) = slope;
    parameter_table.errors(kSlopeSlot, k) = old_error;
    std::remove(data_file.c_str());
    return 0;
  }
  platform::hooks().set_caption("Task: " + task.str());
  platform::hooks().focus_main_window(0);
  platform::hooks().set_button_enabled(kCommandZero, true);
  platform::post_command(kCommandZero);
  return 1;
}

}  // namespace pelmar
