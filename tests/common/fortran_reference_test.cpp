// Every row of the Fortran reference table (what a Fortran processor writes for each value under
// each field pattern) must come out of the pattern writer byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/record_format.h"

namespace {

// One row of the tab-separated table; line is the file's line number, kept only for failure
// messages.
struct ReferenceRow {
  int line = 0;
  std::string kind, pattern, value, output;
};

// A missing file reads as no rows at all, which the size check in the test catches.
std::vector<ReferenceRow> load_rows(const std::string& path) {
  std::vector<ReferenceRow> rows;
  std::ifstream in(path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (number == 1) continue;   // the header
    if (line.empty()) continue;
    ReferenceRow row;
    row.line = number;
    std::istringstream fields(line);
    std::getline(fields, row.kind, '\t');
    std::getline(fields, row.pattern, '\t');
    std::getline(fields, row.value, '\t');
    // The output takes the rest of the line, so a tab inside it stays part of the expected text.
    std::getline(fields, row.output);
    // A quoted output loses only its outer quotes, so leading and trailing blanks survive.
    if (row.output.size() >= 2 && row.output.front() == '"' && row.output.back() == '"')
      row.output = row.output.substr(1, row.output.size() - 2);
    rows.push_back(row);
  }
  return rows;
}

TEST(FortranReference, EveryRowIsWrittenByteForByte) {
  const std::string path = std::string(PELMAR_REFERENCE) + "/fortran-format/cases.tsv";
  const std::vector<ReferenceRow> rows = load_rows(path);
  ASSERT_GT(rows.size(), 2000u) << "reference table missing or short: " << path;
  int failures = 0;
  for (const ReferenceRow& row : rows) {
    std::string got;
    if (row.kind == "int") {
      got = pelmar::fmt(row.pattern, static_cast<long long>(std::strtoll(row.value.c_str(), nullptr, 10)));
    } else if (row.kind == "real4") {
      // Parsed with strtof and then widened, so the value keeps single-precision rounding.
      got = pelmar::fmt(row.pattern, static_cast<double>(std::strtof(row.value.c_str(), nullptr)));
    } else if (row.kind == "real8") {
      got = pelmar::fmt(row.pattern, std::strtod(row.value.c_str(), nullptr));
    } else {
      ADD_FAILURE() << "line " << row.line << ": unknown kind " << row.kind;
      continue;
    }
    // Every mismatch is counted, but only the first 40 are reported.
    if (got != row.output && ++failures <= 40)
      ADD_FAILURE() << "line " << row.line << ": " << row.kind << " " << row.pattern << " "
                    << row.value << " -> \"" << got << "\", expected \"" << row.output << "\"";
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
