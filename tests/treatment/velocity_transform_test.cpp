// The transformation from channels to velocity: the new data file byte for byte, the converted
// model against values computed by hand, the question before replacing files, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "model/parameter_file.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"
#include "treatment/velocity_transform.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::TempDir;
using testing_support::write_bytes;

// c = 0.1 mm/s per channel (error 0.001), middle 256.3 (error 0.05): velocity 0 lies at
// channel 256.3, where the converted isomer shifts and positions put it too.
constexpr const char* kCalibration = "    0.100000 0.001000\r\n    256.3000   0.0500\r\n";

// 100 channels of 2000 counts, channel 1 with 1000.
std::string channel_data(const char* title) {
  // One blank separates the count from the title, and a single closing 0 line ends the file.
  std::string s = " 100 " + std::string(title) + "\r\n 1\r\n 1 1 1000\r\n";
  for (int j = 2; j <= 100; ++j) s += " " + std::to_string(j) + " " + std::to_string(j) + " 2000\r\n";
  return s + " 0\r\n";
}

// A model of every kind of converted parameter, on the channel scale, with B0 = 2000.
constexpr const char* kChannelModel =
    "010201              \r\n"
    "channel model\r\n"
    "B1R1     = 2000 + 1,\r\n"
    "HI1S01I  = 0.2 + 1,\r\n"
    "P01S01F  = 100 + 1,\r\n"
    "P01S01I  = 256.3 + 1,\r\n"
    "HI1D01S  = 0.1 + 1,\r\n"
    "P01D01N  = 240.3 + 1,\r\n"
    "P02D01N  = 276.3 + 1,\r\n"
    "S01D01S  = 3 + 1,\r\n"
    "HI1L01N  = 0.1 + 1,\r\n"
    "P01L01N  = 276.3 + 0.5 FROM 266.3 TO 286.3,\r\n"
    "S01L01N  = 3 + 0,\r\n"
    "SCORR    = 2 + 1\r\n"
    "@\r\n";

struct Task {
  TempDir dir;
  // Writes the data, the calibration and, when asked, the channel model into a fresh folder, then
  // sets the globals that a transform reads.
  Task(bool model, const char* title = "Fe foil") {
    write_bytes(dir.file("sample.exp"), channel_data(title));
    write_bytes(dir.file("sample.cal"), kCalibration);
    if (model) write_bytes(dir.file("sample.par"), kChannelModel);
    // A fresh SeriesFiles drops entries left by earlier tasks, such as a parameter file that a
    // data-only task must not see.
    series_files = SeriesFiles{};
    series_files.task_names(1) = "sample";
    series_files.data_files(1) = dir.file("sample.exp");
    if (model) series_files.par_files(1) = dir.file("sample.par");
    series_files.data_folder = dir.path().string() + "/";
    series_files.calibration_file = dir.file("sample.cal");
    // A task without a model runs in experiment-only mode.
    state_flags.experiment_only_mode = !model;
    state_flags.data_kind_text = false;
    state_flags.data_kind_wis = false;
  }
};

// Column 1 of the table by name: 0 value, 1 error, 2 lower bound, 3 upper bound.
float cell(const char* name, int which) {
  // The search covers the first param_count names. An absent name fails the test and returns NaN,
  // so the caller's comparison fails too.
  for (int i = 1; i <= fit_control.param_count; ++i) {
    if (parameter_table.names(i) == name) {
      switch (which) {
        case 0: return parameter_table.values(i, 1);
        case 1: return parameter_table.errors(i, 1);
        case 2: return parameter_table.lower(i, 1);
        default: return parameter_table.upper(i, 1);
      }
    }
  }
  ADD_FAILURE() << name << " not in the table";
  return NAN;
}

float value(const char* name) { return cell(name, 0); }
float error(const char* name) { return cell(name, 1); }

TEST(VelocityTransform, DataAloneBecomesTheVelocityFileByteForByte) {
  Task t(false);
  ASSERT_EQ(transform_to_velocity(1), 1);
  // x = (j - 256.3) * 0.1 (-25.53 .. -15.63); y = counts / B0 with B0 = 2000 (points 3..12 and
  // 89..98); w = B0^2 / counts.
  std::string expected = " 100 Fe foilv\r\n 1\r\n 1 -25.53000 0.5000000 4000\r\n";
  // Channels 2..100 all hold 2000, so y is 1 and w is 2000^2 / 2000 = 2000.
  for (int j = 2; j <= 100; ++j) {
    char x[16];
    // Computes (j - 256.3) * 0.1 from integers. For example, j = 2 gives -25.43, padded to
    // -25.43000 like the writer's nine-character field; every x here is negative, so one pattern
    // fits all points.
    std::snprintf(x, sizeof x, "%.2f000", (10 * j - 2563) / 100.0);
    expected += " " + std::to_string(j) + " " + x + " 1.0000000 2000\r\n";
  }
  expected += " 0\r\n 0\r\n";
  EXPECT_EQ(read_bytes(t.dir.file("samplev.exp")), expected);
  EXPECT_EQ(series_files.task_names(1).view(), "samplev");
  EXPECT_EQ(series_files.data_files(1).view(), t.dir.file("samplev.exp"));
  // The calibration file name is cleared, the display format becomes (f12.6,a), and without a
  // model no samplev.par is written.
  EXPECT_TRUE(series_files.calibration_file.empty());
  EXPECT_EQ(shell.display_format.trimmed(), "(f12.6,a)");
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("samplev.par")));
}

TEST(VelocityTransform, ModelParametersAreConvertedWithTheirErrorsAndBounds) {
  Task t(true);
  ASSERT_EQ(transform_to_velocity(1), 1);
  // Widths and splittings become v c, with error sqrt((c e)^2 + (v σc)^2). Positions and isomer
  // shifts become (v - 256.3) c, measured from the middle, and their error also gains (c σm)^2.
  // For P01D01N, 240.3 - 256.3 = -16 channels gives -1.6 and the terms 0.01, (16 * 0.001)^2 and
  // (0.1 * 0.05)^2.
  const double sc = 0.001, sm = 0.05;
  struct Case {
    const char* name;
    double value, error;
  } cases[] = {
      {"B1R1", 1.0, 1.0},                                   // divided by B0, error kept
      {"HI1S01I", 0.2, 1.0},                                // intensities keep their values
      {"P01S01F", 10.0, std::sqrt(0.01 + (100 * sc) * (100 * sc))},
      {"P01S01I", 0.0, std::sqrt(0.01 + (0.1 * sm) * (0.1 * sm))},
      {"P01D01N", -1.6, std::sqrt(0.01 + (16 * sc) * (16 * sc) + (0.1 * sm) * (0.1 * sm))},
      {"P02D01N", 2.0, std::sqrt(0.01 + (20 * sc) * (20 * sc) + (0.1 * sm) * (0.1 * sm))},
      {"S01D01S", 0.3, std::sqrt(0.01 + (3 * sc) * (3 * sc))},
      {"P01L01N", 2.0, std::sqrt(0.25 * 0.01 + (20 * sc) * (20 * sc) + (0.1 * sm) * (0.1 * sm))},
      {"S01L01N", 0.3, 0.0},                                // fixed stays fixed
      {"SCORR", 20.0, std::sqrt(100.0 + (2 * sc / 0.01) * (2 * sc / 0.01))},   // r = 1/c
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tolerance is relative for values above 1 in size and absolute below that.
    EXPECT_NEAR(value(c.name), c.value, 2e-5 * std::max(1.0, std::fabs(c.value)));
    EXPECT_NEAR(error(c.name), c.error, 2e-5 * std::max(1.0, c.error));
  }
  // Bounds convert like the value, so 266.3 and 286.3 become 1.0 and 3.0.
  EXPECT_NEAR(cell("P01L01N", 2), 1.0, 1e-5);
  EXPECT_NEAR(cell("P01L01N", 3), 3.0, 1e-5);
  EXPECT_EQ(cell("S01L01N", 2), 0.0f);   // no bound stays no bound

  // The new parameter file holds the converted model under the old model code.
  EXPECT_EQ(series_files.par_files(1).view(), t.dir.file("samplev.par"));
  const std::string par = read_bytes(t.dir.file("samplev.par"));
  // The first 22 bytes are the 20-character model-code line and its CRLF, kept unchanged.
  EXPECT_EQ(par.substr(0, 22), "010201              \r\n");
  EXPECT_EQ(par.substr(22, 10), "Fe foilv\r\n") << par;   // the title of the data, with "v"
  // The written file is read back through the parameter reader: the table is cleared, the
  // model-code record is read here, and read_parameter_file is then called with that record
  // already consumed.
  parameter_table = ParameterTable{};
  RecordFile& unit_in = unit(par_unit(1));
  ASSERT_EQ(unit_in.open(t.dir.file("samplev.par"), FileStatus::Old, FileAction::Read), kIoOk);
  std::string first;
  unit_in.read_record(first);
  read_parameter_file(1);
  unit_in.close();
  // The converted values survive the round trip through the file.
  EXPECT_NEAR(value("P02D01N"), 2.0, 1e-5);
  EXPECT_NEAR(value("S01D01S"), 0.3, 1e-6);
  EXPECT_NEAR(value("B1R1"), 1.0, 1e-6);
}

TEST(VelocityTransform, BaselineOfATwoHalvesBackgroundIsTheMeanOfItsLevels) {
  Task t(true);
  // Shape 3: B0 = (B1 + B2) / 2 = 1100; the counts 1000 and 2000 over it (2000 / 1100 in single
  // precision is 1.81818187), weights 1100^2 / count.
  write_bytes(t.dir.file("sample.par"),
              "000001              \r\nt\r\nB1R3     = 1000 + 1 FROM 500,\r\nB2       = 1200 + 1,\r\n"
              "HI1L01N  = 0.1 + 1,\r\nP01L01N  = 276.3 + 1,\r\nS01L01N  = 3 + 0\r\n@\r\n");
  ASSERT_EQ(transform_to_velocity(1), 1);
  // Background values and their bounds are divided by B0 = 1100: 1000 / 1100 and 500 / 1100.
  EXPECT_NEAR(cell("B1R3", 0), 1000.0 / 1100.0, 1e-6);
  EXPECT_NEAR(cell("B1R3", 2), 500.0 / 1100.0, 1e-6);   // a bound divided too
  EXPECT_EQ(cell("B1R3", 1), 1.0f);                      // the error estimate kept
  EXPECT_NEAR(cell("B2", 0), 1200.0 / 1100.0, 1e-6);
  const std::string data = read_bytes(t.dir.file("samplev.exp"));
  EXPECT_NE(data.find("\r\n 1 -25.53000 0.9090909 1210\r\n 2 -25.43000 1.8181819 605\r\n"),
            std::string::npos) << data.substr(0, 160);
}

// Only samplev.exp exists, yet the question names both new files. No returns 0 before anything is
// written.
TEST(VelocityTransform, NoToReplacingWritesNothingAndKeepsTheTask) {
  Task t(true);
  write_bytes(t.dir.file("samplev.exp"), "old");
  ScriptedBoxes boxes;
  boxes.expect("Transformation", "samplev.exp, samplev.par exists!\n\nOverwrite them?", platform::kIdNo);
  EXPECT_EQ(transform_to_velocity(1), 0);
  EXPECT_EQ(read_bytes(t.dir.file("samplev.exp")), "old");
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("samplev.par")));
  EXPECT_EQ(series_files.task_names(1).view(), "sample");
  EXPECT_EQ(series_files.par_files(1).view(), t.dir.file("sample.par"));
  EXPECT_EQ(value("P02D01N"), 276.3f);   // the model in memory as read
  // The calibration file name survives a declined transform.
  EXPECT_FALSE(series_files.calibration_file.empty());
}

// Here only samplev.par exists, and Yes lets both files be written.
TEST(VelocityTransform, YesReplacesBothFiles) {
  Task t(true);
  write_bytes(t.dir.file("samplev.par"), "old");
  ScriptedBoxes boxes;
  boxes.expect("Transformation", "Overwrite them?", platform::kIdYes);
  ASSERT_EQ(transform_to_velocity(1), 1);
  EXPECT_NE(read_bytes(t.dir.file("samplev.par")), "old");
  EXPECT_TRUE(std::filesystem::exists(t.dir.file("samplev.exp")));
}

// Each case must end in its error box and a return of 0, with no new file written and the task
// name unchanged.
TEST(VelocityTransform, RefusesInputItCannotConvert) {
  struct Case {
    const char* what;
    std::string calibration, data, model;
    std::string message;
  } cases[] = {
      {"broken calibration", "    0.1\r\n", channel_data("t"), kChannelModel, "Error in the calibration file!"},
      {"zero constant", "    0.000000 0.000000\r\n    256.0000   0.0000\r\n", channel_data("t"), kChannelModel,
       "holds the calibration constant 0"},
      // Points missing from the file count 0.
      {"zero count", kCalibration, " 100 t\r\n 1\r\n 1 1 5\r\n 100 100 5\r\n 0\r\n", kChannelModel, "Zero count in point 2"},
      {"zero background", kCalibration, channel_data("t"),
       "010201              \r\nt\r\nB1R1     = 0 + 1,\r\nS01L01N  = 3 + 0\r\n@\r\n", "background level is 0"},
      {"bad data", kCalibration, " 100 t\r\n 1\r\n 101 101 20\r\n 0\r\n", kChannelModel, "Error in the point number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A model task is built first, and its files are then overwritten with the case's input.
    Task t(true);
    write_bytes(t.dir.file("sample.cal"), c.calibration);
    write_bytes(t.dir.file("sample.exp"), c.data);
    write_bytes(t.dir.file("sample.par"), c.model);
    ScriptedBoxes boxes;
    boxes.expect("Error", c.message);
    EXPECT_EQ(transform_to_velocity(1), 0);
    EXPECT_FALSE(std::filesystem::exists(t.dir.file("samplev.exp")));
    EXPECT_FALSE(std::filesystem::exists(t.dir.file("samplev.par")));
    EXPECT_EQ(series_files.task_names(1).view(), "sample");
  }
  // A missing calibration file, for a task without a model, is reported with its path.
  Task t(false);
  series_files.calibration_file = t.dir.file("missing.cal");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in file " + t.dir.file("missing.cal"));
  EXPECT_EQ(transform_to_velocity(1), 0);
}

// Only the file name's last extension is replaced by the ending. Dots in folder names stay, and a
// name without an extension just gains the ending.
TEST(VelocityTransform, NewNamesKeepTheFolderAndBaseName) {
  EXPECT_EQ(path_with_ending("/d/x.y/sample.exp", "v.exp"), "/d/x.y/samplev.exp");
  EXPECT_EQ(path_with_ending("/d/x.y/sample", "v.exp"), "/d/x.y/samplev.exp");
  EXPECT_EQ(path_with_ending("a.b.par", "v.par"), "a.bv.par");
}

}  // namespace
}  // namespace pelmar
