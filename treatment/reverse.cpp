#include "treatment/reverse.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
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

bool is_mark(char c) { return c == 'r' || c == 'R'; }

void mirror_background(int k) {
  auto v = [k](int slot) -> float& { return parameter_table.values(slot, k); };
  const int count = background_model.background_param_count;
  auto negate = [&](int slot) {
    if (slot <= count) v(slot) = -v(slot);
  };
  switch (background_model.background_shape) {
    case 2: case 5: case 8: negate(2); break;
    case 3:
      if (count >= 2) std::swap(v(1), v(2));
      break;
    case 6:
      if (count >= 4) {
        const float b1 = v(1), b2 = v(2), b3 = v(3), b4 = v(4);
        v(1) = b3;
        v(2) = -b4;
        v(3) = b1;
        v(4) = -b2;
      }
      break;
    case 7:
      negate(2);
      negate(4);
      break;
    default: break;
  }
}

}  // namespace

TaskText toggled_task_name(const TaskText& task) {
  std::string t = task.str();
  if (!t.empty() && is_mark(t.back()))
    t.pop_back();
  else if (t.size() < static_cast<std::size_t>(kTaskNameLength))
    t.push_back('r');
  TaskText result;
  result = t;
  return result;
}

TitleText toggled_title(const TitleText& title, const TaskText& new_task) {
  const std::string_view task = new_task.view();
  if (!task.empty() && is_mark(task.back())) return marked_title(title, 'r');
  std::string t = title.str();
  if (!t.empty() && is_mark(t.back())) t.pop_back();
  TitleText result;
  result = t;
  return result;
}

std::string toggled_data_file(const std::string& path) {
  const std::size_t dot = extension_dot(path);
  std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
  const std::size_t name_start = stem.find_last_of("/\\") == std::string::npos
                                     ? 0
                                     : stem.find_last_of("/\\") + 1;
  if (stem.size() > name_start && is_mark(stem.back()))
    stem.pop_back();
  else
    stem.push_back('r');
  return stem + ".exp";
}

void mirror_model(int k, bool velocity_calibrated) {
  mirror_background(k);
  const int last = fit_control.param_count - 3 * std::abs(model_description.transmission_mode) -
                   (model_description.width_correction ? 1 : 0);
  const float middle = background_model.spectrum_middle;
  for (int slot = background_model.background_param_count + 1;
       slot <= std::min(last, kMaxSlots); ++slot) {
    const std::string_view name = parameter_table.names(slot).view();
    if (name.size() < 7 || name[0] != 'P') continue;
    const char mode = name[6];
    float& value = parameter_table.values(slot, k);
    if (std::string_view("IJNOST").find(mode) != std::string_view::npos)
      value = velocity_calibrated ? -value : 2.0f * middle - value;
    else if (name[3] == 'S' && mode == 'Q')
      value = -value;
  }
}

int reverse_spectrum(int k) {
  const std::string path = series_files.data_files(k).str();
  const bool with_model = !state_flags.experiment_only_mode;
  // Without a model the reversed file replaces the data file, which goes: a file the user
  // write-protected is kept, as every rewrite keeps it.
  if (!with_model && !path.empty() && ::access(path.c_str(), F_OK) == 0 &&
      ::access(path.c_str(), W_OK) != 0) {
    platform::message_box("Error in file " + path +
                              "\n\nThe file is write-protected: the reversed spectrum would replace it.",
                          "Error", platform::kOk, platform::kIconWarning);
    return 0;
  }
  int n = 0;
  int stored = 0;
  TitleText title_read;
  // Read aside: a refused file leaves the spectrum in memory as it was.
  std::vector<float> x_read(kMaxRawPoints), y_read(kMaxRawPoints);
  if (path.empty() || read_exp_file(path, title_read, n, x_read.data(), y_read.data(),
                                    kMaxRawPoints, &stored) != 1) {
    platform::hooks().set_caption("Task: " + series_files.task_names(k).str());
    platform::hooks().invalidate(nullptr, true);
    platform::hooks().update_now();
    return 1;
  }
  // A point the file does not hold (the file cut short, or a record that is not made of numbers)
  // would be written as a count of 0: the reversed file would claim a whole spectrum.
  if (stored < n) {
    platform::message_box("Error in file " + path + "\n\nThe file holds " + std::to_string(stored) +
                              " of its " + std::to_string(n) +
                              " points: a reversal would write the missing points as counts of 0.",
                          "Error", platform::kOk, platform::kIconWarning);
    return 0;
  }
  const bool velocity = state_flags.velocity_calibrated;
  std::reverse(y_read.begin(), y_read.begin() + n);
  if (velocity) {
    std::reverse(x_read.begin(), x_read.begin() + n);
    // Mirrored about zero; a point at zero stays +0 (its text has no sign).
    for (int i = 0; i < n; ++i) x_read[static_cast<std::size_t>(i)] = -x_read[static_cast<std::size_t>(i)] + 0.0f;
  }

  // The weights go with the counts.  The file keeps its own: those in memory have been divided
  // by the counts at the start of a run and would lower the weight of every point above 1.  The
  // spectrum in memory keeps the weights it had, in the reversed order.
  std::vector<float> weights;
  const int points = std::min(n, kMaxPoints);
  if (velocity) {
    weights = read_exp_weights(path, n);
    std::reverse(weights.begin(), weights.end());
  }
  std::vector<float> memory_weights;
  if (with_model) {
    memory_weights.assign(spectrum_points.weight.row(k), spectrum_points.weight.row(k) + points);
    std::reverse(memory_weights.begin(), memory_weights.end());
  }

  TaskText task = series_files.task_names(k);
  TitleText title = title_read;
  std::string new_path = path;
  if (!with_model) {
    task = toggled_task_name(task);
    title = toggled_title(title, task);
    new_path = toggled_data_file(path);
  }
  // The old file goes once the reversed one is in place: a file another run holds stays, and
  // nothing is written.
  if (new_path != path && held_by_another_process(path)) {
    write_error_box(path);
    return 0;
  }
  wait_file_not_in_use(new_path);
  if (write_treated_spectrum(new_path, title, n, x_read.data(), y_read.data(),
                             velocity ? weights.data() : nullptr) != kIoOk) {
    write_error_box(new_path);
    return 0;
  }
  std::copy(x_read.begin(), x_read.begin() + n, raw_spectrum.x.begin());
  std::copy(y_read.begin(), y_read.begin() + n, raw_spectrum.y.begin());
  raw_spectrum.point_count = n;
  series_files.titles(k) = title_read;

  if (!with_model) {
    // The reversed file is in place: only now the old one goes.
    if (new_path != path) std::remove(path.c_str());
    series_files.task_names(k) = task;
    series_files.titles(k) = title;
    series_files.data_files(k) = new_path;
    platform::hooks().set_caption("Task: " + task.str());
    show_treated_spectrum_view();
    return 1;
  }

  for (int i = 1; i <= points; ++i) {
    spectrum_points.x(k, i) = raw_spectrum.x(i);
    spectrum_points.measured(k, i) = raw_spectrum.y(i);
    spectrum_points.weight(k, i) = memory_weights[static_cast<std::size_t>(i - 1)];
  }
  fit_control.fit_title = series_files.titles(k).view();
  mirror_model(k, velocity);
  platform::hooks().set_caption("Task: " + series_files.task_names(k).str());
  save_par_with_backup(k, true, false);
  platform::hooks().focus_main_window(0);
  platform::hooks().set_button_enabled(kCommandZero, true);
  platform::post_command(kCommandZero);
  return 1;
}

}  // namespace pelmar
