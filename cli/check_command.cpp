#include "cli/check_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/capacities.h"
#include "common/failed_writes.h"
#include "common/file_wait.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/record_file.h"
#include "common/record_format.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "driver/fit_run.h"
#include "driver/run_files.h"
#include "model/compile_listing.h"
#include "model/compile_model.h"
#include "model/data_verification.h"
#include "model/diagnostics.h"
#include "model/scanner.h"
#include "platform/settings_folder.h"
#include "resources/standard_matrix.h"
#include "spectra/spectrum_data.h"

namespace pelmar::cli {
namespace {

namespace fs = std::filesystem;

bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

// The standard matrix file as the Settings command finds it: in the current folder, else in the
// settings folder, where the copy built into the program is written when none is there (as the
// window does at start-up).
std::string standard_matrix_file() {
  std::error_code ec;
  const fs::path local = fs::current_path(ec) / "stdmx.qx";
  if (!ec && is_file(local)) return local.string();
  const std::string settings = platform::settings_folder() + "/stdmx.qx";
  ensure_standard_matrix_file(settings);
  return settings;
}

bool task_files_usable(const std::string& par_path) {
  const fs::path par(par_path);
  std::error_code ec;
  const auto status = fs::status(par, ec);
  if (!fs::exists(status)) {
    std::fprintf(stderr, "pelmar-cli: the parameter file %s does not exist\n", par_path.c_str());
    return false;
  }
  if (!fs::is_regular_file(status)) {
    std::fprintf(stderr, "pelmar-cli: %s is not a regular file\n", par_path.c_str());
    return false;
  }
  const std::string data = (par.parent_path() / (par.stem().string() + ".exp")).string();
  for (const std::string& p : {par_path, data}) {
    if (p.size() >= static_cast<std::size_t>(kPathLength)) {
      std::fprintf(stderr, "pelmar-cli: the path %s is longer than %d characters\n", p.c_str(),
                   kPathLength - 1);
      return false;
    }
  }
  // A file that cannot be read is named here: the compilation would only count it as an error.
  if (::access(par_path.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "pelmar-cli: cannot read the parameter file %s\n", par_path.c_str());
    return false;
  }
  const auto data_status = fs::status(data, ec);
  if (fs::exists(data_status) &&
      (!fs::is_regular_file(data_status) || ::access(data.c_str(), R_OK) != 0)) {
    std::fprintf(stderr, "pelmar-cli: cannot read the experimental-data file %s%s\n", data.c_str(),
                 fs::is_regular_file(data_status) ? "" : " (it is not a regular file)");
    return false;
  }
  // A parameter file with its ".new" beside it belongs to a pair of files (parameter and data)
  // whose replacement did not finish: the data file may already be the new one.
  if (fs::exists(par_path + ".new", ec)) {
    std::fprintf(stderr,
                 "pelmar-cli: %s.new is left from a rewrite of %s and its data file that did not "
                 "finish; run the command that wrote them again\n",
                 par_path.c_str(), par_path.c_str());
    return false;
  }
  const std::string task = par.stem().string();
  if (task.size() > static_cast<std::size_t>(kTaskNameLength)) {
    std::fprintf(stderr, "pelmar-cli: the task name %s is longer than %d characters\n", task.c_str(),
                 kTaskNameLength);
    return false;
  }
  return !held_files_refused({par_path, data});
}

bool held_files_refused(const std::vector<std::string>& files) {
  const std::string held = first_held_by_another_process(files);
  if (held.empty()) return false;
  std::fprintf(stderr,
               "pelmar-cli: File %s is in use by another application (a fit of its task, or another program); "
               "nothing was written\n",
               held.c_str());
  return true;
}

bool data_file_refused(const std::string& path) {
  RecordFile& data = unit(data_unit(1));
  if (data.open(path, FileStatus::Old, FileAction::Read) != kIoOk) return false;
  scanner.diag_count.fill(0);
  int reference_point_count = 0;
  verify_experimental_data(data_unit(1), 0, 1, 1, 1, 1, reference_point_count, "");
  data.close();
  const int errors = scanner.diag_count(kCountErrors);
  if (errors == 0) return false;
  std::fprintf(stderr, "pelmar-cli: the verification of %s finds %d error%s; check refuses a task with it\n",
               path.c_str(), errors, errors == 1 ? "" : "s");
  return true;
}

const char* open_failure(const std::string& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return "it does not exist";
  if (!fs::is_regular_file(file, ec)) return "it is not a regular file";
  return "it cannot be read";
}

bool read_data_file(const std::string& file) {
  RecordFile& data = unit(data_unit(1));
  if (data.open(file, FileStatus::Old, FileAction::Read) != kIoOk) {
    std::fprintf(stderr, "Error: Error in file %s: %s\n", file.c_str(), open_failure(file));
    return false;
  }
  run_state.read_status = 0;
  read_spectrum_data(1);
  data.close();
  if (run_state.read_status != 0) {
    std::fprintf(stderr, "Error: %s (%s)\n", read_failure_text(run_state.read_status).c_str(), file.c_str());
    return false;
  }
  return true;
}

bool read_sequence_runs(const std::string& par_path, int& runs, int* approximations) {
  runs = 0;
  if (approximations != nullptr) *approximations = 0;
  RecordFile par;
  if (par.open(par_path, FileStatus::Old, FileAction::Read) != kIoOk) return true;
  std::string record;
  const int status = par.read_record(record);
  par.close();
  if (status != kIoOk) return true;
  int counted = 0;
  if (!read_sequence_counters(record, runs, counted)) {
    std::fputs("Error in the first line of the parameter file!\n", stderr);
    return false;
  }
  if (approximations != nullptr) *approximations = counted;
  return true;
}

int run_check_command(const char* path) {
  // A task without its parameter file is named, and nothing is written for it.
  if (!task_files_usable(path)) return 1;
  // The task is checked as a fit starts it: a file the fit refuses is refused here, with its words.
  int runs = 0;
  if (!read_sequence_runs(path, runs)) return 1;
  const fs::path par(path);
  std::string folder = par.parent_path().string();
  if (!folder.empty()) folder += '/';
  const std::string task = par.stem().string();

  series_files.member_count = 1;
  series_files.task_names(1) = task;
  series_files.par_files(1) = par.string();
  series_files.data_files(1) = folder + task + ".exp";
  series_files.data_folder = folder;
  series_files.model_spec_path_settings = standard_matrix_file();
  fit_control.spectrum_count = 1;
  state_flags.data_kind_text = false;
  state_flags.data_kind_wis = false;
  // A check is a compilation without a fit: its listing goes to the task's ".pr1" file and
  // leaves the fit protocol as it is.
  model_description.approximations_limit = 0;

  int errors = 0;
  int warnings = 0;
  int comments = 0;
  const std::string listing = compile_listing_path(1, 0);
  const ino_t earlier_listing = file_identity(listing);
  // The accuracy settings as the program starts with them.
  const int result = compile_model(1, errors, warnings, comments, 0, 1, 1);
  report_failed_writes();   // the listing or the model file could not be written

  // A listing this compilation could not write (named above) is an earlier one: it is not shown.
  const bool written = file_identity(listing) != earlier_listing;
  RecordFile lines;
  if (written && lines.open(listing, FileStatus::Old, FileAction::Read) != kIoOk) {
    std::fprintf(stderr, "pelmar-cli: cannot read the listing %s\n", listing.c_str());
    return 1;
  }
  std::string line;
  while (written && lines.read_record(line) == kIoOk) std::printf("%s\n", line.c_str());
  lines.close();
  std::printf("Result: %d  Errors: %d  Warnings: %d  Comments: %d\n", result, errors, warnings, comments);
  // A compilation that stopped early without an error is a model of the background alone: the
  // listing ends as for any sound model, and the window evaluates it.
  const bool refused = !(result == kCompileOk || (result == 0 && errors == 0));
  if (refused) report_listing_errors(1, errors, listing, written);
  if (refused || !written || !check_data_files()) return 1;
  return 0;
}

void report_listing_errors(int k, int errors, const std::string& listing, bool written) {
  if (!written) {
    std::fprintf(stderr, "pelmar-cli: the verification of %s with %s finds %d error(s); its listing %s could not be written\n",
                 series_files.par_files(k).str().c_str(), series_files.data_files(k).str().c_str(), errors,
                 listing.c_str());
    return;
  }
  std::fprintf(stderr, "pelmar-cli: the verification of %s with %s finds %d error(s) (listing %s):%s\n",
               series_files.par_files(k).str().c_str(), series_files.data_files(k).str().c_str(), errors,
               listing.c_str(), listing_error_lines(listing).c_str());
}

ino_t file_identity(const std::string& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

}  // namespace pelmar::cli
