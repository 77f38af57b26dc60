// pelmar-cli transform TASK.par|TASK.exp --calibration CAL [--yes|--no]: the Transform command of
// the window on a task on the channel scale (a parameter file with its data file TASK.exp beside
// it, or a data file alone), answering the question about existing files as told (No unless
// --yes).  Writes TASKv.exp (and TASKv.par) and prints their paths.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "treatment/velocity_transform.h"

namespace pelmar::cli {

namespace {

int usage() {
  std::fputs("usage: pelmar-cli transform TASK.par|TASK.exp --calibration CAL [--yes|--no]\n", stderr);
  return 2;
}

}  // namespace

int transform_command(int argc, char** argv) {
  std::string task, calibration;
  bool yes = false, answer_given = false;
  for (int j = 0; j < argc; ++j) {
    const bool flag = std::strcmp(argv[j], "--yes") == 0 || std::strcmp(argv[j], "--no") == 0;
    if (flag && !answer_given) {
      yes = std::strcmp(argv[j], "--yes") == 0;
      answer_given = true;
    } else if (std::strcmp(argv[j], "--calibration") == 0 && j + 1 < argc && calibration.empty()) {
      calibration = argv[++j];
    } else if (argv[j][0] != '-' && task.empty()) {
      task = argv[j];
    } else {
      return usage();
    }
  }
  if (task.empty() || calibration.empty()) return usage();
  if (task.size() >= kPathLength || calibration.size() >= kPathLength) {
    std::fprintf(stderr, "pelmar-cli: a path is longer than %d characters\n", kPathLength - 1);
    return 1;
  }
  answer_boxes(yes);

  namespace fs = std::filesystem;
  const fs::path path(task);
  const bool model = path.extension() == ".par";
  SeriesFiles& s = series_files;
  s = SeriesFiles{};
  s.member_count = 1;
  fit_control.spectrum_count = 1;
  s.task_names(1) = path.stem().string();
  s.data_files(1) = (path.parent_path() / (path.stem().string() + ".exp")).string();
  if (model) s.par_files(1) = path.string();
  s.data_folder = path.parent_path().string();
  s.calibration_file = calibration;
  state_flags.experiment_only_mode = !model;
  state_flags.data_kind_text = false;
  state_flags.data_kind_wis = false;

  // The files written are new ones: one another run holds is refused by the writer, the task's own
  // here, and so is a calibration file another program holds (it may be half written): no one is
  // there to wait until it is free.
  if (held_files_refused({s.par_files(1).str(), s.data_files(1).str(), calibration})) return 1;
  if (transform_to_velocity(1) != 1) {
    std::fprintf(stderr, "Error: %s\n", kTransformationNotDone);
    return 1;
  }
  std::printf("Task: %s\n", s.task_names(1).str().c_str());
  std::printf("Wrote %s\n", s.data_files(1).str().c_str());
  if (model) std::printf("Wrote %s\n", s.par_files(1).str().c_str());
  return 0;
}

}  // namespace pelmar::cli
