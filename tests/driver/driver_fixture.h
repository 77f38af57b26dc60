// The example tasks copied into a test folder and set up as the Files and Settings dialogs leave a
// series, compiled as the Fitting command compiles member 1; helpers to read the files a run
// leaves and to drive the fit-run steps as the message loop does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "driver/fit_run.h"
#include "model/compile_model.h"
#include "support/temp_dir.h"
#include "support/examples.h"
#include "support/count_of.h"

namespace pelmar::driver_testing {

using testing_support::count_of;
using testing_support::example;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

inline bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// The records of a text file without their CR-LF ends.
inline std::vector<std::string> records_of(const std::string& path) {
  std::vector<std::string> out;
  const std::string bytes = read_bytes(path);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

class DriverTask : public testing::Test {
 protected:
  void TearDown() override {
    for (int u = 1; u <= kMaxUnits; ++u) unit(u).close();
  }

  // Copies the example tasks and sets them up as members 1.. of the series, with the approximation
  // limit of the settings (0: the Zero command, which keeps the limit it replaces).
  void use_tasks(const std::vector<std::string>& tasks, int approximations = 50) {
    const int n = static_cast<int>(tasks.size());
    series_files.member_count = n;
    fit_control.spectrum_count = n;
    for (int k = 1; k <= n; ++k) {
      const std::string& t = tasks[static_cast<std::size_t>(k - 1)];
      write_bytes(file(t + ".exp"), read_bytes(example(t + ".exp")));
      write_bytes(file(t + ".par"), read_bytes(example(t + ".par")));
      series_files.task_names(k) = t;
      series_files.data_files(k) = file(t + ".exp");
      series_files.par_files(k) = file(t + ".par");
    }
    series_files.data_folder = dir.path().string() + "/";
    series_files.par_folder = dir.path().string() + "/";
    series_files.model_spec_path_settings = PELMAR_FIXTURES "/../../resources/stdmx.qx";
    state_flags.experiment_only_mode = false;
    shell.saved_approximations_limit = approximations > 0 ? approximations : 50;
    model_description.approximations_limit = approximations;
    // A new fit sequence, as the Settings dialog counts it.
    run_state.run_counter = approximations != 0 ? 1 : 0;
  }

  // Compiles member 1 as the Fitting command does; the errors of the listing.
  int compile() {
    int errors = 0, warnings = 0, comments = 0;
    compile_model(1, errors, warnings, comments, 99, tool_settings.accuracy_q, tool_settings.accuracy_alpha);
    return errors;
  }

  std::string file(const std::string& name) const { return dir.file(name); }

  // One call of the message loop's fit step per pass, until the run has ended; the approximations
  // that advance_fit_run made.
  int run_to_end() {
    int approximations = 0;
    if (fit_control.stop_code != kStopNone) return 0;
    while (fit_control.stop_code == kStopNone && approximations < 200) {
      advance_fit_run();
      ++approximations;
    }
    return approximations;
  }

  TempDir dir;
};

}  // namespace pelmar::driver_testing
