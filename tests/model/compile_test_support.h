// Helpers for the tests of the model compilation: experimental-data files in free and fixed
// form, tasks of a series written into a test folder, and compilations run with their listing
// read back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/compiled_model.h"
#include "model/compile_model.h"
#include "model_test_support.h"

namespace pelmar::testing_support {

inline const std::string& shipped_standard_matrix() {
  static const std::string path = std::string(PELMAR_FIXTURES) + "/../../resources/stdmx.qx";
  return path;
}

inline std::string compiler_fixture(std::string_view name) {
  return std::string(PELMAR_FIXTURES) + "/compiler/" + std::string(name);
}

inline std::string number_text(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7g", v);
  return text;
}

// A free-form EXP file (as the writers make it) with the points (x, y), numbered from 1.
inline std::string free_exp(const std::string& title, const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<std::string> records = {" " + std::to_string(x.size()) + " " + title, " 1"};
  for (std::size_t i = 0; i < x.size(); ++i) {
    records.push_back(" " + std::to_string(i + 1) + " " + number_text(x[i]) + " " + number_text(y[i]));
  }
  records.push_back(" 0");
  return crlf(records);
}

// x = first, first + step, ...; y = 1000 everywhere.
inline std::string regular_exp(const std::string& title, int n, double first, double step) {
  std::vector<double> x, y;
  for (int i = 0; i < n; ++i) {
    x.push_back(first + i * step);
    y.push_back(1000.0);
  }
  return free_exp(title, x, y);
}

// A point record in fixed form: i in columns 1-3, x in 4-12, y in 13-21.
inline std::string fixed_point(int i, double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "%3d%9.3f%9.1f", i, x, y);
  return text;
}

struct CompileRun {
  int result = 99;
  int errors = -1, warnings = -1, comments = -1;
  std::string listing_path;
  std::string listing_bytes;
  std::vector<std::string> listing;
  std::vector<int> numbers;   // the diagnostics printed, in order
};

inline std::vector<int> diagnostic_numbers(const std::vector<std::string>& listing) {
  std::vector<int> numbers;
  for (const auto& line : listing) {
    if (line.size() >= 12 && (line.compare(1, 8, "  ERROR ") == 0 || line.compare(1, 8, "WARNING ") == 0 ||
                              line.compare(1, 8, "COMMENT ") == 0)) {
      numbers.push_back(std::stoi(line.substr(9, 3)));
    }
  }
  return numbers;
}

// Member k of the series: data file <task>.exp and parameter file <task>.par in the test folder.
inline void write_member(const TempDir& dir, int k, const std::string& task, const std::string& exp,
                         const std::string& par) {
  series_files.task_names(k) = task;
  series_files.data_files(k) = dir.file(task + ".exp");
  series_files.par_files(k) = dir.file(task + ".par");
  series_files.data_folder = (dir.path() / "").string();
  if (!exp.empty()) write_bytes(dir.file(task + ".exp"), exp);
  if (!par.empty()) write_bytes(dir.file(task + ".par"), par);
}

inline CompileRun compile_member(int k, int command = 0, int q = 1, int alpha = 1) {
  CompileRun run;
  run.result = compile_model(k, run.errors, run.warnings, run.comments, command, q, alpha);
  run.listing_path = compile_listing_path(k, command);
  run.listing_bytes = read_bytes(run.listing_path);
  run.listing = split_records(run.listing_bytes);
  run.numbers = diagnostic_numbers(run.listing);
  return run;
}

// The shipped standard matrix file as the one the settings name.
inline void use_standard_matrix() { series_files.model_spec_path_settings = shipped_standard_matrix(); }

// The start state of a compilation of its own within a test.
inline void reset_compile_state() {
  reset_model_state();
  use_standard_matrix();
}

}  // namespace pelmar::testing_support
