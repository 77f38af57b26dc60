#include "treatment/recalculate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/failed_writes.h"
#include "common/field_format.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/undo_store.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "model/parameter_file.h"
#include "platform/hooks.h"
#include "spectra/exp_file.h"
#include "spectra/file_utils.h"
#include "model/spectrum_level.h"
#include "spectra/spectrum_data.h"
#include "treatment/file_replacement.h"
#include "treatment/treated_file.h"

namespace pelmar {
namespace {

constexpr const char* kTerminated = "\n\nComputation will be terminated!";

void stop_box(const std::string& text) {
  platform::message_box(text, "Error", platform::kOk, platform::kIconError);
}

void cannot_create_box(const std::string& path) {
  platform::message_box(cannot_create_text(path), "Error", platform::kOk, platform::kIconWarning);
}

bool read_data(int k) {
  const std::string path = series_files.data_files(k).str();
  wait_file_not_in_use(path);
  RecordFile& data = unit(data_unit(k));
  if (data.open(path, FileStatus::Old, FileAction::Read) != kIoOk) {
    file_error_box(path);
    return false;
  }
  run_state.read_status = 0;
  // A read that brings the spectrum to level 1 rewrites both files and leaves nothing to
  // recalculate; the window goes on showing the points with the curve computed for them.
  read_series_spectrum(k, RescaledPoints::AsRead);
  data.close();
  if (run_state.read_status > 0) {
    stop_box(std::string(read_status_text(run_state.read_status)) + kTerminated);
    return false;
  }
  return true;
}

// Reads the parameter file; model_code gets the first 20 characters of its first record.
bool read_parameters(int k, std::string& model_code) {
  const std::string path = series_files.par_files(k).str();
  wait_file_not_in_use(path);
  RecordFile& par = unit(par_unit(k));
  if (par.open(path, FileStatus::Old, FileAction::Read) != kIoOk) {
    file_error_box(path);
    return false;
  }
  std::string record;
  par.read_record(record);
  model_code = record.substr(0, 20);
  model_code.resize(20, ' ');   // read as 20 characters: a short record is blank-padded
  read_parameter_file(k);
  par.close();
  switch (run_state.read_status) {
    case 1: stop_box(kParNoParametersMessage); return false;
    case 2: stop_box(kParTooManyParametersMessage); return false;
    case 4: stop_box(kParReadErrorsMessage); return false;
    default: return true;
  }
}

}  // namespace

float baseline_level(int shape, float b1, float b2, float b3) {
  if (shape == 3) return (b1 + b2) * 0.5f;
  if (shape == 6) return (b1 + b3) * 0.5f;
  return b1;
}

int normalise_to_baseline(int k) {
  if (!read_data(k)) return 0;
  if (!state_flags.velocity_calibrated) {
    platform::message_box("Only a spectrum on the velocity scale can be recalculated.",
                          "Attention!", platform::kOk, platform::kIconInformation);
    return -1;
  }
  std::string model_code;
  if (!read_parameters(k, model_code)) return 0;

  ParameterTable& t = parameter_table;
  const int count = std::min(background_model.background_param_count, kMaxSlots);
  auto value = [&](int slot) { return slot <= count ? t.values(slot, k) : 0.0f; };
  const float level = baseline_level(background_model.background_shape, value(1), value(2),
                                     value(3));
  if (level == 1.0f || level > 100.0f) return -1;
  if (!(level > 0.0f)) {
    stop_box("The background level " + real_to_text(level, 4) +
             " is not positive: the spectrum cannot be recalculated.");
    return 0;
  }

  // The background and its bounds divided by L, kept aside until both files are in place.
  std::vector<float> values, lower, upper;
  for (int slot = 1; slot <= count; ++slot) {
    values.push_back(t.values(slot, k));
    lower.push_back(t.lower(slot, k));
    upper.push_back(t.upper(slot, k));
    t.values(slot, k) /= level;
    if (t.lower(slot, k) != 0.0f) t.lower(slot, k) /= level;
    if (t.upper(slot, k) != 0.0f) t.upper(slot, k) /= level;
  }
  auto restore = [&] {
    for (int slot = 1; slot <= count; ++slot) {
      const auto i = static_cast<std::size_t>(slot - 1);
      t.values(slot, k) = values[i];
      t.lower(slot, k) = lower[i];
      t.upper(slot, k) = upper[i];
    }
  };

  const std::string par_path = series_files.par_files(k).str();
  const std::string exp_path = series_files.data_files(k).str();
  // Both files are waited for, and compared with what was read, before either is written.
  if (!task_files_ready({par_path, exp_path})) {
    restore();
    return -1;
  }
  ReplacementFile par(par_path, par_unit(k));
  bool written = par.open() == kIoOk;
  if (written) {
    par.file().write_record(model_code);
    write_par_parameters(k, TitleText(fit_control.fit_title.trimmed()), par_unit(k));
    written = par.close() == kIoOk;
  }
  if (!written) {
    restore();
    cannot_create_box(par_path);
    return 0;
  }

  const int n = fit_control.points();
  std::vector<float> y(static_cast<std::size_t>(std::max(n, 0))),
      w(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) {
    y[static_cast<std::size_t>(i - 1)] = spectrum_points.measured(k, i) / level;
    w[static_cast<std::size_t>(i - 1)] = spectrum_points.weight(k, i) * level * level;
  }
  ReplacementFile exp(exp_path, data_unit(k));
  written = exp.open() == kIoOk;
  if (written) {
    write_exp_weighted(exp.file(), TitleText(fit_control.fit_title.trimmed()), n,
                       spectrum_points.x.row(k), y.data(), w.data());
    exp.file().write_record(" 0");
    written = exp.close() == kIoOk;
  }
  if (!written) {
    restore();
    cannot_create_box(exp_path);
    return 0;
  }
  // The data file first: a parameter file with its ".new" beside it marks an unfinished pair.
  if (exp.commit() != kIoOk || par.commit() != kIoOk) {
    restore();
    cannot_create_box(par_path);
    return 0;
  }
  // The points in memory stay as read and the model values as computed for them.
  state_flags.data_rescaled_after_model = true;
  return 1;
}

}  // namespace pelmar
