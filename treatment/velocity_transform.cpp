#include "treatment/velocity_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/failed_writes.h"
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
#include "treatment/file_replacement.h"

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
    count = kBackgroundParamCounts[shape - 1];
  }
}

// Converts slots nbg + 1 .. npar of spectrum k in place.
void convert_component_parameters(int k, int nbg, int npar, const Conversion& cv) {
  ParameterTable& t = parameter_table;
  for (int i = nbg + 1; i <= npar; ++i) {
    const double v = t.values(i, k), e = t.errors(i, k), l = t.lower(i, k), u = t.upper(i, k);
    double nv = v, ne = e, nl = l, nu = u;
    for (const VelocityConversionRow& row : kVelocityConversionTable) {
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
  platform::message_box(cannot_create_text(path), "Error", platform::kOk, platform::kIconWarning);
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

// The calibration file's conversion from channels to velocity; false after the message.
bool read_conversion(Conversion& cv) {
  const std::string calibration_path = series_files.calibration_file.str();
  wait_file_not_in_use(calibration_path);
  CalibrationValues cal;
  std::string reason;
  const int cal_status = read_velocity_calibration(calibration_path, cal, reason);
  if (cal_status == kCalibrationCannotOpen) {
    refuse_file(calibration_path);
    return false;
  }
  if (cal_status != kCalibrationRead) {
    platform::message_box(cal_status == kCalibrationUnusable ? reason : "Error in the calibration file!",
                          "Error", platform::kOk, platform::kIconInformation);
    return false;
  }
  cv.c = static_cast<float>(cal.constant);
  cv.sigma_c = static_cast<float>(cal.constant_error);
  cv.m = static_cast<float>(cal.zero_channel);
  cv.sigma_m = static_cast<float>(cal.zero_channel_error);
  cv.r = 1.0 / cv.c;
  cv.sigma_r = cv.sigma_c / (cv.c * cv.c);
  return true;
}

// The level b0 the counts of member k are divided by: without a model the mean of twenty points
// near the ends of the sweep; with one, the model's background level, after which the model's
// background parameters are divided by it and its component parameters converted to velocity
// (original keeps the column as it was).  False after the message.
bool level_and_model(int k, bool model, const Conversion& cv, double& b0, std::string& model_code,
                     ParameterColumn& original) {
  const int n = fit_control.point_count;
  b0 = 0.0;
  if (!model) {
    if (n < 14) {
      platform::message_box(std::string(read_status_text(kReadTooManyPoints)) + kTerminated,
                            "Error", platform::kOk, platform::kIconError);
      return false;
    }
    for (int j = 3; j <= 12; ++j) b0 += spectrum_points.measured(k, j);
    for (int j = n - 11; j <= n - 2; ++j) b0 += spectrum_points.measured(k, j);
    b0 /= 20.0;
  } else {
    if (!read_model(k, model_code)) return false;
    const int npar = fit_control.params();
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
    return false;
  }
  return true;
}

// A number as a message names it.
std::string number_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", v);
  return text;
}

// A relative count that fits its field, to test a velocity alone.
constexpr float kFittingCount = 1.0f;

// The points of the transformed spectrum: velocity, relative count and weight.
struct TransformedPoints {
  std::vector<float> x, y, w;
};

// The n points of member k on the velocity scale, divided by the level b0; false after the
// message when a count of 0 leaves a point without a finite weight.  Velocity 0 is the zero
// channel of the calibration as it stands, the same zero the converted parameters and the
// physical quantities of a fit on channels take, so that the model stays on the spectrum.
bool transformed_points(int k, int n, const Conversion& cv, double b0, TransformedPoints& p) {
  p.x.assign(static_cast<std::size_t>(n), 0.0f);
  p.y.assign(p.x.size(), 0.0f);
  p.w.assign(p.x.size(), 0.0f);
  const double m0 = cv.m;
  for (int j = 1; j <= n; ++j) {
    const double counts = spectrum_points.measured(k, j);
    if (counts == 0.0) {
      platform::message_box("Zero count in point " + std::to_string(j) +
                                ": the weight of the point cannot be computed.",
                            "Error", platform::kOk, platform::kIconError);
      return false;
    }
    const std::size_t at = static_cast<std::size_t>(j - 1);
    p.x[at] = static_cast<float>((spectrum_points.x(k, j) - m0) * cv.c);
    p.y[at] = static_cast<float>(counts / b0);
    p.w[at] = static_cast<float>(b0 * b0 / counts);
    if (!std::isfinite(p.w[at])) {
      platform::message_box("The weight of point " + std::to_string(j) + " (level " + number_text(b0) +
                                " squared over the count " + number_text(counts) +
                                ") is beyond the numbers of the program: nothing is written.",
                            "Error", platform::kOk, platform::kIconError);
      return false;
    }
  }
  // A value the data file's field cannot hold would be written as asterisks, which no reader
  // takes: the transformation is refused and the value named.
  if (const int j = first_unfit_exp_point(n, p.x.data(), p.y.data()); j > 0) {
    const std::size_t at = static_cast<std::size_t>(j - 1);
    const bool x_fits = exp_weighted_fits(1, &p.x[at], &kFittingCount);
    platform::message_box("Point " + std::to_string(j) + ": the " +
                              (x_fits ? "relative count " + number_text(p.y[at])
                                      : "velocity " + number_text(p.x[at]) + " mm/s") +
                              " does not fit its field of nine characters in the data file: nothing "
                              "is written.",
                          "Error", platform::kOk, platform::kIconError);
    return false;
  }
  return true;
}

// The task, title and files of the transformed spectrum: each name with "v" added.
struct TransformedNames {
  std::string task, exp, par;
  BlankText<kTitleLength> title;
};

// The names for member k; false after the message when the task name has no room for "v".
bool transformed_names(int k, TransformedNames& names) {
  const TaskText old_task = series_files.task_names(k);
  if (old_task.view().size() >= TaskText::size()) {
    platform::message_box("The task name " + old_task.str() + " leaves no room for \"v\".", "Error",
                          platform::kOk, platform::kIconError);
    return false;
  }
  names.task = old_task.str() + "v";
  names.title = with_v(fit_control.fit_title);
  names.exp = path_with_ending(series_files.data_files(k).view(), "v.exp");
  // The parameter file is named for the new task even without a model, so that a model built
  // later on the velocity spectrum is saved beside it and never over the channel task's file.
  const std::string_view par = series_files.par_files(k).view();
  names.par = par.empty() ? path_with_ending(names.exp, ".par") : path_with_ending(par, "v.par");
  return true;
}

// The other files of the task named `task` in the folders of its data and parameter files (its
// protocols, results, model description, backups and history copies), by name in sorted order.
std::vector<std::string> other_task_files(const TransformedNames& names) {
  std::vector<std::string> found;
  for (const std::string& own : {names.exp, names.par}) {
    std::error_code ec;
    const fs::path folder = fs::path(own).parent_path().empty() ? fs::path(".") : fs::path(own).parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const fs::path as_path(name);
      if (as_path.stem().string() != names.task || as_path.extension().string().size() < 2) continue;
      if (name == file_name_of(names.exp) || name == file_name_of(names.par)) continue;
      std::error_code regular;
      if (!it->is_regular_file(regular)) continue;
      if (std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The names joined with ", ".
std::string name_list(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// Whether the files may be written: no file of the new task's name exists yet, or the user lets
// them be written.  The question names as replaced only the files the transformation writes (the
// data file, and with a model the parameter file); every other file of an earlier task of that
// name (its parameter file when there is no model, its protocols, model description, results and
// backups) is named as one that stays as it is and no longer matches the new data: the levels the
// counts are divided by differ between a transformation with and without a model.
bool may_overwrite(const TransformedNames& names, bool model) {
  const bool exp_exists = exists(names.exp);
  const bool par_exists = exists(names.par);
  std::vector<std::string> kept = other_task_files(names);
  if (!model && par_exists) kept.insert(kept.begin(), file_name_of(names.par));
  const bool replaces = exp_exists || (model && par_exists);
  if (!replaces && kept.empty()) return true;
  std::string question;
  if (replaces)
    question = model ? "At least one of the files " + file_name_of(names.exp) + ", " + file_name_of(names.par) +
                           " exists!"
                     : "File " + file_name_of(names.exp) + " exists!";
  if (!kept.empty()) {
    if (!question.empty()) question += "\n\n";
    question += kept.size() == 1 ? "The file " + kept[0] + " stays as it is and no longer matches the new data."
                                 : "The files " + name_list(kept) +
                                       " stay as they are and no longer match the new data.";
  }
  if (replaces) {
    question += model ? "\n\nOverwrite them?" : "\n\nOverwrite it?";
  } else {
    question += "\n\nWrite " + file_name_of(names.exp) + (model ? " and " + file_name_of(names.par) : "") +
                (kept.size() == 1 ? " beside it?" : " beside them?");
  }
  return platform::message_box(question, "Transformation", platform::kYesNo, platform::kIconQuestion) ==
         platform::kIdYes;
}

// The new files, written beside their final names and put in place once both are complete, the
// data file first (see ReplacementFile); false after the message, with no file left behind.
bool write_transformed_files(int k, bool model, const std::string& model_code,
                             const TransformedNames& names, const TransformedPoints& p) {
  const TitleText title(names.title.trimmed());
  // A data file alone has no parameter file: no replacement is made for one (its temporary
  // file would be ".new" in the working folder).
  std::optional<ReplacementFile> par;
  if (model) {
    par.emplace(names.par, par_unit(k));
    wait_file_not_in_use(names.par);
    bool ok = par->open() == kIoOk;
    if (ok) {
      ok = par->file().write_record(model_code) == kIoOk;
      write_par_parameters(k, title);
      ok = par->close() == kIoOk && ok;
    }
    if (!ok) {
      cannot_create(names.par);
      return false;
    }
  }
  wait_file_not_in_use(names.exp);
  ReplacementFile data(names.exp, data_unit(k));
  bool ok = data.open() == kIoOk;
  if (ok) {
    const int n = static_cast<int>(p.x.size());
    write_exp_weighted(data.file(), title, n, p.x.data(), p.y.data(), p.w.data());
    ok = data.file().write_record(" 0") == kIoOk;
    ok = data.close() == kIoOk && ok;
  }
  if (!ok) {
    cannot_create(names.exp);
    return false;
  }
  if (data.commit() != kIoOk) {
    cannot_create(names.exp);
    return false;
  }
  if (model && par->commit() != kIoOk) {
    cannot_create(names.par);
    return false;
  }
  return true;
}

// The task is now the transformed one.
void adopt_transformed_task(int k, const TransformedNames& names) {
  series_files.task_names(k) = names.task;
  series_files.data_files(k) = names.exp;
  series_files.par_files(k) = names.par;
  fit_control.fit_title = names.title;
  shell.display_format = "(f12.6,a)";
  state_flags.data_kind_text = false;
  state_flags.data_kind_wis = false;
  series_files.calibration_file = "";
  state_flags.calibration_file_present = false;
}

}  // namespace

std::string path_with_ending(std::string_view path, std::string_view ending) {
  const std::size_t dot = extension_dot(path);
  return std::string(path.substr(0, dot)) + std::string(ending);
}

int transform_to_velocity(int k, float* constant) {
  if (k < 1 || k > kMaxSpectra) return 0;
  Conversion cv;
  if (!read_conversion(cv) || !read_data(k)) return 0;
  const int n = fit_control.point_count;
  const bool model = !state_flags.experiment_only_mode;
  double b0 = 0.0;
  std::string model_code;
  ParameterColumn original;
  if (!level_and_model(k, model, cv, b0, model_code, original)) return 0;
  // Every refusal from here on puts the converted parameters back.
  const auto refused = [&] {
    if (model) restore_column(k, original);
    return 0;
  };
  TransformedPoints points;
  TransformedNames names;
  if (!transformed_points(k, n, cv, b0, points) || !transformed_names(k, names) ||
      !may_overwrite(names, model) || !write_transformed_files(k, model, model_code, names, points)) {
    return refused();
  }
  adopt_transformed_task(k, names);
  if (constant != nullptr) *constant = static_cast<float>(cv.c);
  return 1;
}

}  // namespace pelmar
