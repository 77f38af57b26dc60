// pelmar-cli calibrate --iron and --snp on a reference absorber fitted as singlets at its lines:
// the scale is that of the same spectrum fitted as one sextet or one doublet, and the errors are
// those of the straight line through the fitted positions, enlarged by √(χ²/ν) when the positions
// scatter about it more than their errors allow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fit_command.h"
#include "platform/hooks.h"
#include "support/calibration_errors.h"
#include "support/examples.h"
#include "support/printed_parameters.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"
#include "treatment/calibration_file.h"

namespace pelmar {
namespace {

using testing_support::iron_lines;
using testing_support::LineErrors;
using testing_support::printed_positions;
using testing_support::result_error;
using testing_support::straight_line_errors;
using testing_support::TempDir;

// A parameter file of singlets alone (model code 0000nn) with the start positions given.
std::string singlets_par(const std::vector<double>& positions, double intensity, double width) {
  char code[32];
  std::snprintf(code, sizeof code, "0000%02d              \r\n", static_cast<int>(positions.size()));
  std::string par = std::string(code) + "reference absorber as singlets\r\nB1R1     = 998000.0     + 1.000000     ,   \r\n";
  for (std::size_t i = 0; i < positions.size(); ++i) {
    char record[512];
    std::snprintf(record, sizeof record,
                  "HI1L%02zuN  = %-13.6f+ 1.000000     ,   \r\nP01L%02zuN  = %-13.4f+ 1.000000     ,   \r\n"
                  "S01L%02zuN  = %-13.4f+ 1.000000     %s\r\n",
                  i + 1, intensity, i + 1, positions[i], i + 1, width, i + 1 < positions.size() ? ",   " : "");
    par += record;
  }
  return par + "@\r\n";
}

// Fits the task and calibrates from it; the calibration file's numbers (and the fit's output).
CalibrationValues fitted_calibration(const TempDir& dir, const std::string& task, const char* absorber,
                                     std::string* result = nullptr, std::string* fit_output = nullptr) {
  std::string out;
  EXPECT_EQ(testing_support::run_captured(cli::fit_command, {dir.file(task + ".par")}, &out), cli::kFitDone) << out;
  if (fit_output != nullptr) *fit_output = out;
  EXPECT_EQ(testing_support::run_captured(cli::calibrate_command, {dir.file(task + ".par"), absorber}, result), 0);
  platform::reset_hooks();
  CalibrationValues v;
  EXPECT_EQ(read_calibration_values(dir.file(task + ".cal"), v), kCalibrationRead);
  return v;
}

TEST(CliSingletCalibration, SingletsAtTheReferenceLinesGiveTheScaleOfTheSextetOrDoubletFit) {
  // Start positions a few channels off the lines the examples were drawn with: iron at 0.04 mm/s
  // per channel about channel 257 (lines at ±5.3123, ±3.0760, ±0.8397 mm/s), SNP at 0.02 mm/s per
  // channel about channel 256.5 (lines at -1.1094 and +0.5954 mm/s).
  const struct {
    const char* what;
    const char* example;
    const char* absorber;
    std::vector<double> positions;
    double intensity, width;
    const char* lines;  // as the result names them
    double tolerance;   // of the constant, relative
  } cases[] = {
      {"six singlets", "alpha-fe-channels", "--iron", {126.0, 181.0, 236.0, 278.0, 333.0, 388.0}, 0.1, 8.0, "Fitted as six singlets: lines 1 to 6", 1e-3},
      {"four singlets", "alpha-fe-channels", "--iron", {181.0, 236.0, 278.0, 333.0}, 0.1, 8.0, "Fitted as four singlets: the inner lines 2 to 5", 2e-3},
      {"two singlets", "alpha-fe-channels", "--iron", {236.0, 278.0}, 0.05, 8.0, "Fitted as two singlets: the inner lines 3 and 4", 5e-3},
      {"two singlets of SNP", "snp-channels", "--snp", {203.0, 284.0}, 0.05, 14.0, "Fitted as two singlets: the two lines of the doublet", 2e-3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing_support::copy_example(dir, c.example, "one");
    testing_support::write_bytes(dir.file("lines.exp"), testing_support::read_bytes(testing_support::example(c.example + std::string(".exp"))));
    testing_support::write_bytes(dir.file("lines.par"), singlets_par(c.positions, c.intensity, c.width));
    const CalibrationValues one = fitted_calibration(dir, "one", c.absorber);
    std::string result, fit_output;
    const CalibrationValues lines = fitted_calibration(dir, "lines", c.absorber, &result, &fit_output);
    EXPECT_NE(result.find(c.lines), std::string::npos) << result;
    EXPECT_NEAR(lines.constant, one.constant, c.tolerance * one.constant);
    EXPECT_NEAR(lines.zero_channel, one.zero_channel, 0.1);
    EXPECT_GT(lines.constant_error, 0.0);
    EXPECT_GT(lines.zero_channel_error, 0.0);
    // The errors of the straight line through the printed positions (iron with four or six lines:
    // two lines leave no degree of freedom for the scatter).
    if (std::string(c.absorber) == "--iron" && c.positions.size() > 2) {
      std::vector<double> x, e;
      printed_positions(fit_output, static_cast<int>(c.positions.size()), x, e);
      const LineErrors expected = straight_line_errors(x, e, iron_lines(static_cast<int>(c.positions.size())));
      EXPECT_NEAR(result_error(result, "Calibration constant:"), expected.constant, 0.01 * expected.constant) << result;
      EXPECT_NEAR(result_error(result, "Spectrum middle:"), expected.zero, 1e-3 * expected.zero) << result;
    }
  }
}

// Six lines of an iron foil drawn off the straight line of the drive by up to 0.3 channel, with
// 1e6 counts: the positions scatter about the line far beyond their errors, and the errors of the
// constant and the zero channel are enlarged by √(χ²/ν); the result says so.
TEST(CliSingletCalibration, PositionsThatScatterAboutTheLineEnlargeItsErrors) {
  const std::vector<double> v = iron_lines(6);
  const double off[6] = {0.3, -0.2, 0.25, -0.3, 0.2, -0.25};
  std::vector<double> centres;
  for (int l = 0; l < 6; ++l) centres.push_back(257.0 + v[static_cast<std::size_t>(l)] / 0.04 + off[l]);
  std::mt19937_64 random(7);
  std::normal_distribution<double> normal;
  std::string exp = " 512 iron foil, drive off its line (synthetic)\r\n 1\r\n";
  for (int j = 1; j <= 512; ++j) {
    double y = 1e6;
    for (const double c : centres) y -= 1e5 / (1 + std::pow((j - c) / 4.0, 2));
    char record[64];
    std::snprintf(record, sizeof record, " %d %d %.0f\r\n", j, j, std::round(y + std::sqrt(y) * normal(random)));
    exp += record;
  }
  TempDir dir;
  testing_support::write_bytes(dir.file("scatter.exp"), exp + " 0\r\n 0\r\n");
  std::vector<double> starts;
  for (const double c : centres) starts.push_back(std::round(c));
  testing_support::write_bytes(dir.file("scatter.par"), singlets_par(starts, 0.1, 8.0));
  std::string result, fit_output;
  fitted_calibration(dir, "scatter", "--iron", &result, &fit_output);
  std::vector<double> x, e;
  printed_positions(fit_output, 6, x, e);
  const LineErrors expected = straight_line_errors(x, e, v);
  ASSERT_GT(expected.chi2_per_dof, 4.0) << fit_output;
  EXPECT_NEAR(result_error(result, "Calibration constant:"), expected.constant, 0.01 * expected.constant) << result;
  EXPECT_NEAR(result_error(result, "Spectrum middle:"), expected.zero, 1e-3 * expected.zero) << result;
  EXPECT_NE(result.find("enlarged by √(χ²/ν)"), std::string::npos) << result;
}

}  // namespace
}  // namespace pelmar
