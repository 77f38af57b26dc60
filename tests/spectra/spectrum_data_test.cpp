// Reading the spectra of a series member: EXP in free and fixed form, TXT, WIS, the read statuses,
// the flags of the spectrum and the rescaling of a relative spectrum to background level 1.
#include "spectra/spectrum_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "spectra/binary_fixtures.h"
#include "support/file_size_limit.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace testing_support;

enum class Kind { Exp, Txt, Wis };

class SpectrumData : public testing::Test {
 protected:
  void SetUp() override {
    // The records are large: reset them in place.
    auto fresh_points = std::make_unique<SpectrumPoints>();
    spectrum_points = *fresh_points;
    auto fresh_table = std::make_unique<ParameterTable>();
    parameter_table = *fresh_table;
    fit_control = FitControl{};
    fit_control.point_count = 77;
    series_files = SeriesFiles{};
    series_files.task_names(1) = "probe";
    state_flags = StateFlags{};
    shell = ShellCells{};
    run_state = RunState{};
    model_description = ModelDescription{};
  }
  void TearDown() override {
    for (int k = 1; k <= kMaxSpectra; ++k) unit(data_unit(k)).close();
  }
  // Writes the file, opens the member's data unit on it and reads member k.
  void read(const std::string& text, Kind kind = Kind::Exp, int k = 1,
            const std::string& name = "m.exp") {
    path = dir.file(name);
    write_bytes(path, text);
    ASSERT_EQ(unit(data_unit(k)).open(path, FileStatus::Old, FileAction::Read), kIoOk);
    state_flags.data_kind_text = kind == Kind::Txt;
    state_flags.data_kind_wis = kind == Kind::Wis;
    read_spectrum_data(k);
    unit(data_unit(k)).close();
  }
  float x(int j, int k = 1) const { return spectrum_points.x(k, j); }
  float y(int j, int k = 1) const { return spectrum_points.measured(k, j); }
  float w(int j, int k = 1) const { return spectrum_points.weight(k, j); }
  TempDir dir;
  std::string path;
};

// Point 1 ends in a weight of 1: it is data, not the marker record " 1".
TEST_F(SpectrumData, ExpFreeFormPointsWeightsAndTitle) {
  read(" 4 Fe foil\r\n 1\r\n 1 -1.5 100.5 1\r\n 2 -0.5 99 2\r\n 4 7\r\n 3 0.5 98\r\n 0\r\n 0\r\n");
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(fit_control.point_count, 4);
  EXPECT_EQ(fit_control.fit_title.trimmed(), "Fe foil");
  EXPECT_EQ(series_files.titles(1).view(), "Fe foil");
  const float ex[] = {-1.5f, -0.5f, 0.5f, 4.0f}, ey[] = {100.5f, 99.0f, 98.0f, 7.0f},
              ew[] = {1.0f, 2.0f, 1.0f, 1.0f};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(x(j), ex[j - 1]) << j;
    EXPECT_EQ(y(j), ey[j - 1]) << j;
    EXPECT_EQ(w(j), ew[j - 1]) << j;
  }
  EXPECT_TRUE(state_flags.velocity_calibrated);
  EXPECT_FALSE(state_flags.calibration_spectrum);
  EXPECT_EQ(shell.measuring_time, 0.0);
  // (100.5 + 99 + 98 + 7) / 10 = 30.45 is below (7 + 100.5) / 2 = 53.75.
  EXPECT_TRUE(state_flags.emission_spectrum);
}

TEST_F(SpectrumData, ExpFixedForm) {
  read("  3Fixed title\r\n  1\r\n  1     -1.5    100.0      2.0\r\n  2      0.5     90.5\r\n"
       "  3      7.0\r\n  0\r\n");
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(fit_control.point_count, 3);
  EXPECT_EQ(series_files.titles(1).view(), "Fixed title");
  EXPECT_EQ(x(1), -1.5f);
  EXPECT_EQ(y(1), 100.0f);
  EXPECT_EQ(w(1), 2.0f);
  EXPECT_EQ(x(2), 0.5f);
  EXPECT_EQ(y(2), 90.5f);
  EXPECT_EQ(w(2), 1.0f);
  EXPECT_EQ(x(3), 3.0f) << "a record of two numbers is channel and count";
  EXPECT_EQ(y(3), 7.0f);
}

TEST_F(SpectrumData, HeaderStatuses) {
  const struct { std::string text; int status; int point_count; } cases[] = {
      {" 2048 full\r\n 0\r\n", kReadDone, 2048},
      {" 2049 one too many\r\n", kReadTooManyPoints, 77},
      // Columns 5 and 6 hold digits: the fixed form, N from columns 1-3.
      {" 100000 huge\r\n", kReadDone, 10},
      {" 0 none\r\n", kReadBadPointCount, 77},
      {" -5 negative\r\n", kReadBadPointCount, 77},
      {" abc\r\n", kReadWrongFormat, 77},
      {"    \r\n 1\r\n", kReadWrongFormat, 77},
      {"", kReadWrongFormat, 77},
  };
  for (const auto& c : cases) {
    SetUp();
    read(c.text);
    EXPECT_EQ(run_state.read_status, c.status) << c.text;
    EXPECT_EQ(fit_control.point_count, c.point_count) << c.text;
  }
  EXPECT_EQ(read_status_text(kReadBadPointCount), "Error in the number of points declaration.");
  EXPECT_EQ(read_status_text(kReadTooManyPoints), "Inacceptable number of experimental points.");
  EXPECT_EQ(read_status_text(kReadBadPointNumber), "Error in the point number.");
  EXPECT_EQ(read_status_text(kReadWrongFormat), "Wrong file format.");
}

TEST_F(SpectrumData, PointNumberOutsideTheSpectrum) {
  const char* cases[] = {" 2 t\r\n 1 1 10\r\n 3 3 30\r\n 2 2 20\r\n",
                         " 2 t\r\n 1 1 10\r\n -1 3 30\r\n 2 2 20\r\n"};
  for (const char* text : cases) {
    SetUp();
    read(text);
    EXPECT_EQ(run_state.read_status, kReadBadPointNumber);
    EXPECT_EQ(y(1), 10.0f) << "points read before stay";
    EXPECT_EQ(y(2), 0.0f);
  }
  SetUp();
  read(" 2 t\r\n x 1 10\r\n");
  EXPECT_EQ(run_state.read_status, kReadWrongFormat) << "a record without a point number";
}

TEST_F(SpectrumData, EndRecordsAndMeasuringTime) {
  shell.marked_ranges(2) = 5;
  read(" 2 t\r\n 1\r\n 1 1 10\r\n 2 2 20\r\n 0\r\n 0\r\n");
  EXPECT_FALSE(state_flags.calibration_spectrum);
  EXPECT_EQ(shell.measuring_time, 0.0);
  EXPECT_EQ(shell.marked_ranges(2), 5);

  read(" 2 t\r\n 1\r\n 1 1 10\r\n 2 2 20\r\n 0\r\n 0 86400.000\r\n 2 2 99\r\n");
  EXPECT_TRUE(state_flags.calibration_spectrum);
  EXPECT_EQ(shell.measuring_time, 86400.0);
  EXPECT_EQ(shell.marked_ranges(2), 0);
  EXPECT_EQ(y(2), 20.0f) << "nothing after the measuring time is read";
}

TEST_F(SpectrumData, TwoNumberRecordAndOldPointsCleared) {
  for (int j = 1; j <= kMaxPoints; ++j) spectrum_points.measured(1, j) = 55.0f;
  read(" 6 t\r\n 5 123456\r\n");
  EXPECT_EQ(x(5), 5.0f);
  EXPECT_EQ(y(5), 123456.0f);
  EXPECT_EQ(y(4), 0.0f);
  EXPECT_EQ(y(2048), 0.0f);
}

TEST_F(SpectrumData, TxtCountsInListForm) {
  read("100 120,\r\n0 130\r\n", Kind::Txt, 1, "m.txt");
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(fit_control.point_count, 2);
  EXPECT_EQ(x(2), 2.0f);
  EXPECT_EQ(y(2), 120.0f);
  EXPECT_EQ(w(2), 1.0f);
  EXPECT_EQ(series_files.titles(1).view(), "?\?-?\?-probe");
  EXPECT_FALSE(state_flags.velocity_calibrated);

  SetUp();
  read("0\r\n5\r\n", Kind::Txt, 1, "m.txt");
  EXPECT_EQ(run_state.read_status, kReadBadPointCount);

  SetUp();
  std::string many;
  for (int j = 0; j < 3000; ++j) many += "7 ";
  read(many, Kind::Txt, 1, "m.txt");
  EXPECT_EQ(fit_control.point_count, 2048);
}

// A laser calibration measurement: 2 (max - min) > max.
TEST_F(SpectrumData, CalibrationTestOfTextCounts) {
  const struct { const char* counts; bool calibration; } cases[] = {
      {"1000 400 700\r\n", true}, {"1000 600 700\r\n", false}};
  for (const auto& c : cases) {
    SetUp();
    shell.measuring_time = 12.0;
    read(c.counts, Kind::Txt, 1, "m.txt");
    EXPECT_EQ(state_flags.calibration_spectrum, c.calibration) << c.counts;
    EXPECT_EQ(shell.measuring_time, c.calibration ? 0.0 : 12.0)
        << "no measuring time of another file is kept";
  }
}

TEST_F(SpectrumData, WisHeaderCommentAndCounts) {
  read("<wis>\r\n<comment>FE FOIL 295K</comment>\r\nsome text\r\n  500\r\n510 490\r\n505</data>\r\n"
       "</wis>\r\n",
       Kind::Wis, 1, "m.wis");
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(fit_control.point_count, 4);
  EXPECT_EQ(y(1), 500.0f);
  EXPECT_EQ(y(4), 505.0f);
  EXPECT_EQ(series_files.titles(1).view(), "fe foil 295k");

  SetUp();
  read("<comment>x</comment>\r\n500\r\n510\r\n", Kind::Wis, 1, "m.wis");
  EXPECT_EQ(series_files.titles(1).view(), "?\?-?\?-probe");

  // A comment is not the title of a calibration measurement.
  SetUp();
  read("<comment>laser</comment>\r\n1000\r\n400\r\n", Kind::Wis, 1, "m.wis");
  EXPECT_EQ(series_files.titles(1).view(), "?\?-?\?-probe");
}

TEST_F(SpectrumData, WisWithoutCountsChangesNothing) {
  fit_control.fit_title = "kept";
  read("<wis>\r\n<comment>new one</comment>\r\n</wis>\r\n", Kind::Wis, 1, "m.wis");
  EXPECT_EQ(run_state.read_status, kReadDone);
  EXPECT_EQ(fit_control.point_count, 77);
  EXPECT_EQ(fit_control.fit_title.trimmed(), "kept");
  EXPECT_FALSE(unit(data_unit(1)).is_open());
}

// Member 1 decides the emission test of a series; its first ten counts against the middle of its
// count range.
TEST_F(SpectrumData, EmissionDecidedByMemberOne) {
  std::string absorption = " 20 a\r\n", emission = " 20 e\r\n";
  for (int j = 1; j <= 20; ++j) {
    absorption += " " + std::to_string(j) + " " + std::to_string(j <= 10 ? 200 : 100) + "\r\n";
    emission += " " + std::to_string(j) + " " + std::to_string(j <= 10 ? 100 : 200) + "\r\n";
  }
  read(absorption);
  EXPECT_FALSE(state_flags.emission_spectrum);
  read(emission);
  EXPECT_TRUE(state_flags.emission_spectrum);
  read(absorption, Kind::Exp, 2);
  EXPECT_TRUE(state_flags.emission_spectrum) << "member 2 leaves the flag of member 1";
  EXPECT_EQ(series_files.titles(2).view(), "a");
  EXPECT_EQ(y(11, 2), 100.0f);
}

TEST_F(SpectrumData, VelocityFlagFromMemberOne) {
  read(" 2 t\r\n 1 -3.5 10\r\n 2 3.5 20\r\n");
  EXPECT_TRUE(state_flags.velocity_calibrated);
  read(" 2 t\r\n 1 1 10\r\n 2 2 20\r\n", Kind::Exp, 3);
  EXPECT_TRUE(state_flags.velocity_calibrated);
  read(" 2 t\r\n 1 0.5 10\r\n 2 2 20\r\n");
  EXPECT_FALSE(state_flags.velocity_calibrated);
}

class Rescaling : public SpectrumData {
 protected:
  void SetUp() override {
    SpectrumData::SetUp();
    state_flags.experiment_only_mode = false;
    model_description.approximations_limit = 50;
    model_description.model_code = "MODEL";
    fit_control.param_count = 1;
    parameter_table.names(1) = "B1R1";
    parameter_table.values(1, 1) = 1.5f;
    series_files.par_files(1) = dir.file("probe.par");
    series_files.par_folder = dir.path().string();
  }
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
  read("1.5\r\n1.47\r\n", Kind::Txt, 1, "m.txt");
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
    read_spectrum_data(1);
  }
  unit(data_unit(1)).close();
  EXPECT_EQ(read_bytes(path), text);
  EXPECT_EQ(parameter_table.values(1, 1), 1.5f);
  EXPECT_FLOAT_EQ(y(1), 1.5f);
  const std::string par = read_bytes(dir.file("probe.par"));
  EXPECT_NE(par.find("B1R1     = 1.500000"), std::string::npos) << par;
}

TEST_F(SpectrumData, HostileFilesStayWithinCapacity) {
  const std::string cases[] = {random_bytes(6000, 3), random_bytes(50, 4),
                               " 5 t\r\n 1 1e39 1e39 1e39\r\n 2 nan inf 5\r\n",
                               std::string(20000, '7') + "\r\n"};
  for (const auto& text : cases) {
    for (Kind kind : {Kind::Exp, Kind::Txt, Kind::Wis}) {
      SetUp();
      ScriptedBoxes none;
      read(text, kind, 1, "h.dat");
      EXPECT_GE(fit_control.point_count, 1);
      EXPECT_LE(fit_control.point_count, kMaxPoints);
    }
  }
}

}  // namespace
}  // namespace pelmar
