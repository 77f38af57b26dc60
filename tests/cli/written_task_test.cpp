// What a fit writes reads again: every task of a small table of the parameter-file grammar
// (bounds of every form, control values at the reader's limits, degenerate spectra) is fitted by
// pelmar-cli, and a fit that ends with exit code 0 leaves a task that check compiles with no
// error.  Bounds are one rule for the fit and the reader: a bound of 0 is none on its side, and
// equal bounds hold the value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/fit_command.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"
#include "support/examples.h"

namespace pelmar {
namespace {

using testing_support::example;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

// The doublet example's parameter file with its parameter records replaced: name and the rest of
// the record after "=", in file order.
std::string doublet_task(const std::vector<std::pair<std::string, std::string>>& records,
                         const std::string& controls = "") {
  std::string text = "000100              \r\nheld and bounded\r\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string name = records[i].first;
    name.resize(8, ' ');
    const bool last = i + 1 == records.size() && controls.empty();
    text += name + " = " + records[i].second + (last ? "" : ",") + "\r\n";
  }
  if (!controls.empty()) text += controls + "\r\n";
  return text + "@\r\n";
}

// The value of a parameter in a written parameter file (the field after " =").
double written_value(const std::string& par, const std::string& name) {
  std::string key = name;
  key.resize(8, ' ');
  const std::string bytes = read_bytes(par);
  const std::size_t p = bytes.find("\r\n" + key + " =");
  if (p == std::string::npos) return std::nan("");
  return std::strtod(bytes.c_str() + p + 2 + 10, nullptr);
}

int run_fit(const std::string& par, const std::string& approximations, std::string& output) {
  std::string errors;
  const int code =
      testing_support::run_captured(cli::fit_command, {par, "--approximations", approximations}, &output, &errors);
  output += errors;
  return code;
}

int run_check(const std::string& par, std::string& listing) {
  testing::internal::CaptureStdout();
  const int code = cli::run_check_command(par.c_str());
  listing = testing::internal::GetCapturedStdout();
  return code;
}

// The doublet example's spectrum with every measured value (the third field of a point record
// " i x y weight") replaced by `count`; the title record, the record " 1" and the closing
// records are kept.
std::string spectrum_of_counts(const std::string& count) {
  const std::string bytes = read_bytes(example("fe3-295k.exp"));
  std::string out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    std::vector<std::string> fields;
    for (std::size_t p = 0; p < line.size();) {
      const std::size_t b = line.find_first_not_of(' ', p);
      if (b == std::string::npos) break;
      const std::size_t e = std::min(line.find(' ', b), line.size());
      fields.push_back(line.substr(b, e - b));
      p = e;
    }
    if (fields.size() == 4 && start > 0) line = " " + fields[0] + " " + fields[1] + " " + count + " " + fields[3];
    out += line + "\r\n";
    start = end + 2;
  }
  return out;
}

struct WrittenTaskCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> records;
  std::string controls;
  std::string counts;            // empty: the example's spectrum; else every count this value
  const char* held_name;         // a parameter whose value must stay as written ("" none)
  double held_value;
};

const std::vector<std::pair<std::string, std::string>> kPlain = {
    {"B1R1", "1.0 + 1.0"}, {"HI1D01S", "0.07 + 1.0"}, {"P01D01Q", "0.3 + 1.0"},
    {"P01D01S", "0.3 + 1.0"}, {"S01D01S", "0.35 + 1.0"}};

std::vector<std::pair<std::string, std::string>> with(const std::string& name, const std::string& rest) {
  auto records = kPlain;
  for (auto& r : records)
    if (r.first == name) r.second = rest;
  return records;
}

class WrittenTasks : public testing::TestWithParam<WrittenTaskCase> {};

TEST_P(WrittenTasks, AFitThatEndsWithExitCodeZeroLeavesATaskTheCheckAccepts) {
  const WrittenTaskCase& c = GetParam();
  TempDir dir;
  const std::string par = dir.file("task.par");
  write_bytes(par, doublet_task(c.records, c.controls));
  write_bytes(dir.file("task.exp"),
              c.counts.empty() ? read_bytes(example("fe3-295k.exp")) : spectrum_of_counts(c.counts));

  std::string listing;
  ASSERT_EQ(run_check(par, listing), 0) << "the task as given is sound:\n" << listing;
  std::string output;
  const int code = run_fit(par, "8", output);
  EXPECT_EQ(output.find("METHOD FAILURE"), std::string::npos) << output;
  if (code != 0) return;   // a refusal is allowed; success with a refused task is not
  EXPECT_EQ(run_check(par, listing), 0) << read_bytes(par) << "\n" << listing;
  if (*c.held_name != '\0') {
    EXPECT_EQ(written_value(par, c.held_name), c.held_value) << read_bytes(par);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, WrittenTasks,
    testing::Values(
        WrittenTaskCase{"NoBounds", kPlain, "", "", "", 0.0},
        WrittenTaskCase{"EqualBoundsHoldTheValue", with("P01D01Q", "0.3 + 1.0 FROM 0.3 TO 0.3"), "", "",
                        "P01D01Q", 0.3},
        WrittenTaskCase{"EqualBoundsOnAFixedValue", with("S01D01S", "0.35 + 0.0 FROM 0.35 TO 0.35"), "", "",
                        "S01D01S", 0.35},
        WrittenTaskCase{"EqualNegativeBounds", with("P01D01S", "-0.25 + 1.0 TO -0.25 FROM -0.25"), "", "",
                        "P01D01S", -0.25},
        WrittenTaskCase{"ALoneLowerBoundBelowZero", with("P01D01S", "0.3 + 1.0 FROM -5"), "", "", "", 0.0},
        WrittenTaskCase{"ALoneUpperBoundAboveZeroOnANegativeValue", with("P01D01S", "-0.3 + 1.0 TO 5"), "",
                        "", "", 0.0},
        WrittenTaskCase{"ALowerBoundOfZeroIsNone", with("P01D01S", "-0.2 + 1.0 FROM 0 TO 10"), "", "", "",
                        0.0},
        WrittenTaskCase{"BothBoundsAroundTheValue", with("S01D01S", "0.35 + 1.0 FROM 0.2 TO 0.5"), "", "",
                        "", 0.0},
        WrittenTaskCase{"ABoundTheFitReaches", with("P01D01Q", "0.3 + 1.0 TO 0.31"), "", "", "", 0.0},
        WrittenTaskCase{"TheLastApproximationNumberTheReaderTakes", kPlain, "*A0 = 99999999", "", "", 0.0},
        WrittenTaskCase{"TheLargestApproximationLimit", kPlain, "*ALIM = 99999999, *A0 = 99999990", "", "",
                        0.0},
        WrittenTaskCase{"CountsAllMinusOne", kPlain, "", "-1", "", 0.0},
        WrittenTaskCase{"CountsAllZero", kPlain, "", "0", "", 0.0}),
    [](const testing::TestParamInfo<WrittenTaskCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmar
