// pelmar-cli calibrate --iron and --snp on the fitted reference absorbers of the examples (the
// velocity scale the generator used comes back, and a fit with the file written gives the
// reference values), their refusals; one velocity scale: a fit on channels with a calibration
// file and the fit after Transform give the same spectrum; the background's middle on the
// velocity scale; pelmar-cli reverse.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/fit_command.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "fit/fit_statistics.h"
#include "platform/hooks.h"
#include "results/physical_quantities.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"
#include "treatment/calibration_file.h"
#include "support/examples.h"

namespace pelmar {
namespace {

using testing_support::copy_example;
using testing_support::example;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

// Runs a command; its standard output and error go to out and err when given.
int run(int (*command)(int, char**), std::vector<std::string> args, std::string* out = nullptr,
        std::string* err = nullptr) {
  std::string e;
  const int code = testing_support::run_captured(command, std::move(args), out, err != nullptr ? err : &e);
  platform::reset_hooks();
  return code;
}

// A fit of the task to its stop reason.
void fit(std::vector<std::string> args) {
  std::string out;
  EXPECT_EQ(run(cli::fit_command, args, &out), cli::kFitDone) << out;
}

// The same, with the quantities of its component from its statistics (in mm/s: on the velocity
// scale, or on channels with a calibration file).
const ComponentQuantities& fit_quantities(std::vector<std::string> args) {
  fit(std::move(args));
  static PhysicalQuantities q;
  EXPECT_EQ(derive_physical_quantities(fit_control.param_count, 1, covariance_matrix(1), q),
            kQuantitiesDerived);
  return q.components[0];
}

TEST(CliReferenceCalibration, GivesBackTheGeneratorsScaleAndTheReferenceValues) {
  // The examples are drawn on a known scale: the iron foil at 0.04 mm/s per channel with zero
  // velocity at channel 257, the SNP absorber at 0.02 mm/s per channel with zero at 256.5.
  const struct {
    const char* stem;
    const char* absorber;
    double constant, zero_channel;
    bool iron;
    double reference, shift;   // 33.0 T and IS 0, or QS 1.7048 and IS -0.257 mm/s
  } cases[] = {
      {"alpha-fe-channels", "--iron", 0.04, 257.0, true, 33.0, 0.0},
      {"snp-channels", "--snp", 0.02, 256.5, false, 1.7048, -0.257},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stem);
    TempDir dir;
    copy_example(dir, c.stem, "ref");
    fit({dir.file("ref.par")});
    std::string out;
    ASSERT_EQ(run(cli::calibrate_command, {dir.file("ref.par"), c.absorber}, &out), 0) << out;
    EXPECT_NE(out.find("Wrote " + dir.file("ref.cal")), std::string::npos) << out;
    CalibrationValues v;
    ASSERT_EQ(read_calibration_values(dir.file("ref.cal"), v), kCalibrationRead);
    // Within their errors of the generator's values, and errors of the size the fit's errors
    // give (a few 1e-4 of the constant, a few hundredths of a channel).
    EXPECT_GT(v.constant_error, 0.0);
    EXPECT_LT(v.constant_error, 2e-3 * c.constant);
    EXPECT_NEAR(v.constant, c.constant, v.constant_error);
    EXPECT_GT(v.zero_channel_error, 0.0);
    EXPECT_LT(v.zero_channel_error, 0.1);
    EXPECT_NEAR(v.zero_channel, c.zero_channel, v.zero_channel_error);

    // The same task fitted on channels with the file written gives the reference back.
    const ComponentQuantities& q = fit_quantities({dir.file("ref.par"), "--calibration", dir.file("ref.cal")});
    const Quantity& scale = c.iron ? q.hyperfine_induction : q.quadrupole;
    ASSERT_TRUE(scale.present);
    EXPECT_NEAR(scale.value, c.reference, scale.error);
    EXPECT_NEAR(q.isomer_shift.value, c.shift, q.isomer_shift.error);
  }
}

TEST(CliReferenceCalibration, RefusesWhatGivesNoScaleAndWritesNothing) {
  TempDir dir;
  copy_example(dir, "alpha-fe-channels", "fresh");
  copy_example(dir, "snp-channels", "snp");
  copy_example(dir, "alpha-fe", "velocity");
  copy_example(dir, "alpha-fe-channels", "flipped");
  fit({dir.file("flipped.par")});
  // The fitted splitting made negative: the value field follows "P01S01F  =" with a blank sign.
  std::string par = read_bytes(dir.file("flipped.par"));
  const std::size_t at = par.find("P01S01F  = ");
  ASSERT_NE(at, std::string::npos);
  par[at + 10] = '-';
  write_bytes(dir.file("flipped.par"), par);
  // A splitting of 1e30 channels: a constant of 4e-32 mm/s per channel, 0.000000 in its field.
  par.replace(at + 10, 13, " 1.0E30      ");
  write_bytes(dir.file("huge.par"), par);
  write_bytes(dir.file("huge.exp"), read_bytes(dir.file("flipped.exp")));

  const struct {
    const char* task;
    const char* absorber;
    const char* says;
  } cases[] = {
      {"fresh", "--iron", "Fit the model first"},
      {"fresh", "--snp", "needs a model of one doublet"},
      {"snp", "--iron", "needs a model of one sextet"},
      {"velocity", "--iron", "already on the velocity scale"},
      {"flipped", "--iron", "not above 0"},
      {"huge", "--iron", "is written as 0.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.task) + " " + c.absorber);
    std::string err;
    EXPECT_EQ(run(cli::calibrate_command, {dir.file(std::string(c.task) + ".par"), c.absorber}, nullptr, &err), 1);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(c.task) + ".cal")));
  }
  // One absorber, and not together with the laser form.
  EXPECT_EQ(run(cli::calibrate_command, {dir.file("fresh.par"), "--iron", "--snp"}), 2);
  EXPECT_EQ(run(cli::calibrate_command, {dir.file("fresh.par"), "--iron", "--windows", "1", "2", "3", "4"}), 2);
}

std::string shape_3(std::string par) {
  const std::string level = "B1R1     = 998000.0     + 1.000000     ,   \r\n";
  const std::size_t at = par.find(level);
  EXPECT_NE(at, std::string::npos);
  return par.replace(at, level.size(),
                     "B1R3     = 998000.0     + 1.000000     ,   \r\n"
                     "B2       = 998000.0     + 1.000000     ,   \r\n");
}

TEST(CliVelocityScale, ChannelFitWithTheFileAndTheFitAfterTransformAgree) {
  // A zero channel between two channels, as a folded 512-channel sweep has it.
  for (const int shape : {1, 3}) {
    SCOPED_TRACE(shape);
    TempDir dir;
    copy_example(dir, "alpha-fe-channels", "fe");
    if (shape == 3) write_bytes(dir.file("fe.par"), shape_3(read_bytes(dir.file("fe.par"))));
    write_bytes(dir.file("fe.cal"), "    0.040000 0.000040\r\n    256.5000   0.0500\r\n");

    const ComponentQuantities channels = fit_quantities({dir.file("fe.par"), "--calibration", dir.file("fe.cal")});
    const double objective = fit_control.objective;
    const double level_ratio = parameter_table.values(shape == 3 ? 2 : 1, 1) / parameter_table.values(1, 1);
    // The centre of the sextet in channels, 257, lies half a channel above the zero channel.
    EXPECT_NEAR(channels.isomer_shift.value, 0.02, channels.isomer_shift.error);

    std::string out;
    ASSERT_EQ(run(cli::transform_command, {dir.file("fe.par"), "--calibration", dir.file("fe.cal")}, &out), 0) << out;
    // Zero of the transformed task: the model is on the spectrum, at the minimum the fit on the
    // velocity scale finds.  The sums of the two scales differ only where a relative count lies
    // above 1, whose weight the fit divides by the count (as it does for counts): a few 1e-4.
    fit({dir.file("fev.par"), "--zero"});
    const double zero = fit_control.objective;
    EXPECT_NEAR(zero, objective, 5e-4 * objective);

    const ComponentQuantities velocity = fit_quantities({dir.file("fev.par")});
    EXPECT_NEAR(velocity.isomer_shift.value, channels.isomer_shift.value, 0.1 * channels.isomer_shift.error);
    EXPECT_NEAR(velocity.hyperfine_induction.value, channels.hyperfine_induction.value,
                0.1 * channels.hyperfine_induction.error);
    EXPECT_NEAR(fit_control.objective, zero, 1e-5 * zero);
    EXPECT_NEAR(parameter_table.values(shape == 3 ? 2 : 1, 1) / parameter_table.values(1, 1), level_ratio, 1e-5);
  }
}

TEST(CliVelocityScale, TheBackgroundSplitsAtTheMiddleOfAVelocitySpectrum) {
  // 512 points from -9.96 to +10.48 mm/s (not symmetric about 0): the middle is 0.26 mm/s,
  // between points 256 and 257.  The level steps by 2 % there; one singlet at 0.5 mm/s.
  TempDir dir;
  std::string data = " 512 step at the middle\r\n 1\r\n";
  for (int j = 1; j <= 512; ++j) {
    const double x = (j - 250) * 0.04;
    const double u = 2.0 * (x - 0.5) / 0.3;
    const double level = j <= 256 ? 1.0 : 1.02;
    const double y = level * (1.0 - 0.1 / (1.0 + u * u)) + 0.0005 * std::sin(1.7 * j);
    char record[80];
    std::snprintf(record, sizeof record, " %d %.5f %.7f 1000000\r\n", j, x, y);
    data += record;
  }
  write_bytes(dir.file("step.exp"), data + " 0\r\n 0\r\n");
  write_bytes(dir.file("step.par"),
              "000001              \r\n"
              "step at the middle\r\n"
              "B1R3     = 1.000000     + 1.000000     ,   \r\n"
              "B2       = 1.000000     + 1.000000     ,   \r\n"
              "HI1L01N  =0.8000000E-01 + 1.000000     ,   \r\n"
              "P01L01N  =0.4500000     + 1.000000     ,   \r\n"
              "S01L01N  =0.3500000     + 1.000000         \r\n"
              "@\r\n");
  fit({dir.file("step.par")});
  const ParameterTable& t = parameter_table;
  EXPECT_NEAR(t.values(1, 1), 1.0, 1e-4);
  EXPECT_NEAR(t.values(2, 1), 1.02, 1e-4);
  EXPECT_GT(t.errors(2, 1), 0.0f);
  EXPECT_NEAR(t.values(4, 1), 0.5, 1e-3);
}

TEST(CliVelocityScale, ANegativeCalibrationConstantIsRefused) {
  TempDir dir;
  copy_example(dir, "alpha-fe-channels", "fe");
  write_bytes(dir.file("fe.cal"), "   -0.040000 0.000040\r\n    257.0000   0.0500\r\n");
  std::string err;
  EXPECT_EQ(run(cli::transform_command, {dir.file("fe.par"), "--calibration", dir.file("fe.cal")}, nullptr, &err), 1);
  EXPECT_NE(err.find("holds a negative calibration constant"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("fev.exp")));
}

TEST(CliReverse, ReversesAVelocitySweepAndMarksItsName) {
  TempDir dir;
  write_bytes(dir.file("sweep.exp"),
              " 4 sweep\r\n 1\r\n 1 -0.400000 0.9000000 100\r\n 2 -0.200000 0.9500000 200\r\n"
              " 3 0.000000 0.9900000 300\r\n 4 0.200000 1.0000000 400\r\n 0\r\n 0\r\n");
  std::string out;
  ASSERT_EQ(run(cli::reverse_command, {dir.file("sweep.exp")}, &out), 0) << out;
  EXPECT_NE(out.find("Wrote " + dir.file("sweepr.exp")), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("sweep.exp")));
  // The last point first, its velocity mirrored about 0, its weight with it.
  const std::string reversed = read_bytes(dir.file("sweepr.exp"));
  EXPECT_NE(reversed.find(" 1 -0.200000 1.0000000 400\r\n 2 0.0000000 0.9900000 300\r\n"), std::string::npos)
      << reversed;
  // A second reversal takes the mark away and gives the file back.
  ASSERT_EQ(run(cli::reverse_command, {dir.file("sweepr.exp")}), 0);
  EXPECT_NE(read_bytes(dir.file("sweep.exp")).find(" 1 -0.400000 0.9000000 100\r\n"), std::string::npos);

  EXPECT_EQ(run(cli::reverse_command, {dir.file("none.exp")}), 1);
  EXPECT_EQ(run(cli::reverse_command, {}), 2);
}

}  // namespace
}  // namespace pelmar
