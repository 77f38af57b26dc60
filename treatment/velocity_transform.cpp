#include "treatment/velocity_transform.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "model/diagnostics.h"
#include "model/global_parameters.h"
#include "model/parameter_file.h"
#include "model/scanner.h"
#include "platform/hooks.h"
#include "spectra/channel_checks.h"
#include "spectra/exp_file.h"
#include "model/spectrum_level.h"
#include "spectra/spectrum_data.h"
#include "treatment/calibration_file.h"

namespace pelmar {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTerminated = "\n\nComputation will be terminated!";
constexpr int kModelCodeColumns = 20;

// Factor and offset of a conversion with their errors.
struct Conversion {
  double c, sigma_c, r, sigma_r, m, sigma_m;
};

// The column of spectrum k of the parameter table, kept to undo the conversion.
struct ParameterColumn {
  std::vector<float> values, errors, lower, upper;
};

ParameterColumn save_column(int k, int npar) {
  ParameterColumn c;
  const ParameterTable& t = parameter_table;
  for (int i = 1; i <= npar; ++i) {
    c.values.push_back(t.values(i, k));
    c.errors.push_back(t.errors(i, k));
    c.lower.push_back(t.lower(i, k));
    c.upper.push_back(t.upper(i, k));
  }
  return c;
}

void restore_column(int k, const ParameterColumn& c) {
  ParameterTable& t = parameter_table;
  for (std::size_t j = 0; j < c.values.size(); ++j) {
    const int i = static_cast<int>(j) + 1;
    t.values(i, k) = c.values[j];
    t.errors(i, k) = c.errors[j];
    t.lower(i, k) = c.lower[j];
    t.upper(i, k) = c.upper[j];
  }
}

// The background shape (the digit of B1R<shape> or B1A<shape>) and the number of background
// parameters; shape 1 and no parameter when the first name is not a background name.
void background_of_model(int& shape, int& count) {
  const ParameterName& first = parameter_table.names(1);
  shape = 1;
  count = 0;
  const char digit = first[3];
  if (first[0] == 'B' && first[1] == '1' && (first[2] == 'R' || first[2] == 'A') && digit >= '1' &&
      digit <= '0' + kMaxBackgroundShape) {
    shape = digit - '0';
    count = BACKGROUND_PARAM_COUNTS[shape - 1];
  }
}

// Converts slots nbg + 1 .. npar of spectrum k in place.
void convert_component_parameters(int k, int nbg, int npar, const Conversion& cv) {
  ParameterTable& t = parameter_table;
  for (int i = nbg + 1; i <= npar; ++i) {
    const double v = t.values(i, k), e = t.errors(i, k), l = t.lower(i, k), u = t.upper(i, k);
    double nv = v, ne = e, nl = l, nu = u;
    for (const VelocityConversionRow& row : VELOCITY_CONVERSION_TABLE) {
      if (!name_matches(row.pattern, t.names(i))) continue;
      const double f = row.factor == 'c' ? cv.c : row.factor == 'r' ? cv.r : 1.0;
      const double sf = row.factor == 'c' ? cv.sigma_c : row.factor == 'r' ? cv.sigma_r : 0.0;
      const double o = row.offset_m ? cv.m : 0.0;
      const double so = row.offset_m ? cv.sigma_m : 0.0;
      nv = f * (v - o);
      if (e != 0.0) ne = std::sqrt(e * e * f * f + (v - o) * sf * (v - o) * sf + f * so * f * so);
      if (l != 0.0) nl = f * (l - o);
      if (u != 0.0) nu = f * (u - o);
    }
    t.values(i, k) = static_cast<float>(nv);
    t.errors(i, k) = static_cast<float>(ne);
    t.lower(i, k) = static_cast<float>(nl);
    t.upper(i, k) = static_cast<float>(nu);
  }
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string file_name_of(const std::string& path) { return fs::path(path).filename().string(); }

// The text with "v" appended after its last non-blank character; unchanged when it is full.
template <std::size_t N>
BlankText<N> with_v(const BlankText<N>& text) {
  const std::string_view t = text.trimmed();
  if (t.size() >= N) return text;
  return BlankText<N>(std::string(t) + "v");
}

void cannot_create(const std::string& path) {
  platform::message_box("File " + path + " cannot be created! Disk full?", "Error", platform::kOk,
                        platform::kIconWarning);
}

// Renames the written temporary files over their final names; false (after the message) when one
// of them cannot be renamed.
bool commit(const std::vector<std::pair<std::string, std::string>>& moves) {
  for (const auto& [from, to] : moves) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
      cannot_create(to);
      for (const auto& m : moves) fs::remove(m.first, ec);
      return false;
    }
  }
  return true;
}

// Reads the data of member k; false after the message.
bool read_data(int k) {
  const std::string path = series_files.data_files(k).str();
  run_state.read_status = 0;
  wait_file_not_in_use(path);
  RecordFile& data = unit(data_unit(k));
  if (data.open(path, FileStatus::Old, FileAction::Read) != kIoOk) {
    refuse_file(path);
    return false;
  }
  // A level of the old model's first parameter between 1 and 2 would make the reader rescale
  // the data to a relative level; the model is read afterwards.
  parameter_table.values(1, k) = 0.0f;
  read_series_spectrum(k);
  data.close();
  const int status = run_state.read_status;
  if (status > 0 || scanner.diag_count(kCountErrors) > 0) {
    const std::string text = status > 0 ? std::string(read_status_text(status))
                                        : std::string("Error in the data file.");
    platform::message_box(text + kTerminated, "Error", platform::kOk, platform::kIconError);
    return false;
  }
  return true;
}

// Reads the model code and the parameter file of member k; false after the message.
bool read_model(int k, std::string& model_code) {
  const std::string path = series_files.par_files(k).str();
  run_state.read_status = 0;
  wait_file_not_in_use(path);
  RecordFile& par = unit(par_unit(k));
  if (par.open(path, FileStatus::Old, FileAction::Read) != kIoOk) {
    refuse_file(path);
    return false;
  }
  std::string record;
  if (par.read_record(record) != kIoOk) record.clear();
  model_code = fmt("(A20)", record.substr(0, std::min<std::size_t>(record.size(), kModelCodeColumns)));
  read_parameter_file(k);
  par.close();
  const char* text = nullptr;
  switch (run_state.read_status) {
    case 1: text = kParNoParametersMessage; break;
    case 2: text = kParTooManyParametersMessage; break;
    case 4: text = kParReadErrorsMessage; break;
    default: break;
  }
  if (text != nullptr) {
    platform::message_box(text, "Error", platform::kOk, platform::kIconError);
    return false;
  }
  return true;
}

}  // namespace

std::string path_with_ending(std::string_view path, std::string_view ending) {
  const std::size_t dot = extension_dot(path);
  return std::string(path.substr(0, dot)) + std::string(ending);
}

int transform_to_velocity(int k, float* constant) {
  if (k < 1 || k > kMaxSpectra) return 0;

  // Calibration.
  const std::string calibration_path = series_files.calibration_file.str();
  wait_file_not_in_use(calibration_path);
  CalibrationValues cal;
  const int cal_status = read_calibration_values(calibration_path, cal);
  if (cal_status == kCalibrationCannotOpen) {
    refuse_file(calibration_path);
    return 0;
  }
  // A constant of 0 would put every point at 0 mm/s.
  const float c = static_cast<float>(cal.constant);
  if (cal_status != kCalibrationRead || c == 0.0f || !std::isfinite(c)) {
    platform::message_box("Error in the calibration file!", "Error", platform::kOk,
                          platform::kIconInformation);
    return 0;
  }
  Conversion cv;
  cv.c = c;
  cv.sigma_c = static_cast<float>(cal.constant_error);
  cv.m = static_cast<float>(cal.zero_channel);
  cv.sigma_m = static_cast<float>(cal.zero_channel_error);
  cv.r = 1.0 / cv.c;
  cv.sigma_r = cv.sigma_c / (cv.c * cv.c);

  if (!read_data(k)) return 0;
  const int n = fit_control.point_count;
  const bool model = !state_flags.experiment_only_mode;

  // Baseline and model.
  double b0 = 0.0;
  std::string model_code;
  int npar = 0;
  ParameterColumn original;
  if (!model) {
    if (n < 14) {
      platform::message_box(std::string(read_status_text(kReadTooManyPoints)) + kTerminated,
                            "Error", platform::kOk, platform::kIconError);
      return 0;
    }
    for (int j = 3; j <= 12; ++j) b0 += spectrum_points.measured(k, j);
    for (int j = n - 11; j <= n - 2; ++j) b0 += spectrum_points.measured(k, j);
    b0 /= 20.0;
  } else {
    if (!read_model(k, model_code)) return 0;
    npar = std::clamp(fit_control.param_count, 0, kMaxSlots);
    int shape = 1, nbg = 0;
    background_of_model(shape, nbg);
    nbg = std::min(nbg, npar);
    const ParameterTable& t = parameter_table;
    b0 = shape == 3 ? (t.values(1, k) + t.values(2, k)) / 2.0
         : shape == 6 ? (t.values(1, k) + t.values(3, k)) / 2.0
                      : t.values(1, k);
    b0 = static_cast<float>(b0);
    if (b0 != 0.0 && std::isfinite(b0)) {
      original = save_column(k, npar);
      ParameterTable& w = parameter_table;
      for (int i = 1; i <= nbg; ++i) {
        w.values(i, k) = static_cast<float>(w.values(i, k) / b0);
        if (w.lower(i, k) != 0.0f) w.lower(i, k) = static_cast<float>(w.lower(i, k) / b0);
        if (w.upper(i, k) != 0.0f) w.upper(i, k) = static_cast<float>(w.upper(i, k) / b0);
      }
      convert_component_parameters(k, nbg, npar, cv);
    }
  }
  if (b0 == 0.0 || !std::isfinite(b0)) {
    platform::message_box("The background level is 0: the counts cannot be divided by it.",
                          "Error", platform::kOk, platform::kIconError);
    return 0;
  }
  auto undo = [&] {
    if (model) restore_column(k, original);
  };

  // The new points; every count must give a finite weight.
  std::vector<float> x(static_cast<std::size_t>(n)), y(x.size()), w(x.size());
  const double m0 = std::trunc(cv.m + 0.5);
  for (int j = 1; j <= n; ++j) {
    const double counts = spectrum_points.measured(k, j);
    if (counts == 0.0) {
      undo();
      platform::message_box("Zero count in point " + std::to_string(j) +
                                ": the weight of the point cannot be computed.",
                            "Error", platform::kOk, platform::kIconError);
      return 0;
    }
    const std::size_t at = static_cast<std::size_t>(j - 1);
    x[at] = static_cast<float>((spectrum_points.x(k, j) - m0) * cv.c);
    y[at] = static_cast<float>(counts / b0);
    w[at] = static_cast<float>(b0 * b0 / counts);
  }

  // Names.
  const TaskText old_task = series_files.task_names(k);
  if (old_task.view().size() >= TaskText::size()) {
    undo();
    platform::message_box("The task name " + old_task.str() + " leaves no room for \"v\".", "Error",
                          platform::kOk, platform::kIconError);
    return 0;
  }
  const std::string new_task = old_task.str() + "v";
  const BlankText<kTitleLength> new_title = with_v(fit_control.fit_title);
  const std::string new_exp = path_with_ending(series_files.data_files(k).view(), "v.exp");
  const std::string new_par =
      model ? path_with_ending(series_files.par_files(k).view(), "v.par") : std::string();

  // Existence check at the paths to be written.
  const bool exp_exists = exists(new_exp);
  const bool par_exists = model && exists(new_par);
  if (exp_exists || par_exists) {
    const std::string question =
        model ? "At least one of the files " + file_name_of(new_exp) + ", " + file_name_of(new_par) +
                    " exists!\n\nOverwrite them?"
              : "File " + file_name_of(new_exp) + " exists!\n\nOverwrite it?";
    if (platform::message_box(question, "Transformation", platform::kYesNo,
                              platform::kIconQuestion) != platform::kIdYes) {
      undo();
      return 0;
    }
  }

  // The new files, written beside their final names and renamed once both are complete.
  const TitleText title(new_title.trimmed());
  std::vector<std::pair<std::string, std::string>> moves;
  if (model) {
    const std::string temp = new_par + ".new";
    wait_file_not_in_use(new_par);
    RecordFile& par = unit(par_unit(k));
    bool ok = par.open(temp, FileStatus::Replace, FileAction::Write) == kIoOk;
    if (ok) {
      ok = par.write_record(model_code) == kIoOk;
      write_par_parameters(k, title);
      ok = par.close() == kIoOk && ok;
    }
    if (!ok) {
      std::error_code ec;
      fs::remove(temp, ec);
      undo();
      cannot_create(new_par);
      return 0;
    }
    moves.emplace_back(temp, new_par);
  }
  {
    const std::string temp = new_exp + ".new";
    wait_file_not_in_use(new_exp);
    RecordFile& data = unit(data_unit(k));
    bool ok = data.open(temp, FileStatus::Replace, FileAction::Write) == kIoOk;
    if (ok) {
      write_exp_weighted(data, title, n, x.data(), y.data(), w.data());
      ok = data.write_record(" 0") == kIoOk;
      ok = data.close() == kIoOk && ok;
    }
    if (!ok) {
      std::error_code ec;
      fs::remove(temp, ec);
      for (const auto& m : moves) fs::remove(m.first, ec);
      undo();
      cannot_create(new_exp);
      return 0;
    }
    moves.emplace_back(temp, new_exp);
  }
  if (!commit(moves)) {
    undo();
    return 0;
  }

  // The task is now the transformed one.
  series_files.task_names(k) = new_task;
  series_files.data_files(k) = new_exp;
  if (model) series_files.par_files(k) = new_par;
  fit_control.fit_title = new_title;
  shell.display_format = "(f12.6,a)";
  state_flags.data_kind_text = false;
  state_flags.data_kind_wis = false;
  series_files.calibration_file = "";
  state_flags.calibration_file_present = false;
  if (constant != nullptr) *constant = c;
  return 1;
}

}  // namespace pelmar
