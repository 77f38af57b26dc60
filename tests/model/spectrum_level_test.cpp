// Reading a series member brings a relative spectrum to background level 1: data file, points
// and parameter file, only when every condition holds, and nothing when the parameter file
// cannot be written.
#include "model/spectrum_level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/record_reset.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "spectra/spectrum_data.h"
#include "support/file_size_limit.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace testing_support;

enum class Kind { Exp, Txt };

class Rescaling : public testing::Test {
 protected:
  // Each case of a table calls SetUp again: it starts from the start state of the records.
  void SetUp() override {
    reset_shared_records();
    fit_control.point_count = 77;
    series_files.task_names(1) = "probe";

    state_flags.experiment_only_mode = false;
    model_description.approximations_limit = 50;
    model_description.model_code = "MODEL";
    fit_control.param_count = 1;
    parameter_table.names(1) = "B1R1";
    parameter_table.values(1, 1) = 1.5f;
    series_files.par_files(1) = dir.file("probe.par");
    series_files.par_folder = dir.path().string();
  }
  void TearDown() override { unit(data_unit(1)).close(); }
  // Writes the file, opens member 1's data unit on it and reads the member.
  void read(const std::string& text, Kind kind = Kind::Exp, const std::string& name = "m.exp") {
    path = dir.file(name);
    write_bytes(path, text);
    ASSERT_EQ(unit(data_unit(1)).open(path, FileStatus::Old, FileAction::Read), kIoOk);
    state_flags.data_kind_text = kind == Kind::Txt;
    state_flags.data_kind_wis = false;
    read_series_spectrum(1);
    unit(data_unit(1)).close();
  }
  float y(int j) const { return spectrum_points.measured(1, j); }
  float w(int j) const { return spectrum_points.weight(1, j); }
  TempDir dir;
  std::string path;
  static constexpr const char* kRelative =
      " 3 rescale me\r\n 1\r\n 1 1.0000000 1.5000000 1\r\n 2 2.0000000 1.4700000 2\r\n"
      " 3 3.0000000 1.5150000 1\r\n 0\r\n 0\r\n";
};

// 1.5 / 1.5 = 1, 1.47 / 1.5 = 0.98, 1.515 / 1.5 = 1.01; the file is written with the x rule (7
// decimals below 10), the y rule (7 decimals below 10) and integer weights.
TEST_F(Rescaling, DividesDataFileAndPointsByTheBackgroundLevel) {
  read(kRelative);
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(parameter_table.values(1, 1), 1.0f);
  EXPECT_EQ(read_bytes(path),
            " 3 rescale me\r\n 1\r\n 1 1.0000000 1.0000000 1\r\n 2 2.0000000 0.9800000 2\r\n"
            " 3 3.0000000 1.0100000 1\r\n 0\r\n 0\r\n");
  EXPECT_FLOAT_EQ(y(1), 1.0f);
  EXPECT_FLOAT_EQ(y(2), 0.98f);
  EXPECT_FLOAT_EQ(y(3), 1.01f);
  EXPECT_EQ(w(2), 2.0f);
  ASSERT_TRUE(std::filesystem::exists(dir.file("probe.par")));
  const std::string par = read_bytes(dir.file("probe.par"));
  EXPECT_EQ(par.substr(0, 7), "MODEL  ");
  EXPECT_NE(par.find("B1R1"), std::string::npos);
}

TEST_F(Rescaling, OnlyWhenEveryConditionHolds) {
  const struct { const char* what; void (*change)(); } cases[] = {
      {"B1 = 2", [] { parameter_table.values(1, 1) = 2.0f; }},
      {"B1 = 1", [] { parameter_table.values(1, 1) = 1.0f; }},
      {"shape 3", [] { parameter_table.names(1) = "B1R3"; }},
      {"shape 6", [] { parameter_table.names(1) = "B1R6"; }},
      {"experiment only", [] { state_flags.experiment_only_mode = true; }},
      {"no approximations", [] { model_description.approximations_limit = 0; }},
  };
  for (const auto& c : cases) {
    SetUp();
    c.change();
    const float b1 = parameter_table.values(1, 1);
    read(kRelative);
    EXPECT_EQ(read_bytes(path), kRelative) << c.what;
    EXPECT_FLOAT_EQ(y(1), 1.5f) << c.what;
    EXPECT_EQ(parameter_table.values(1, 1), b1) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.file("probe.par"))) << c.what;
  }
  // A spectrometer text file is never rewritten in the form of an EXP file.
  SetUp();
  read("1.5\r\n1.47\r\n", Kind::Txt, "m.txt");
  EXPECT_EQ(read_bytes(path), "1.5\r\n1.47\r\n");
  EXPECT_EQ(parameter_table.values(1, 1), 1.5f);
}

TEST_F(Rescaling, ParameterFileThatCannotBeWrittenLeavesTheData) {
  series_files.par_files(1) = dir.file("no/such/folder/probe.par");
  ScriptedBoxes boxes;
  boxes.expect("Error", "probe.par cannot be created!");
  read(kRelative);
  EXPECT_EQ(read_bytes(path), kRelative);
  EXPECT_EQ(parameter_table.values(1, 1), 1.5f);
  EXPECT_FLOAT_EQ(y(1), 1.5f);
}

// Counts of 1000 and more divided by 1.5 no longer fit the nine characters of the y field with
// five decimals, nor x of 100 and more those of the x field: the measurement would be written as
// asterisks.  The rescaling is skipped with a warning that names the file; nothing is written.
TEST_F(Rescaling, IsSkippedWhenAPointWouldNotFitTheDataFile) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"counts", " 2 counts\r\n 1\r\n 1 1.0000000 50000.000 1\r\n 2 2.0000000 49000.000 1\r\n 0\r\n"},
      {"x", " 2 channels\r\n 1\r\n 1 99.000000 1.5000000 1\r\n 2 100.00000 1.4700000 1\r\n 0\r\n"},
  };
  for (const auto& c : cases) {
    SetUp();
    ScriptedBoxes boxes;
    boxes.expect("Attention!", "m.exp: the points do not fit the fields of the data file");
    read(c.text);
    EXPECT_EQ(read_bytes(path), c.text) << c.what;
    EXPECT_EQ(parameter_table.values(1, 1), 1.5f) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.file("probe.par"))) << c.what;
  }
}

// The data file is rewritten through a temporary file: when that fails (a disk that is full
// after the small parameter file) the old data stay and the parameter file gets its level back.
TEST_F(Rescaling, ADataFileThatCannotBeRewrittenKeepsTheDataAndTheLevel) {
  std::string text = " 40 long\r\n 1\r\n";
  for (int i = 1; i <= 40; ++i) text += " " + std::to_string(i) + " " + std::to_string(i) + ".0000000 1.5000000 1\r\n";
  text += " 0\r\n";
  path = dir.file("m.exp");
  write_bytes(path, text);
  ScriptedBoxes boxes;
  boxes.expect("Error", "m.exp cannot be created! Disk full?");
  ASSERT_EQ(unit(data_unit(1)).open(path, FileStatus::Old, FileAction::Read), kIoOk);
  {
    testing_support::FileSizeLimit full_disk(300);
    read_series_spectrum(1);
  }
  unit(data_unit(1)).close();
  EXPECT_EQ(read_bytes(path), text);
  EXPECT_EQ(parameter_table.values(1, 1), 1.5f);
  EXPECT_FLOAT_EQ(y(1), 1.5f);
  const std::string par = read_bytes(dir.file("probe.par"));
  EXPECT_NE(par.find("B1R1     = 1.500000"), std::string::npos) << par;
}

}  // namespace
}  // namespace pelmar
