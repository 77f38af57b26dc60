// pelmar-cli calibrate FILE.exp --windows A1 A2 B1 B2 [--out CAL]: the laser calibration of a
// calibration measurement (fringe counts with the measuring time in the last record), with the
// four marked channels given as numbers.
// pelmar-cli calibrate TASK.par --iron|--snp [--out CAL]: the calibration from a fitted reference
// absorber on the channel scale (TASK.exp beside the parameter file), as "with iron ..." and
// "with SNP ..." of the window.
// Each prints the result box and writes the calibration file (by default the task's name with
// ".cal" beside it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "cli/arguments.h"
#include "cli/check_command.h"
#include "cli/commands.h"
#include "common/failed_writes.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "platform/hooks.h"
#include "model/parameter_file.h"
#include "spectra/spectrum_data.h"
#include "treatment/calibration_file.h"
#include "treatment/geometry_correction.h"
#include "treatment/laser_calibration.h"
#include "treatment/reference_calibration.h"

namespace pelmar::cli {

namespace {

int usage() {
  std::fputs("usage: pelmar-cli calibrate FILE.exp --windows A1 A2 B1 B2 [--out CAL]\n"
             "       pelmar-cli calibrate TASK.par --iron|--snp [--out CAL]\n",
             stderr);
  return 2;
}

// Reads the parameter file of member 1 with the values and errors of its fit; false after the
// message.
bool read_member_parameters(const std::string& file) {
  RecordFile& par = unit(par_unit(1));
  if (par.open(file, FileStatus::Old, FileAction::Read) != kIoOk) {
    std::fprintf(stderr, "Error: Error in file %s: %s\n", file.c_str(), open_failure(file));
    return false;
  }
  std::string record;
  par.read_record(record);
  run_state.read_status = 0;
  parameter_table.values(1, 1) = 0.0f;
  read_parameter_file(1);
  par.close();
  const int status = run_state.read_status;
  const char* text = status == 1   ? kParNoParametersMessage
                     : status == 2 ? kParTooManyParametersMessage
                     : status == 4 ? kParReadErrorsMessage
                                   : nullptr;
  if (text != nullptr) {
    std::fprintf(stderr, "Error: %s\n", text);
    return false;
  }
  return true;
}

bool write_result(const std::string& out, const CalibrationValues& v) {
  if (const std::string refusal = calibration_write_refusal(v); !refusal.empty()) {
    std::fprintf(stderr, "Error: %s\n", refusal.c_str());
    return false;
  }
  if (write_calibration_file(out, v) != 0) {
    std::fprintf(stderr, "Error: %s\n", cannot_create_text(out).c_str());
    return false;
  }
  std::printf("Wrote %s\n", out.c_str());
  return true;
}

// True, after the message, when the calibration file out is one of the inputs (the same file
// under any name): writing it would replace what the calibration is made from.
bool output_is_input(const std::string& out, std::initializer_list<std::string> inputs) {
  const std::string input = same_file_among(out, std::vector<std::string>(inputs));
  if (input.empty()) return false;
  std::fprintf(stderr, "pelmar-cli: the calibration file %s is the input %s; name another file with --out\n",
               out.c_str(), input.c_str());
  return true;
}

// The calibration from the fitted reference absorber of the task whose parameter file is par.
int reference_form(const std::string& par, ReferenceAbsorber absorber, std::string out) {
  namespace fs = std::filesystem;
  const fs::path path(par);
  const std::string data = (path.parent_path() / (path.stem().string() + ".exp")).string();
  if (out.empty()) out = (path.parent_path() / (path.stem().string() + ".cal")).string();
  if (data.size() >= kPathLength || out.size() >= kPathLength) {
    std::fprintf(stderr, "pelmar-cli: a path is longer than %d characters\n", kPathLength - 1);
    return 1;
  }
  if (output_is_input(out, {par, data}) || held_files_refused({par, data, out})) return 1;
  series_files = SeriesFiles{};
  series_files.member_count = 1;
  series_files.data_files(1) = data;
  series_files.par_files(1) = par;
  series_files.task_names(1) = path.stem().string();
  state_flags.data_kind_text = false;
  state_flags.data_kind_wis = false;
  state_flags.experiment_only_mode = false;
  fit_control.spectrum_count = 1;
  // The task is named by its parameter file: a missing one is named, not its data file.
  if (std::error_code ec; !fs::is_regular_file(par, ec)) {
    std::fprintf(stderr, "Error: Error in file %s: %s\n", par.c_str(), open_failure(par));
    return 1;
  }
  if (!read_data_file(data) || !read_member_parameters(par)) return 1;
  CalibrationValues v;
  std::string refusal, fitted_lines;
  if (!reference_calibration(absorber, 1, v, refusal, &fitted_lines)) {
    std::fprintf(stderr, "Error: %s\n", refusal.c_str());
    return 1;
  }
  std::printf("%s\n", reference_calibration_text(absorber, v, fitted_lines).c_str());
  return write_result(out, v) ? 0 : 1;
}

}  // namespace

int calibrate_command(int argc, char** argv) {
  std::string file, out;
  int window[4] = {0, 0, 0, 0};
  bool have_window = false;
  int references = 0;
  ReferenceAbsorber absorber = ReferenceAbsorber::Iron;
  for (int j = 0; j < argc; ++j) {
    if (std::strcmp(argv[j], "--iron") == 0 || std::strcmp(argv[j], "--snp") == 0) {
      absorber = std::strcmp(argv[j], "--iron") == 0 ? ReferenceAbsorber::Iron : ReferenceAbsorber::Snp;
      ++references;
    } else if (std::strcmp(argv[j], "--windows") == 0 && j + 4 < argc && !have_window) {
      for (int w = 0; w < 4; ++w)
        if (!whole_argument("--windows", argv[++j], -1000000, 1000000, window[w])) return usage();
      have_window = true;
    } else if (std::strcmp(argv[j], "--out") == 0 && j + 1 < argc && out.empty()) {
      out = argv[++j];
    } else if (argv[j][0] != '-' && file.empty()) {
      file = argv[j];
    } else {
      return usage();
    }
  }
  if (file.empty() || (have_window ? references != 0 : references != 1)) return usage();
  if (file.size() >= kPathLength || out.size() >= kPathLength) {
    std::fprintf(stderr, "pelmar-cli: a path is longer than %d characters\n", kPathLength - 1);
    return 1;
  }
  answer_boxes(false);
  if (!have_window) return reference_form(file, absorber, out);

  namespace fs = std::filesystem;
  const fs::path path(file);
  if (out.empty()) out = (path.parent_path() / (path.stem().string() + ".cal")).string();
  if (out.size() >= kPathLength) {
    std::fprintf(stderr, "pelmar-cli: a path is longer than %d characters\n", kPathLength - 1);
    return 1;
  }
  if (output_is_input(out, {file}) || held_files_refused({file, out})) return 1;
  series_files = SeriesFiles{};
  series_files.data_files(1) = file;
  series_files.task_names(1) = path.stem().string();
  state_flags.data_kind_text = false;
  state_flags.data_kind_wis = false;
  state_flags.experiment_only_mode = true;
  fit_control.spectrum_count = 1;

  if (!read_data_file(file)) return 1;
  for (int w = 0; w < 4; ++w) shell.marked_ranges(w + 1) = window[w];
  if (laser_velocity_calibration(1) != 1) return 1;

  std::printf("%s\n", calibration_result_text(laser_calibration, geometry_correction,
                                              shell.measuring_time).c_str());
  const LaserCalibration& c = laser_calibration;
  const CalibrationValues v{c.calibration_constant, c.constant_error, c.calibration_middle,
                            c.middle_error};
  return write_result(out, v) ? 0 : 1;
}

}  // namespace pelmar::cli
