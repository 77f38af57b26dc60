#include "treatment/reverse.h"

#include <algorithm>
#include <cstdio>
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
#include "spectra/record_items.h"
#include "treatment/treated_file.h"
#include "resources/command_ids.h"

namespace pelmar {
namespace {

bool is_mark(char c) { return c == 'r' || c == 'R'; }

// The weights of the point records of an EXP file (the fourth item of " i x y w"); a point
// without one gets 1, as the spectrum reader gives it.
std::vector<float> read_exp_weights(const std::string& path, int n) {
  std::vector<float> w(static_cast<std::size_t>(n), 1.0f);
  RecordFile file;
  if (file.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return w;
  std::string record;
  file.read_record(record);   // the header
  while (file.read_record(record) == kIoOk) {
    std::size_t pos = 0;
    std::string_view item;
    std::int64_t i = 0;
    if (!next_item(record, pos, item) || !item_integer(item, i)) continue;
    if (i == 0) break;
    float values[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    while (count < 3 && next_item(record, pos, item) && item_real(item, values[count])) ++count;
    if (i >= 1 && i <= n && count == 3 && values[2] != 0.0f)
      w[static_cast<std::size_t>(i - 1)] = values[2];
  }
  file.close();
  return w;
}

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
  int n = 0;
  if (path.empty() || read_exp_file(path, series_files.titles(k), n, raw_spectrum.x.begin(),
                                    raw_spectrum.y.begin(), kMaxRawPoints) != 1) {
    platform::hooks().set_caption("Task: " + series_files.task_names(k).str());
    platform::hooks().invalidate(nullptr, true);
    platform::hooks().update_now();
    return 1;
  }
  raw_spectrum.point_count = n;
  const bool velocity = state_flags.velocity_calibrated;
  const bool with_model = !state_flags.experiment_only_mode;
  std::reverse(raw_spectrum.y.begin(), raw_spectrum.y.begin() + n);
  if (velocity) {
    std::reverse(raw_spectrum.x.begin(), raw_spectrum.x.begin() + n);
    for (int i = 1; i <= n; ++i) raw_spectrum.x(i) = -raw_spectrum.x(i);
  }

  // The weights go with the counts: those of the spectrum in memory with a model, else the
  // file's own.
  std::vector<float> weights;
  const int points = std::min(n, kMaxPoints);
  if (with_model) {
    std::reverse(spectrum_points.weight.row(k), spectrum_points.weight.row(k) + points);
    weights.assign(spectrum_points.weight.row(k), spectrum_points.weight.row(k) + points);
    weights.resize(static_cast<std::size_t>(n), 1.0f);
  } else if (velocity) {
    weights = read_exp_weights(path, n);
    std::reverse(weights.begin(), weights.end());
  }

  TaskText task = series_files.task_names(k);
  TitleText title = series_files.titles(k);
  std::string new_path = path;
  if (!with_model) {
    task = toggled_task_name(task);
    title = toggled_title(title, task);
    new_path = toggled_data_file(path);
  }
  wait_file_not_in_use(new_path);
  if (write_treated_spectrum(new_path, title, n, raw_spectrum.x.begin(), raw_spectrum.y.begin(),
                             velocity ? weights.data() : nullptr) != kIoOk) {
    file_error_box(new_path);
    return 0;
  }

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
  }
  fit_control.fit_title = series_files.titles(k).view();
  mirror_model(k, velocity);
  platform::hooks().set_caption("Task: " + series_files.task_names(k).str());
  save_par_with_backup(SaveOwner::kMainWindow, k, true, false);
  platform::hooks().focus_main_window(0);
  platform::hooks().set_button_enabled(kCommandZero, true);
  platform::post_command(kCommandZero);
  return 1;
}

}  // namespace pelmar
