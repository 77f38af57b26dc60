// The fit's blocks of the protocol, byte for byte: the page header, the start block with its
// parameter table and bound markers, the approximation log from the ring, the stop lines.
#include "fit/fit_protocol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/record_file.h"
#include "common/series_files.h"
#include "fit_test_support.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::TempDir;

// A fixed broken-down time for set_protocol_time_source, so the header's date and time fields are
// predictable; tm_year counts from 1900 and tm_mon from 0.
std::tm fixed_time() {
  std::tm t{};
  t.tm_year = 126;   // 2026
  t.tm_mon = 11;
  t.tm_mday = 14;
  t.tm_hour = 8;
  t.tm_min = 5;
  t.tm_sec = 9;
  return t;
}

// Compares texts and names the first record that differs.
void expect_same_text(const std::string& actual, const std::string& expected) {
  if (actual == expected) return;
  // at ends as the length of the common prefix of the two texts.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Searching back from at − 1 finds the newline that opens the record holding the first
  // difference, so both excerpts start at that record.
  const std::size_t start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  ADD_FAILURE() << "texts differ at byte " << at << " (sizes " << actual.size() << ", "
                << expected.size() << ")\n  actual:   \"" << actual.substr(from, 100)
                << "\"\n  expected: \"" << expected.substr(from, 100) << "\"";
}

// Each record ends in CR LF, the record ending the protocol files use.
std::string lines(std::initializer_list<std::string> records) {
  std::string s;
  for (const std::string& r : records) s += r + "\r\n";
  return s;
}

// The page header expected for spectrum 1: a record "1", the title line, the job, date and time
// line, a blank record and an empty record.
const std::string kHeader = lines({
    "1",
    " MIRLEX PROCESSING: Sample 1 at 295 K",
    " JOB: fe_foil" + std::string(25, ' ') + "        DATE: 26/12/14    TIME: 08:05:09",
    " ",
    "",
});

// One spectrum with seven parameters and ten points, a fixed clock, and a title and task name for
// spectrum 1; protocol unit 1 writes to a file in a temporary directory.
class FitProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    fit_testing::reset_fit_state(1, 7, 10);
    set_protocol_time_source(&fixed_time);
    series_files.titles(1) = "Sample 1 at 295 K";
    series_files.task_names(1) = "fe_foil";
    path_ = dir_.file("fe_foil.pr");
    ASSERT_EQ(unit(protocol_unit(1)).open(path_, FileStatus::Replace, FileAction::Write), kIoOk);
  }
  // Unit 2 is closed too because one test opens it; nullptr is handed back as the time source.
  void TearDown() override {
    unit(protocol_unit(1)).close();
    unit(protocol_unit(2)).close();
    set_protocol_time_source(nullptr);
  }
  // Closes unit 1 before the file is read, so the bytes read include everything written.
  std::string written() {
    unit(protocol_unit(1)).close();
    return read_bytes(path_);
  }

  // Seven slots in two blocks: slot 3 free on its upper bound, slot 4 the one that gave Q,
  // slot 6 bounded inside, slot 7 fixed.
  void fill_table() {
    const char* names[] = {"B1R3", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S", "SCORR", "HP2D01N"};
    const float values[] = {98765.4f, 0.125f, 1.0f, -0.3f, 0.25f, 1.5e-3f, -2.5e7f};
    const float errors[] = {12.5f, 0.004f, 0.01f, 0.02f, 0.003f, 1e-4f, 0.0f};
    for (int i = 1; i <= 7; ++i) {
      parameter_table.names(i) = names[i - 1];
      parameter_table.values(i, 1) = values[i - 1];
      parameter_table.errors(i, 1) = errors[i - 1];
    }
    parameter_table.lower(3, 1) = -1.0f;
    parameter_table.upper(3, 1) = 1.0f;
    parameter_table.lower(6, 1) = 0.0f;   // 0: no bound from below
    parameter_table.upper(6, 1) = 0.01f;
    parameter_table.lower(7, 1) = 5.0f;   // lower > upper: no bound
    parameter_table.upper(7, 1) = 4.0f;
    // The negative number names slot 4; in the table slot 4 gets the single-hash marker, and slot
    // 3, which sits on its upper bound, gets the double one.
    fit_control.q_limiting_param = -4;
  }

  TempDir dir_;
  std::string path_;
};

// Five slots fit in one block, so seven slots make blocks of five and two; each column is 14
// characters wide, and a slot without a bound on a side leaves 14 blanks in that side's record.
const std::string kTable = lines({
    "",
    // Per slot: the name's first four characters right-aligned in 5, its last four, the marker,
    // a blank.
    " PARAMETER" + std::string(" B1R3") + "    " + "    " + " " + " HI1D" + "01S " + "    " + " " +
        " P01D" + "01S " + " ## " + " " + " P01D" + "01Q " + " #  " + " " + " S01D" + "01S " +
        "    " + " ",
    " VALUE      98765.4      0.125000       1.00000     -0.300000      0.250000    ",
    " ERROR      12.5000      4.000000E-03  1.000000E-02  2.000000E-02  3.000000E-03",
    " L.BOUND " + std::string(28, ' ') + "  -1.00000    " + std::string(28, ' '),
    " U.BOUND " + std::string(28, ' ') + "   1.00000    " + std::string(28, ' '),
    "",
    " PARAMETER" + std::string(" SCOR") + "R   " + "    " + " " + " HP2D" + "01N " + "    " + " ",
    " VALUE     1.500000E-03 -2.500000E+07",
    " ERROR     1.000000E-04   0.00000    ",
    " L.BOUND " + std::string(28, ' '),   // a lower bound of 0 is none
    " U.BOUND   1.000000E-02" + std::string(14, ' '),
});

TEST_F(FitProtocol, PageHeader) {
  write_protocol_header(1, protocol_unit(1));
  // A negative unit writes nothing.
  write_protocol_header(1, -1);   // a negative unit writes nothing
  EXPECT_EQ(written(), kHeader);
}

TEST_F(FitProtocol, StartBlockWithBoundMarkers) {
  fill_table();
  fit_control.objective = 1234.5678f;
  fit_control.method_label = "NEWTON  ";
  // At approximation 0 the record writes the page header, the approximation line with the
  // objective, Q and R, the method line, and then the parameter table.
  record_iteration(1);
  const std::string expected =
      kHeader +
      lines({"", " APPROXIMATION:   0  OBJ.FUNCTION=  1234.57      Q=  0.00000    ",
             std::string(25, ' ') + "NEWTON  " + std::string(14, ' ') + "  R=  0.00000    "}) +
      kTable;
  expect_same_text(written(), expected);
}

// A bound of 0 is no bound on its side: lower 0.3 alone bounds from below, upper -2 alone from
// above.  The marker and the bound records follow that rule; (0, 0) bounds nothing.
TEST_F(FitProtocol, OneSidedBoundsAreMarkedAndListedOnTheirSideOnly) {
  fit_testing::reset_fit_state(1, 4, 10);
  const char* names[] = {"S01D01S", "P01D01S", "P01D01Q", "HI1D01S"};
  const float values[] = {0.3f, -2.0f, 5.0f, 0.1f};
  const float lower[] = {0.3f, 0.0f, 0.3f, 0.0f};
  const float upper[] = {0.0f, -2.0f, 0.0f, 0.0f};
  for (int i = 1; i <= 4; ++i) {
    parameter_table.names(i) = names[i - 1];
    parameter_table.values(i, 1) = values[i - 1];
    parameter_table.errors(i, 1) = 0.01f;
    parameter_table.lower(i, 1) = lower[i - 1];
    parameter_table.upper(i, 1) = upper[i - 1];
  }
  fit_control.objective = 1.0f;
  fit_control.method_label = "NEWTON  ";
  record_iteration(1);
  const std::string expected =
      kHeader +
      lines({"", " APPROXIMATION:   0  OBJ.FUNCTION=  1.00000      Q=  0.00000    ",
             std::string(25, ' ') + "NEWTON  " + std::string(14, ' ') + "  R=  0.00000    ", "",
             " PARAMETER S01D01S  ##   P01D01S  ##   P01D01Q       HI1D01S      ",
             " VALUE     0.300000      -2.00000       5.00000      0.100000    ",
             " ERROR     1.000000E-02  1.000000E-02  1.000000E-02  1.000000E-02",
             " L.BOUND   0.300000                    0.300000                  ",
             " U.BOUND                 -2.00000                                "});
  expect_same_text(written(), expected);
}

TEST_F(FitProtocol, StartBlockOfARunStoppedAtItsStartEndsWithTheStopLine) {
  fill_table();
  fit_control.objective = 0.5f;
  fit_control.method_label = "NEWTON  ";
  fit_control.stop_code = kStopApproximations;
  stop_reason_text = kStopReasonTable(kStopApproximations);
  // When the stop code is already set at approximation 0, the start block ends with the stop line
  // taken from stop_reason_text.
  record_iteration(1);
  const std::string expected =
      kHeader +
      lines({"", " APPROXIMATION:   0  OBJ.FUNCTION= 0.500000      Q=  0.00000    ",
             std::string(25, ' ') + "NEWTON  " + std::string(14, ' ') + "  R=  0.00000    "}) +
      kTable + lines({"", " STOPPED DUE TO NUMBER OF APPROXIMATIONS            "});
  expect_same_text(written(), expected);
}

TEST_F(FitProtocol, LogOfA300ApproximationRunListsTheLast256) {
  fit_control.param_count = 1;
  parameter_table.names(1) = "B1R3";
  parameter_table.values(1, 1) = 2.0f;
  parameter_table.errors(1, 1) = 0.5f;
  FitControl& fc = fit_control;
  // Approximations 0 to 300 are recorded; 0 writes the start block at once, and the others only go
  // into the ring.
  for (int n = 0; n <= 300; ++n) {
    parameter_table.approximation(1) = n;
    fc.objective = 2.5f;
    fc.q_value = n == 0 ? 0.0f : 150.0f;
    fc.r_value = n == 0 ? 0.0f : 0.5f;
    fc.method_label = n % 2 ? "NEWTON  " : "MARQ.   ";
    fc.lambda_shown = n == 0 ? 0.0f : (n % 2 ? 1.0f : 0.01f);
    // The stop at 300 writes the stored log.
    fc.stop_code = n == 300 ? kStopApproximations : 0;
    record_iteration(1);
  }
  std::string expected =
      kHeader +
      lines({"", " APPROXIMATION:   0  OBJ.FUNCTION=  2.50000      Q=  0.00000    ",
             std::string(25, ' ') + "MARQ.   " + std::string(14, ' ') + "  R=  0.00000    ", "",
             " PARAMETER B1R3" + std::string(9, ' '), " VALUE      2.00000    ",
             " ERROR     0.500000    "});
  // The ring keeps 256 entries, so the log runs from 300 − 256 + 1 = 45 to 300. Newton steps show
  // lambda 1 and Marquardt steps show lambda 0.01, each after "=" on the method line.
  for (int e = 45; e <= 300; ++e) {
    char number[8];
    std::snprintf(number, sizeof number, "%4d", e);
    expected += lines({"", std::string(" APPROXIMATION:") + number +
                               "  OBJ.FUNCTION=  2.50000      Q=  150.000    ",
                       std::string(25, ' ') +
                           (e % 2 ? "NEWTON  =  1.00000    " : "MARQ.   = 1.000000E-02") +
                           "  R= 0.500000    "});
  }
  expect_same_text(written(), expected);
}

TEST_F(FitProtocol, SeriesLogsShareTheValuesWithTheirOwnNumbers) {
  // Spectrum 2 started at approximation 20: the same entries, numbered from 20.
  fit_control.spectrum_count = 2;
  fit_control.param_count = 1;
  const std::string path2 = dir_.file("second.pr");
  ASSERT_EQ(unit(protocol_unit(2)).open(path2, FileStatus::Replace, FileAction::Write), kIoOk);
  // The two spectra share Q, R, the objective and the method but have their own approximation
  // numbers, 1 and 21, and each protocol unit gets only its own.
  parameter_table.first_approximation(2) = 20;
  fit_control.objective = 3.0f;
  fit_control.method_label = "NEWTON  ";
  fit_control.lambda_shown = 1.0f;
  fit_control.q_value = 7.0f;
  fit_control.r_value = 8.0f;
  fit_control.stop_code = kStopRTest;
  parameter_table.approximation(1) = 1;
  parameter_table.approximation(2) = 21;
  record_iteration(1);
  record_iteration(2);
  unit(protocol_unit(2)).close();
  const std::string tail = "  OBJ.FUNCTION=  3.00000      Q=  7.00000    \r\n" +
                           std::string(25, ' ') + "NEWTON  =  1.00000      R=  8.00000    \r\n";
  EXPECT_EQ(written(), "\r\n APPROXIMATION:   1" + tail);
  EXPECT_EQ(read_bytes(path2), "\r\n APPROXIMATION:  21" + tail);
}

TEST_F(FitProtocol, OrdinaryApproximationWritesNothing) {
  parameter_table.approximation(1) = 5;
  record_iteration(1);
  // An approximation other than 0 with no stop code writes nothing.
  EXPECT_EQ(written(), "");
  // A protocol that is not open: nothing is written, nothing is stored.
  parameter_table.approximation(1) = 0;
  record_iteration(2);
}

TEST_F(FitProtocol, StopAndJobLines) {
  stop_reason_text = kStopReasonTable(kStopBounds);
  // The stop reason is padded with blanks to a fixed width.
  write_stop_line(1);
  write_job_date_time_line(1);
  EXPECT_EQ(written(), lines({"", " STOPPED DUE TO PARAMETER BOUNDS                    ", "",
                              "     JOB: fe_foil" + std::string(25, ' ') +
                                  "   DATE: 26/12/14     TIME: 08:05:09"}));
}

TEST_F(FitProtocol, JobIsBlankWithoutATerminatingNul) {
  series_files.task_names(1) = std::string(kTaskNameLength, 'x');   // fills the field, no NUL
  std::string job, date, time;
  get_job_date_time(1, job, date, time);
  // A task name that fills its field with no terminating NUL comes back as 32 blanks.
  EXPECT_EQ(job, std::string(32, ' '));
  series_files.task_names(1) = std::string(40, 'y');
  get_job_date_time(1, job, date, time);
  // A 40-character assignment comes back as its first 32 characters.
  EXPECT_EQ(job, std::string(32, 'y'));
  EXPECT_EQ(date, "26/12/14");
  EXPECT_EQ(time, "08:05:09");
}

}  // namespace
}  // namespace pelmar
