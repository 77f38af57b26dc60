#include "treatment/jumped_out_points.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/member_folders.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/undo_store.h"
#include "common/state_records.h"
#include "fit/model_value.h"
#include "platform/file_times.h"
#include "platform/hooks.h"
#include "spectra/channel_checks.h"
#include "spectra/exp_file.h"
#include "treatment/treated_file.h"
#include "resources/command_ids.h"

namespace pelmar {

namespace {

constexpr int kEndPoints = 10;   // points examined at each end in experiment-only mode

// |d| above three standard deviations of a count v (σ = √v); a negative count has no standard
// deviation, so the test fails.
bool beyond(double d, double v) { return v >= 0.0 && std::fabs(d) > 3.0 * std::sqrt(v); }

// c is 1-based through this view.
struct Counts {
  float* c;
  float& operator()(int i) const { return c[i - 1]; }
};

bool only_whole_counts(const float* c, int n) {
  for (int i = 0; i < n; ++i)
    if (c[i] != std::trunc(c[i])) return false;
  return true;
}

void no_points_found(const std::string& backup) {
  std::error_code ec;
  std::filesystem::remove(backup, ec);
  platform::message_box("No points are jumped out.", "Error", platform::kOk, platform::kIconWarning);
}

}  // namespace

std::string data_backup_path(int k) {
  return member_data_side_file(k, ".bkd");
}

int put_back_data_backup(int k) {
  const std::string path = series_files.data_files(k).str();
  const std::string backup = data_backup_path(k);
  // A change of the repaired file by another program since the repair is not written over.
  if (!task_files_ready({path, backup})) return -1;
  if (copy_file_replacing(backup, path) != kIoOk) {
    take_failed_writes();   // the caller's message names the file
    return 0;
  }
  return 1;
}

std::string repair_backup_question(int k) {
  return "Continue?\nBackup in the file " + std::filesystem::path(data_backup_path(k)).filename().string() + ".";
}

bool repair_raw_counts(float* values, int n) {
  if (n < kEndPoints + 2) return false;
  const Counts c{values};
  bool repaired = false;
  for (int i = 1; i <= kEndPoints; ++i) {
    if (beyond(c(i) - c(i + 1), c(i)) && beyond(c(i + 1) - c(i + 2), c(i + 2))) {
      c(i + 1) = i == 1 ? c(1) : c(i - 1);
      repaired = true;
    } else if (beyond(c(i) - c(i + 1), c(i + 1)) && beyond(c(i) - c(i + 2), c(i + 2))) {
      c(i) = c(i + 2);
      repaired = true;
    }
  }
  for (int i = n; i >= n - kEndPoints + 1; --i) {
    if (beyond(c(i) - c(i - 1), c(i)) && beyond(c(i - 1) - c(i - 2), c(i - 2))) {
      c(i - 1) = i == n ? c(n) : c(i + 1);
      repaired = true;
    } else if (beyond(c(i) - c(i - 1), c(i - 1)) && beyond(c(i) - c(i - 2), c(i - 2))) {
      c(i) = c(i - 2);
      repaired = true;
    }
  }
  return repaired;
}

bool repair_model_points(float* y, float* w, const double* line, int n, double level,
                         double edge_weight) {
  if (n < 2 || !(level != 0.0)) return false;
  // A spectrum of counts (a background level above 10) is compared relative to that level, with
  // the Poisson deviation of the level; a relative spectrum, whose baseline is 1, as it stands,
  // with the deviation of its mean edge weight.
  const bool counts = level > 10.0;
  const double l = counts ? level : edge_weight;
  if (!(l > 0.0)) return false;
  const double t = 3.0 * std::sqrt(l);
  auto off = [&](double relative) { return l * std::fabs(1.0 - relative) > t; };
  bool repaired = false;
  auto repair = [&](int i) {
    const std::size_t at = static_cast<std::size_t>(i - 1);
    if (!off(counts ? y[at] / level : y[at])) return;
    w[at] = static_cast<float>(w[at] * y[at] / level);
    y[at] = static_cast<float>(level);
    repaired = true;
  };
  for (int i = 1; i <= n / 2 && !off(line[i - 1]); ++i) repair(i);
  for (int i = n; i > n / 2 && !off(line[i - 1]); --i) repair(i);
  return repaired;
}

int repair_jumped_out_points(int k) {
  if (k < 1 || k > kMaxSpectra) return 0;
  const bool model = !state_flags.experiment_only_mode;
  // Model mode compares the points in memory with the model values and writes them back.
  if (model && !model_matches_data_files()) return 0;
  state_flags.data_backup_pending = false;
  const std::string path = series_files.data_files(k).str();
  const std::string backup = data_backup_path(k);
  RawSpectrum& raw = raw_spectrum;
  const int raw_n = std::clamp(raw.point_count, 0, kMaxRawPoints);
  if (!model && (state_flags.velocity_calibrated || !only_whole_counts(&raw.y(1), raw_n))) {
    // The repaired file holds point numbers and whole counts.
    platform::message_box("Only a spectrum of counts on the channel scale can be repaired.",
                          "Error", platform::kOk, platform::kIconWarning);
    return 0;
  }

  // The data file and its backup are waited for, and the data file compared with what the window
  // last read or wrote, once the user has answered the question: a wait given up writes nothing,
  // and a change made by another program meanwhile is read again, not written over.  The backup
  // replaces the one before through a new file.
  if (!task_files_ready({path, backup})) return 0;
  if (copy_file_replacing(path, backup) != kIoOk) {
    take_failed_writes();
    return refuse_file(backup);
  }

  const int n = fit_control.points();
  std::vector<float> y, w;  // model mode: the measured values and the data file's weights
  if (!model) {
    if (!repair_raw_counts(&raw.y(1), raw_n)) {
      no_points_found(backup);
      return 0;
    }
  } else {
    double level = 0.0, edge = 0.0;
    std::vector<double> line(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j) {
      level += model_value_cache.background_factor(k, j);
      line[static_cast<std::size_t>(j - 1)] = model_value_cache.line_term(k, j);
    }
    level = n > 0 ? level / n : 0.0;
    if (n >= 14) {
      for (int j = 3; j <= 7; ++j) edge += spectrum_points.weight(k, j);
      for (int j = n - 6; j <= n - 2; ++j) edge += spectrum_points.weight(k, j);
      edge /= 10.0;
    }
    // The file is written with its own weights: those in memory are the run's, divided by the
    // counts at its start, and written back they would be divided once more at the next start.
    y.assign(spectrum_points.measured.row(k), spectrum_points.measured.row(k) + n);
    w = read_exp_weights(path, n);
    if (!repair_model_points(y.data(), w.data(), line.data(), n, level, edge)) {
      no_points_found(backup);
      return 0;
    }
    std::copy(y.begin(), y.end(), spectrum_points.measured.row(k));
  }
  state_flags.data_backup_pending = true;
  // The data file was waited for before its backup: one held since is refused by the writer.
  RecordFile file;
  if (file.open(path, FileStatus::Replace, FileAction::Write) != kIoOk) return refuse_file(path);
  const TitleText& title = series_files.titles(k);
  if (!model) {
    std::vector<float> numbers(static_cast<std::size_t>(raw_n));
    for (int i = 1; i <= raw_n; ++i) numbers[static_cast<std::size_t>(i - 1)] = static_cast<float>(i);
    write_exp_counts(file, title, raw_n, numbers.data(), &raw.y(1));
  } else if (state_flags.velocity_calibrated) {
    write_exp_weighted(file, title, n, spectrum_points.x.row(k), y.data(), w.data());
  } else {
    write_exp_counts(file, title, n, spectrum_points.x.row(k), y.data());
  }
  file.write_record(" 0");
  if (file.close() != kIoOk) return refuse_file(path);

  platform::hooks().focus_main_window(0);
  if (!model) {
    // The change is the program's own: the editor watch must not take it for an edit.
    shell.watched_data_time = platform::last_write_time(path);
    series_files.watched_data_file = path;
    series_files.editor_command_line = series_files.editor_path.str() + " " + path + " ";
    run_state.display_state = kDisplayImported;
    platform::hooks().invalidate(nullptr, true);
    platform::hooks().update_now();
  } else {
    platform::hooks().set_button_enabled(kCommandZero, true);
    platform::hooks().set_button_enabled(kCommandFittingButton, true);
    platform::post_command(kCommandZero);
    platform::hooks().set_cursor(platform::kCursorWait, true, false);
  }
  return 1;
}

int keep_or_undo_repair(int k) {
  if (!state_flags.data_backup_pending || k < 1 || k > kMaxSpectra) return -1;
  state_flags.data_backup_pending = false;
  if (platform::message_box(repair_backup_question(k), "Question", platform::kYesNo, platform::kIconQuestion) ==
      platform::kIdYes)
    return 1;
  const std::string path = series_files.data_files(k).str();
  // A wait given up leaves the repaired file, and its backup beside it.
  const int put_back = put_back_data_backup(k);
  if (put_back < 0) return 1;
  if (put_back == 0) {
    refuse_file(path);
    return 0;
  }
  if (state_flags.experiment_only_mode) {
    TitleText title;
    RawSpectrum& raw = raw_spectrum;
    if (read_exp_file(path, title, raw.point_count, &raw.x(1), &raw.y(1), kMaxRawPoints) != 1)
      raw.point_count = 0;
    platform::hooks().invalidate(nullptr, true);
  } else {
    platform::hooks().set_button_enabled(kCommandZero, true);
    platform::hooks().set_button_enabled(kCommandFittingButton, true);
    platform::post_command(kCommandZero);
  }
  return 0;
}

}  // namespace pelmar
