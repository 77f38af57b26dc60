// pelmar-cli reverse FILE.exp: the Reverse command of the window on a data file without a model:
// the points in reverse order (a velocity scale mirrored about zero), written as the file with
// the mark "r" (sample.exp becomes sampler.exp; a second reversal removes the mark), which
// replaces the old file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "treatment/reverse.h"

namespace pelmar::cli {

int reverse_command(int argc, char** argv) {
  if (argc != 1 || argv[0][0] == '-') {
    std::fputs("usage: pelmar-cli reverse FILE.exp\n", stderr);
    return 2;
  }
  const std::string file = argv[0];
  if (file.size() >= kPathLength) {
    std::fprintf(stderr, "pelmar-cli: a path is longer than %d characters\n", kPathLength - 1);
    return 1;
  }
  answer_boxes(false);
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto status = fs::status(file, ec);
  if (!fs::exists(status)) {
    std::fprintf(stderr, "pelmar-cli: %s not found\n", file.c_str());
    return 1;
  }
  if (!fs::is_regular_file(status)) {
    std::fprintf(stderr, "pelmar-cli: %s is not a regular file\n", file.c_str());
    return 1;
  }
  // The file is replaced by its reversal: only a file that a task can use is reversed.
  if (held_files_refused({file, toggled_data_file(file)}) || data_file_refused(file)) return 1;
  series_files = SeriesFiles{};
  series_files.member_count = 1;
  series_files.data_files(1) = file;
  series_files.task_names(1) = fs::path(file).stem().string();
  fit_control.spectrum_count = 1;
  state_flags.data_kind_text = false;
  state_flags.data_kind_wis = false;
  // Read as the window reads a spectrum it shows: a laser calibration measurement keeps its
  // measuring time in the reversed file.
  if (!read_data_file(file)) return 1;
  state_flags.experiment_only_mode = true;
  // A refusal was reported by the reversal; a file it cannot read only leaves the names as they
  // were.
  if (reverse_spectrum(1) != 1) return 1;
  if (series_files.data_files(1).str() == file) {
    std::fprintf(stderr, "Error: Error in file %s\n", file.c_str());
    return 1;
  }
  std::printf("Task: %s\n", series_files.task_names(1).str().c_str());
  std::printf("Wrote %s (it replaces %s)\n", series_files.data_files(1).str().c_str(), file.c_str());
  return 0;
}

}  // namespace pelmar::cli
