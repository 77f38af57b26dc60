/*
 * Runs the Fold command. The folding dialog stores the settings and reads member current's sweep
 * into raw_spectrum, the overwrite question guards the member's data file, and fold_spectrum folds
 * and rewrites that file under a wait cursor. When a multiple selection of spectrometer files
 * exists, the user may go on with a series over its later entries. Each of these is imported by
 * its extension, checked for 500 to 1024 channels, given a title, copied into raw_spectrum and
 * folded at the stored point into a ".exp" file in the data folder. The series reuses member
 * current, giving it a new task name, title and data file for every file.
 */
#include "treatment/fold_command.h"

#include <filesystem>
#include <string>

#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "platform/hooks.h"
#include "resources/fold_dialogs.h"
#include "spectra/channel_checks.h"
#include "spectra/file_dialogs.h"
#include "spectra/mcs_reader.h"
#include "spectra/ms_reader.h"
#include "spectra/record_items.h"
#include "spectra/title_dialogs.h"
#include "spectra/web_reader.h"
#include "treatment/fold.h"
#include "treatment/fold_dialog.h"
#include "treatment/treated_file.h"

namespace pelmar {
namespace {

// A series file is folded only with 500 to 1024 channels; one outside this range is reported and
// skipped, and the series goes on.
constexpr int kMinSeriesChannels = 500;
constexpr int kMaxSeriesChannels = 1024;

// The wait cursor lasts for the whole fold, and the program cursor comes back whatever the fold
// returns.
int fold_with_wait_cursor(int k, bool repaint) {
  platform::hooks().set_cursor(platform::kCursorWait, false, true);
  const int result = fold_spectrum(k, repaint);
  platform::hooks().set_cursor(platform::kCursorProgram, false, true);
  return result;
}

// The file name without its extension, with ".exp".
std::string exp_file_name(const std::string& name) {
  // With the dot found, "run-12.ms1" gives "run-12.exp"; without one, ".exp" is added to the whole
  // name.
  const std::size_t dot = extension_dot(name);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".exp";
}

// Imports the spectrometer file by its extension: "ms..." an MS file, "b" a WEB file, any other
// an MCS file.  1 when read (the readers report their own failures).
int import_spectrometer_file(const std::string& path, bool& ms_file) {
  const std::size_t dot = extension_dot(path);
  const std::string ext = dot == std::string::npos ? std::string() : lower_case(path.substr(dot + 1));
  // The extension is compared in lower case, so "MS1" and "ms2" both go to the MS reader; an empty
  // extension falls through to the MCS reader.
  ms_file = ext.compare(0, 2, "ms") == 0;
  if (ms_file) return read_ms_file(path);
  if (ext == "b") return read_web_file(path);
  return read_mcs_file(path);
}

}  // namespace

void run_folding_series(int current) {
  // The series folds every file at the stored point: the search is switched off, and it stays off
  // in the settings afterwards.
  tool_settings.fold_point_computation = 0;
  bool ask = true;
  // The first empty entry ends the series.
  for (int entry = 2; entry <= kMaxSelectedFiles; ++entry) {
    const std::string name = file_dialog_paths.raw_file_list(entry).str();
    if (name.empty()) break;
    const std::string data_file = series_files.data_folder.str() + exp_file_name(name);
    // Yes to all drops the question for the rest of the series, No skips this file only, and any
    // other answer (such as closing the box) ends the series.
    if (ask && std::filesystem::exists(data_file)) {
      const int answer = delexp_box(overwrite_question(data_file));
      if (answer == resources::kDelExpNo) continue;
      if (answer == resources::kDelExpYesToAll) ask = false;
      else if (answer != resources::kDelExpYes) break;
    }
    // A skipped file leaves the names of the last spectrum folded.
    const TaskText old_task = series_files.task_names(current);
    const TitleText old_title = series_files.titles(current);
    const PathText old_data_file = series_files.data_files(current);

    // The task is the name up to its first dot, so "abc-07.ms1" gives "abc-07". The proposal keeps
    // as many leading characters of the current title as the task has up to and including its last
    // dash (4 here), then adds the task; a task without a dash proposes itself alone.
    const std::string task = name.substr(0, name.find('.'));
    series_files.task_names(current) = task;
    const std::size_t dash = task.rfind('-');
    const std::size_t keep = dash == std::string::npos ? 0 : dash + 1;
    const std::string proposal =
        std::string(series_files.titles(current).view().substr(0, keep)) + task;
    const std::string spectrometer_file = file_dialog_paths.binary_folder.str() + name;
    file_dialog_paths.last_binary_file = spectrometer_file;
    series_files.data_files(current) = data_file;

    bool ms_file = false;
    // The MS reader leaves its companion file's comment in member 1's title, which belongs to
    // another member when the spectrum folded is not member 1.
    const TitleText first_title = series_files.titles(1);
    const int imported = import_spectrometer_file(spectrometer_file, ms_file);
    if (current != 1) series_files.titles(1) = first_title;
    // A file that cannot be read ends the series; its reader has already reported why.
    if (imported != 1) break;
    const int n = imported_channels.channel_count;
    if (n < kMinSeriesChannels || n > kMaxSeriesChannels) {
      platform::message_box("Error in number of points data!\n\n" + spectrometer_file +
                                " is not folded.",
                            "Error", platform::kOk, platform::kIconWarning);
      series_files.task_names(current) = old_task;
      series_files.titles(current) = old_title;
      series_files.data_files(current) = old_data_file;
      continue;
    }

    title_buffer = proposal;
    int confirmed = 0;
    if (ms_file) {
      confirmed = title_box();
    } else {
      // For an MCS or WEB file, the sample id, when there is one, is offered as the title instead
      // of the proposal.
      if (!series_files.mcs_sample_id.empty()) title_buffer = series_files.mcs_sample_id.view();
      confirmed = name_box(series_files.mcs_sample_id.view(), series_files.mcs_detector_id.view());
    }
    // A title box that was not confirmed leaves the proposed title.
    series_files.titles(current) = confirmed == 1 ? std::string(title_buffer.view()) : proposal;

    raw_spectrum.point_count = n;
    for (int i = 1; i <= n; ++i) {
      raw_spectrum.x(i) = static_cast<float>(i);
      raw_spectrum.y(i) = static_cast<float>(imported_channels.counts(i));
    }
    // Files of the series are not repainted one by one; a refused fold or a failed write, already
    // reported by fold_spectrum, ends the series.
    if (fold_with_wait_cursor(current, false) == 0) break;
  }
  // The caption shows the task name that member current holds when the series ends, for whatever
  // reason it ends.
  platform::hooks().set_caption("Task: " + series_files.task_names(current).str());
  show_treated_spectrum_view();
}

int run_fold_command(int current) {
  // The dialog stores the settings and loads the sweep into raw_spectrum that fold_spectrum takes,
  // so it must come first.
  if (folding_dialog(current) != 1) return 0;
  if (!may_overwrite(series_files.data_files(current).str())) return 0;
  const int result = fold_with_wait_cursor(current, true);
  // Without a multiple selection there is no series to offer.
  if (file_dialog_paths.raw_file_list(1).empty()) return result;
  if (platform::message_box("Continue with next files of series?", "Folding series",
                            platform::kYesNo, platform::kIconQuestion) != platform::kIdYes)
    return result;
  run_folding_series(current);
  return result;
}

}  // namespace pelmar
