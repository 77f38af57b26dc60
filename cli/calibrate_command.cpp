// pelmar-cli calibrate FILE.exp --windows A1 A2 B1 B2 [--out CAL]: the laser calibration of a
// calibration measurement (fringe counts with the measuring time in the last record), with the
// four marked channels given as numbers; prints the result box and writes the calibration file
// (by default the file's task name with ".cal" beside it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/commands.h"
#include "common/failed_writes.h"
#include "common/fit_control.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "spectra/spectrum_data.h"
#include "treatment/calibration_file.h"
#include "treatment/geometry_correction.h"
#include "treatment/laser_calibration.h"

namespace pelmar::cli {

namespace {

int usage() {
  std::fputs("usage: pelmar-cli calibrate FILE.exp --windows A1 A2 B1 B2 [--out CAL]\n", stderr);
  return 2;
}

bool parse_channel(const char* text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < -1000000 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

int calibrate_command(int argc, char** argv) {
  std::string file, out;
  int window[4] = {0, 0, 0, 0};
  bool have_window = false;
  for (int j = 0; j < argc; ++j) {
    if (std::strcmp(argv[j], "--windows") == 0 && j + 4 < argc && !have_window) {
      for (int w = 0; w < 4; ++w)
        if (!parse_channel(argv[++j], window[w])) return usage();
      have_window = true;
    } else if (std::strcmp(argv[j], "--out") == 0 && j + 1 < argc && out.empty()) {
      out = argv[++j];
    } else if (argv[j][0] != '-' && file.empty()) {
      file = argv[j];
    } else {
      return usage();
    }
  }
  if (file.empty() || !have_window) return usage();
  if (file.size() >= kPathLength || out.size() >= kPathLength) {
    std::fprintf(stderr, "pelmar-cli: a path is longer than %d characters\n", kPathLength - 1);
    return 1;
  }
  answer_boxes(false);

  namespace fs = std::filesystem;
  const fs::path path(file);
  if (out.empty()) out = (path.parent_path() / (path.stem().string() + ".cal")).string();
  series_files = SeriesFiles{};
  series_files.data_files(1) = file;
  series_files.task_names(1) = path.stem().string();
  state_flags.data_kind_text = false;
  state_flags.data_kind_wis = false;
  state_flags.experiment_only_mode = true;
  fit_control.spectrum_count = 1;

  RecordFile& data = unit(data_unit(1));
  if (data.open(file, FileStatus::Old, FileAction::Read) != kIoOk) {
    std::fprintf(stderr, "Error: Error in file %s\n", file.c_str());
    return 1;
  }
  run_state.read_status = 0;
  read_spectrum_data(1);
  data.close();
  if (run_state.read_status != 0) {
    std::fprintf(stderr, "Error: %s\n", std::string(read_status_text(run_state.read_status)).c_str());
    return 1;
  }
  for (int w = 0; w < 4; ++w) shell.marked_ranges(w + 1) = window[w];
  if (laser_velocity_calibration(1) != 1) return 1;

  std::printf("%s\n", calibration_result_text(laser_calibration, geometry_correction,
                                              shell.measuring_time).c_str());
  const LaserCalibration& c = laser_calibration;
  const CalibrationValues v{c.calibration_constant, c.constant_error, c.calibration_middle,
                            c.middle_error};
  if (write_calibration_file(out, v) != 0) {
    std::fprintf(stderr, "Error: %s\n", cannot_create_text(out).c_str());
    return 1;
  }
  std::printf("Wrote %s\n", out.c_str());
  return 0;
}

}  // namespace pelmar::cli
