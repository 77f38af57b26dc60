// The files of a run: their names, the history copy, the two-level backup, and record 1 of the
// parameter file with the counters of a fit sequence.
#include <gtest/gtest.h>

#include "driver/run_files.h"
#include "driver_fixture.h"

namespace pelmar::driver_testing {
namespace {

// Fixture giving two tasks, their parameter files, a data folder and a parameter folder, so that
// each path helper below has inputs to build names from.
class RunFiles : public DriverTask {
 protected:
  void SetUp() override {
    DriverTask::SetUp();
    series_files.task_names(1) = "alpha-fe";
    series_files.task_names(2) = "beta";
    series_files.par_files(1) = file("alpha-fe.par");
    series_files.par_files(2) = file("beta.par");
    series_files.data_folder = "/data/";
    // The expected paths from file() show that backup and history names still land inside this
    // folder even though it lacks a separator.
    series_files.par_folder = dir.path().string();   // without its separator
  }
};

// A positive approximations_limit gives the extension ".pr"; 0 and -1 both give ".pr1".
TEST_F(RunFiles, NamesOfTheFilesOfARun) {
  model_description.approximations_limit = 50;
  EXPECT_EQ(protocol_path(2), "/data/beta.pr");
  model_description.approximations_limit = 0;
  EXPECT_EQ(protocol_path(2), "/data/beta.pr1");
  model_description.approximations_limit = -1;
  EXPECT_EQ(protocol_path(1), "/data/alpha-fe.pr1");
  EXPECT_EQ(results_table_path(2), "/data/beta.gr");
  EXPECT_EQ(model_file_path(), "/data/alpha-fe.m");
  EXPECT_EQ(paging_file_path(), "/data/qxwork.$$$");
  // Backups go to the parameter folder, not the data folder: level 1 is ".bak", level 2 is ".bk1".
  EXPECT_EQ(backup_path(2, 1), file("beta.bak"));
  EXPECT_EQ(backup_path(2, 2), file("beta.bk1"));
}

// The suffix is the counter less one in two digits, so 12 gives ".p11"; counters 0, 101 and -5
// fall outside 1..100 and give no copy.
TEST_F(RunFiles, HistoryCopiesAreNumberedByTheRunCounterLessOne) {
  const struct {
    int run_counter;
    const char* suffix;   // "" for no copy
  } cases[] = {{1, ".p00"}, {2, ".p01"}, {12, ".p11"}, {100, ".p99"}, {0, ""}, {101, ""}, {-5, ""}};
  for (const auto& c : cases) {
    run_state.run_counter = c.run_counter;
    // An empty suffix means the empty path is expected, not file("beta").
    const std::string expected = c.suffix[0] == '\0' ? "" : file(std::string("beta") + c.suffix);
    EXPECT_EQ(history_copy_path(2), expected) << c.run_counter;
  }
}

// Counter 3 writes ".p02" over the older copy with the current file; counter 0 writes nothing, so
// only the two files written here remain.
TEST_F(RunFiles, TheHistoryCopyReplacesAnOlderOneAndNoCounterMakesNone) {
  write_bytes(file("alpha-fe.par"), "new\r\n");
  write_bytes(file("alpha-fe.p02"), "old\r\n");
  run_state.run_counter = 3;
  EXPECT_EQ(make_history_copy(1), 0);
  EXPECT_EQ(read_bytes(file("alpha-fe.p02")), "new\r\n");
  run_state.run_counter = 0;
  EXPECT_EQ(make_history_copy(1), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// With no ".bak" yet, only ".bak" is made; on the next call the old ".bak" moves to ".bk1" before
// the new copy is written.
TEST_F(RunFiles, TheFirstBackupRotatesOnlyWhenItExists) {
  write_bytes(file("alpha-fe.par"), "first\r\n");
  EXPECT_EQ(rotate_run_backups(1), 0);
  EXPECT_EQ(read_bytes(file("alpha-fe.bak")), "first\r\n");
  EXPECT_FALSE(exists(file("alpha-fe.bk1")));

  write_bytes(file("alpha-fe.par"), "second\r\n");
  EXPECT_EQ(rotate_run_backups(1), 0);
  EXPECT_EQ(read_bytes(file("alpha-fe.bak")), "second\r\n");
  EXPECT_EQ(read_bytes(file("alpha-fe.bk1")), "first\r\n");
}

TEST_F(RunFiles, RecordOneWithAndWithoutTheCountersOfTheSequence) {
  model_description.model_code = "010100&TR";
  model_description.sequence_run_count = 1;
  model_description.approximation_total = 21;
  const std::string path = file("alpha-fe.par");
  ASSERT_EQ(unit(11).open(path, FileStatus::Replace, FileAction::Write), kIoOk);
  write_header_record(11, true);
  write_header_record(11, false);
  unit(11).close();
  // The model code fills 20 columns, then the run count and approximation total take three columns
  // each, e.g. "  1" and " 21"; without counters the record ends after column 20.
  EXPECT_EQ(read_bytes(path), "010100&TR             1 21\r\n010100&TR           \r\n");

  // Blank, short and unreadable counters read as 0; the model code is the first 20 columns.
  write_bytes(path, "000200 2 3  4 56\r\n000001\r\n000002              abc  7\r\n");
  ASSERT_EQ(unit(11).open(path, FileStatus::Old, FileAction::Read), kIoOk);
  // Counters are preset to 9 so each read must overwrite them; a line of 20 columns or fewer has
  // no counters, and the unreadable "abc" leaves both at 0 even though "  7" follows.
  const struct {
    const char* code;
    int runs, approximations;
  } expected[] = {{"000200 2 3  4 56", 0, 0}, {"000001", 0, 0}, {"000002", 0, 0}};
  for (const auto& e : expected) {
    model_description.sequence_run_count = 9;
    model_description.approximation_total = 9;
    read_header_record(11);
    EXPECT_EQ(model_description.model_code, std::string_view(e.code));
    EXPECT_EQ(model_description.sequence_run_count, e.runs);
    EXPECT_EQ(model_description.approximation_total, e.approximations);
  }
  unit(11).close();

  // Here columns 21–23 hold "  2" and columns 24–26 hold " 37", so both counters are read.
  write_bytes(path, "010000                2 37\r\n");
  ASSERT_EQ(unit(11).open(path, FileStatus::Old, FileAction::Read), kIoOk);
  read_header_record(11);
  EXPECT_EQ(model_description.model_code, std::string_view("010000"));
  EXPECT_EQ(model_description.sequence_run_count, 2);
  EXPECT_EQ(model_description.approximation_total, 37);
}

}  // namespace
}  // namespace pelmar::driver_testing
