// pelmar-cli calibrate and transform: a fringe measurement to its calibration file, and the
// channel-scale alpha-iron example through its calibration file to the velocity scale, where it
// fits to the same hyperfine field as the velocity-scale example.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fit_command.h"
#include "common/fit_control.h"
#include "fit/fit_statistics.h"
#include "platform/hooks.h"
#include "results/physical_quantities.h"
#include "support/temp_dir.h"
#include "support/examples.h"
#include "support/fringe_measurement.h"
#include "support/run_captured.h"

namespace pelmar {
namespace {

using testing_support::example;
using testing_support::fringe_measurement;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

// Runs a command; the hooks it set are put back.
int run(int (*command)(int, char**), std::vector<std::string> args, std::string* output = nullptr,
        std::string* errors = nullptr) {
  const int code = testing_support::run_captured(command, std::move(args), output, errors);
  platform::reset_hooks();
  return code;
}

TEST(CliCalibrate, WritesTheCalibrationFileOfTheMarkedLines) {
  TempDir dir;
  write_bytes(dir.file("laser.exp"), fringe_measurement());
  std::string out;
  ASSERT_EQ(run(cli::calibrate_command, {dir.file("laser.exp"), "--windows", "300", "20", "400", "200"}, &out), 0)
      << out;
  // s = 512 * 0.0003160457 / 2 = 0.0809077 mm/s per fringe; the constant is 10 s, the middle 256.
  EXPECT_EQ(read_bytes(dir.file("laser.cal")), "    0.809077 0.000000\r\n    256.0000   0.0000\r\n");
  EXPECT_NE(out.find("Spectrum middle:\t\t 256.000000"), std::string::npos) << out;

  ASSERT_EQ(run(cli::calibrate_command, {dir.file("laser.exp"), "--windows", "1", "2", "300", "400",
                                         "--out", dir.file("other.cal")}), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("other.cal")));
}

TEST(CliCalibrate, RefusesWindowsItCannotFitAndBadArguments) {
  TempDir dir;
  write_bytes(dir.file("laser.exp"), fringe_measurement());
  std::string errors;
  EXPECT_EQ(run(cli::calibrate_command, {dir.file("laser.exp"), "--windows", "5", "5", "300", "400"}, nullptr, &errors), 1);
  EXPECT_NE(errors.find("at least two channels"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("laser.cal")));
  EXPECT_EQ(run(cli::calibrate_command, {dir.file("laser.exp"), "--windows", "5", "5", "300"}), 2);
  EXPECT_EQ(run(cli::calibrate_command, {dir.file("laser.exp")}), 2);
  EXPECT_EQ(run(cli::calibrate_command, {dir.file("none.exp"), "--windows", "1", "9", "300", "400"}, nullptr, &errors), 1);
}

float fitted_field(const std::string& par) {
  std::string output;
  EXPECT_EQ(run(cli::fit_command, {par}, &output), cli::kFitDone) << output;
  static PhysicalQuantities q;
  EXPECT_EQ(derive_physical_quantities(fit_control.param_count, 1, covariance_matrix(1), q), kQuantitiesDerived);
  return q.components[0].hyperfine_induction.value;
}

TEST(CliTransform, ChannelAlphaIronFitsToTheFieldOfTheVelocityExample) {
  TempDir dir;
  for (const char* ext : {".exp", ".par", ".cal"})
    write_bytes(dir.file(std::string("alpha-fe-channels") + ext), read_bytes(example(std::string("alpha-fe-channels") + ext)));
  for (const char* ext : {".exp", ".par"})
    write_bytes(dir.file(std::string("alpha-fe") + ext), read_bytes(example(std::string("alpha-fe") + ext)));

  std::string out;
  ASSERT_EQ(run(cli::transform_command, {dir.file("alpha-fe-channels.par"), "--calibration",
                                         dir.file("alpha-fe-channels.cal")}, &out), 0) << out;
  EXPECT_NE(out.find("Task: alpha-fe-channelsv"), std::string::npos) << out;
  // Channel 1 at (1 - 257) * 0.04 mm/s; its 998154 counts over the baseline B1 = 998000 of the
  // parameter file, the weight 998000^2 / 998154 = 997846.0.
  const std::string data = read_bytes(dir.file("alpha-fe-channelsv.exp"));
  EXPECT_EQ(data.substr(0, data.find("\r\n 2 ")).substr(data.find("\r\n 1 ")), "\r\n 1 -10.24000 1.0001543 997846");

  const float channels = fitted_field(dir.file("alpha-fe-channelsv.par"));
  static PhysicalQuantities q;
  const float velocity = fitted_field(dir.file("alpha-fe.par"));
  ASSERT_EQ(derive_physical_quantities(fit_control.param_count, 1, covariance_matrix(1), q), kQuantitiesDerived);
  const float error = q.components[0].hyperfine_induction.error;
  EXPECT_GT(error, 0.0f);
  EXPECT_NEAR(channels, velocity, error);
  EXPECT_NEAR(channels, 33.0, 3 * error);
}

TEST(CliTransform, AnswersTheQuestionAsToldAndReportsFailures) {
  TempDir dir;
  write_bytes(dir.file("t.exp"), " 14 t\r\n 1\r\n" + [] {
    std::string s;
    for (int j = 1; j <= 14; ++j) s += " " + std::to_string(j) + " " + std::to_string(j) + " 500\r\n";
    return s;
  }() + " 0\r\n");
  write_bytes(dir.file("t.cal"), "    0.100000 0.000000\r\n    7.0000   0.0000\r\n");
  write_bytes(dir.file("tv.exp"), "old");
  EXPECT_EQ(run(cli::transform_command, {dir.file("t.exp"), "--calibration", dir.file("t.cal")}), 1);
  EXPECT_EQ(read_bytes(dir.file("tv.exp")), "old");
  EXPECT_EQ(run(cli::transform_command, {dir.file("t.exp"), "--calibration", dir.file("t.cal"), "--yes"}), 0);
  // Channel 1 at (1 - 7) * 0.1 mm/s, every count at the baseline of 500.
  EXPECT_EQ(read_bytes(dir.file("tv.exp")).substr(0, 40), " 14 tv\r\n 1\r\n 1 -0.600000 1.0000000 500\r\n");
  std::string errors;
  EXPECT_EQ(run(cli::transform_command, {dir.file("t.exp"), "--calibration", dir.file("none.cal")}, nullptr, &errors), 1);
  EXPECT_NE(errors.find("Transformation will not be done!"), std::string::npos);
  EXPECT_EQ(run(cli::transform_command, {dir.file("t.exp")}), 2);
}

// A data file transformed without a model has no parameter file to replace: a file named ".new" in
// the working folder is no temporary file of the run and stays, whether the data are written or
// refused (a folder where the new data file's temporary file goes).
TEST(CliTransform, ADataFileAloneLeavesAFileNamedNewInTheWorkingFolder) {
  const struct {
    const char* name;
    bool blocked;
    int code;
  } cases[] = {{"written", false, 0}, {"refused", true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string points;
    for (int j = 1; j <= 14; ++j) points += " " + std::to_string(j) + " " + std::to_string(j) + " 500\r\n";
    write_bytes(dir.file("t.exp"), " 14 t\r\n 1\r\n" + points + " 0\r\n");
    write_bytes(dir.file("t.cal"), "    0.100000 0.000000\r\n    7.0000   0.0000\r\n");
    if (c.blocked) std::filesystem::create_directory(dir.file("tv.exp.new"));
    write_bytes(".new", "the user's own file\r\n");
    EXPECT_EQ(run(cli::transform_command, {dir.file("t.exp"), "--calibration", dir.file("t.cal"), "--yes"}), c.code);
    EXPECT_EQ(std::filesystem::exists(dir.file("tv.exp")), !c.blocked);
    EXPECT_EQ(read_bytes(".new"), "the user's own file\r\n");
    std::filesystem::remove(".new");
  }
}

}  // namespace
}  // namespace pelmar
