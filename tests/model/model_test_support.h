// Helpers for the tests of the model language: fresh shared records, parameter files made from
// records, and the listing lines a reading writes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_reset.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "model/parameter_file.h"
#include "model/scanner.h"
#include "support/temp_dir.h"

namespace pelmar::testing_support {

// Closes every file unit, so that no file of a test's folder is held open when the folder goes.
inline void close_units() {
  for (int u = 1; u <= kMaxUnits; ++u) unit(u).close();
}

// The start state of a case of its own within a test: no unit open and the shared records reset.
inline void reset_model_state() {
  close_units();
  reset_shared_records();
}

inline std::string fixture_path(std::string_view name) {
  return std::string(PELMAR_FIXTURES) + "/model/" + std::string(name);
}

// Records joined with CR-LF ends.
inline std::string crlf(const std::vector<std::string>& records) {
  std::string text;
  for (const auto& r : records) text += r + "\r\n";
  return text;
}

inline std::vector<std::string> split_records(std::string_view bytes) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    records.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return records;
}

// Listing lines as the catalogue prints them.
inline std::string padded(std::string_view text, std::size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}
inline std::string echo(std::string_view record) { return padded(record, 80); }
inline std::string marker(int column) {
  std::string s(80, ' ');
  s[static_cast<std::size_t>(column - 1)] = '^';
  return s;
}
inline std::string entry_line(std::string_view word, std::string_view number, std::string_view text) {
  return " " + std::string(word) + std::string(number) + " " + padded(text, 64);
}
inline std::string detail_line(std::string_view text) { return std::string(13, ' ') + padded(text, 64); }

struct ParRead {
  std::vector<std::string> listing;
  int errors = 0, warnings = 0, comments = 0;
  int count = 0;
};

// Reads a parameter file given as its bytes as series member 1 (record 1 into the model code),
// with the listing going to member 1's protocol unit.
inline ParRead read_par_bytes(const TempDir& dir, std::string_view bytes) {
  const std::string par = dir.file("member.par");
  const std::string protocol = dir.file("member.pr");
  write_bytes(par, bytes);
  unit(par_unit(1)).open(par, FileStatus::Old, FileAction::Read);
  unit(protocol_unit(1)).open(protocol, FileStatus::Replace, FileAction::Write);
  std::string record1;
  if (unit(par_unit(1)).read_record(record1) == kIoOk) model_description.model_code = record1;
  read_parameter_file(1);
  unit(par_unit(1)).close();
  unit(protocol_unit(1)).close();
  ParRead r;
  r.listing = split_records(read_bytes(protocol));
  r.errors = scanner.diag_count(kCountErrors);
  r.warnings = scanner.diag_count(kCountWarnings);
  r.comments = scanner.diag_count(kCountComments);
  r.count = fit_control.param_count;
  return r;
}

}  // namespace pelmar::testing_support
