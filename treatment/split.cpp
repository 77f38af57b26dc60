/*
 * Writes the two halves of member 1's raw spectrum as separate EXP files, each only after
 * may_write allows it, and continues the task with the first half. The half size h is fixed before
 * anything is written. With 7 points, h is 3: the halves are points 1–3 and 4–6, and point 7 goes
 * into neither.
 */
#include "treatment/split.h"

#include <filesystem>
#include <string>

#include "common/file_wait.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "spectra/channel_checks.h"
#include "treatment/treated_file.h"

namespace pelmar {
namespace {

// Whether the half may be written: it does not exist yet, or the user allows the overwrite.
bool may_write(const std::string& path) {
  if (!std::filesystem::exists(path)) return true;
  return platform::message_box("File " + path + " exists!\n\nOverwrite them?",
                               "M\xC3\xB6ssbauer spectra processing", platform::kYesNo,
                               platform::kIconQuestion) == platform::kIdYes;
}

// Both halves take their x values from the first h entries of raw_spectrum.x, and only the y
// pointer differs. No weights are passed, so counts are written as whole numbers.
bool write_half(const std::string& path, const TitleText& title, int h, const float* y) {
  wait_file_not_in_use(path);
  if (write_treated_spectrum(path, title, h, raw_spectrum.x.begin(), y, nullptr) == kIoOk)
    return true;
  write_error_box(path);
  return false;
}

}  // namespace

int split_spectrum() {
  if (state_flags.velocity_calibrated) return 0;
  const int h = raw_spectrum.point_count / 2;
  const std::string data_file = series_files.data_files(1).str();
  const std::size_t dot = extension_dot(data_file);
  const std::string base = dot == std::string::npos ? data_file : data_file.substr(0, dot);
  const TitleText title = series_files.titles(1);

  const std::string second = base + "b.exp";
  if (may_write(second)) {
    if (!write_half(second, marked_title(title, 'b'), h, raw_spectrum.y.begin() + h)) return 0;
    // Either written half leaves h points in memory; setting the same value again at the first
    // half does no harm.
    raw_spectrum.point_count = h;
  }
  const std::string first = base + "a.exp";
  if (may_write(first)) {
    if (!write_half(first, marked_title(title, 'a'), h, raw_spectrum.y.begin())) return 0;
    raw_spectrum.point_count = h;
    TaskText task;
    task = series_files.task_names(1).str() + "a";
    series_files.task_names(1) = task;
    series_files.data_files(1) = first;
    platform::hooks().set_caption("Task: " + task.str());
  }
  show_treated_spectrum_view();
  return 1;
}

}  // namespace pelmar
