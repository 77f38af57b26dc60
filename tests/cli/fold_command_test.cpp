// pelmar-cli fold: the fold of an EXP file of channels, as the user types it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fit_command.h"
#include "common/field_format.h"
#include "platform/hooks.h"
#include "support/run_captured.h"
#include "support/examples.h"
#include "support/temp_dir.h"

namespace {

using namespace pelmar;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

int run(std::vector<std::string> args, std::string* output = nullptr) {
  const int code = testing_support::run_captured(cli::fold_command, std::move(args), output);
  platform::reset_hooks();
  return code;
}

// n channels with the counts c(i) = count(i) as " i i c" records.
std::string channel_file(int n, double (*count)(int i, int n)) {
  std::string text = " " + std::to_string(n) + " Fe foil\r\n 1\r\n";
  for (int i = 1; i <= n; ++i)
    text += " " + std::to_string(i) + " " + std::to_string(i) + " " +
            std::to_string(static_cast<long>(count(i, n))) + "\r\n";
  return text + " 0\r\n 0\r\n";
}

// Mirror pair m holds 500000 - 1000 m in both its channels.
double pairs(int i, int n) { return 500000.0 - 1000.0 * std::min(i, n + 1 - i); }

// Six pairs of lines mirror-symmetric about channel 515.3 of 1024.
double lines(int i, int) {
  double y = 200000.0;
  for (double d : {60.0, 110.0, 160.0, 230.0, 300.0, 380.0})
    for (double side : {-1.0, 1.0}) {
      const double u = (i - (515.3 + side * d)) / 3.0;
      y -= 40000.0 / (1.0 + u * u);
    }
  return y;
}

TEST(CliFold, FoldsAboutTheMiddleOrTheGivenPointAndWritesTheFileAsTheWindowDoes) {
  TempDir dir;
  const std::string path = dir.file("sweep.exp");
  std::string expected = " 250 Fe foil\r\n 1\r\n";
  for (int m = 1; m <= 250; ++m)
    expected += " " + std::to_string(m) + " " + std::to_string(m) + " " +
                std::to_string(1000000 - 2000 * m) + "\r\n";
  expected += " 0\r\n 0\r\n";
  for (std::vector<std::string> extra : {std::vector<std::string>{},
                                         std::vector<std::string>{"--point", "250.5"}}) {
    write_bytes(path, channel_file(500, pairs));
    extra.insert(extra.begin(), path);
    ASSERT_EQ(run(extra), 0);
    EXPECT_EQ(read_bytes(path), expected);
  }
}

TEST(CliFold, TheSearchFindsTheMirrorPoint) {
  TempDir dir;
  const std::string path = dir.file("sweep.exp");
  write_bytes(path, channel_file(1024, lines));
  std::string out;
  ASSERT_EQ(run({path, "--search", "--point", "512.5"}, &out), 0);
  const std::size_t at = out.find("Resulting folding point:  ");
  ASSERT_NE(at, std::string::npos) << out;
  double point = 0.0;
  ASSERT_EQ(read_real_field(out.substr(at + 26, 7), 0, point), kReadOk);
  EXPECT_NEAR(point, 515.3, 0.04);
  EXPECT_EQ(read_bytes(path).substr(0, 13), " 512 Fe foil\r");
}

TEST(CliFold, BadArgumentsAndFilesThatCannotBeFolded) {
  TempDir dir;
  const std::string path = dir.file("sweep.exp");
  const std::string sweep = channel_file(500, pairs);
  write_bytes(path, sweep);
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({path, "--point"}), 2);
  EXPECT_EQ(run({path, "--point", "x"}), 2);
  EXPECT_EQ(run({path, "--point", "0"}), 2);
  EXPECT_EQ(run({path, "--steps", "10001"}), 2);
  EXPECT_EQ(run({path, "--bogus"}), 2);
  EXPECT_EQ(run({dir.file("absent.exp")}), 1);
  EXPECT_EQ(run({path, "--point", "100"}), 1);   // too far from the middle
  // Past the sweep: the mirror half would hold no channel of it, only the padding.
  EXPECT_EQ(run({path, "--point", "500.5"}), 1);
  EXPECT_EQ(run({path, "--point", "740"}), 1);
  EXPECT_EQ(read_bytes(path), sweep);
  write_bytes(path, channel_file(499, pairs));
  EXPECT_EQ(run({path}), 1);
  write_bytes(path, " 2 v\r\n 1\r\n 1 -1.000000 1.0000000 1\r\n 2 1.0000000 1.0000000 1\r\n 0\r\n");
  EXPECT_EQ(run({path}), 1);   // a velocity scale
}

// import -> fold -> fit of the example raw sweep: the alpha-iron foil over 512 channels,
// mirror-symmetric about channel 256.8.  The searched folding point lies within one step of it,
// the folded sextet fits with its centre at the folding point less 128 channels and its splitting
// at 3.915608 / 0.08 channels, and the fit is better than after folds at the neighbouring
// half-channels, where the two halves of the sweep do not coincide.
struct SweepFit {
  double objective, centre, splitting;
};

SweepFit fold_and_fit(const TempDir& dir, const std::vector<std::string>& fold_args) {
  const std::string ws5 = dir.file("sweep.ws5");
  write_bytes(ws5, read_bytes(testing_support::example("alpha-fe-sweep.ws5")));
  // --yes: a second import replaces the EXP file the last fold wrote.
  const int imported = testing_support::run_captured(cli::import_command, {ws5, "--yes"});
  platform::reset_hooks();
  std::vector<std::string> args{dir.file("sweep.exp")};
  args.insert(args.end(), fold_args.begin(), fold_args.end());
  const int folded = run(args);
  EXPECT_EQ(imported, 0);
  EXPECT_EQ(folded, 0);
  // Start values in channels, displaced from the truth.
  write_bytes(dir.file("sweep.par"),
              "010000              \r\nfolded sweep\r\n"
              "B1R1     = 990000.      + 1.000000     ,   \r\n"
              "HI1S01I  =0.1500000     + 1.000000     ,   \r\n"
              "HP2S01S  =0.6000000     + 1.000000     ,   \r\n"
              "HP3S01S  =0.3000000     + 1.000000     ,   \r\n"
              "P01S01F  = 48.00000     + 1.000000     ,   \r\n"
              "P01S01I  = 128.0000     + 1.000000     ,   \r\n"
              "S01S01I  = 4.000000     + 1.000000         \r\n@\r\n");
  std::string out;
  EXPECT_EQ(testing_support::run_captured(cli::fit_command, {dir.file("sweep.par")}, &out), 0);
  platform::reset_hooks();
  SweepFit f{};
  const std::size_t last = out.rfind("OBJ.FUNCTION=");
  EXPECT_NE(last, std::string::npos) << out;
  f.objective = std::stod(out.substr(last + 13, 14));
  auto value = [&out](const std::string& name) {
    const std::size_t at = out.rfind("  " + name + " ");
    return at == std::string::npos ? 0.0 : std::stod(out.substr(at + 2 + name.size()));
  };
  f.centre = value("P01S01I");
  f.splitting = value("P01S01F");
  return f;
}

TEST(CliFold, ARawSweepIsImportedFoldedAtTheSearchedPointAndFitted) {
  TempDir dir;
  const SweepFit searched = fold_and_fit(dir, {"--search"});
  const std::string folded = read_bytes(dir.file("sweep.exp"));
  EXPECT_EQ(folded.substr(0, 5), " 256 ");
  // The found point from the sextet's centre: the fold keeps channels 1..256 of the first half,
  // where velocity 0 lies 128 channels before the folding point.
  EXPECT_NEAR(searched.centre + 128.0, 256.8, 0.04 + 0.02);
  EXPECT_NEAR(searched.splitting, 3.915608 / 0.08, 0.02);
  for (const char* neighbour : {"256.5", "257.0"}) {
    SCOPED_TRACE(neighbour);
    const SweepFit by_hand = fold_and_fit(dir, {"--point", neighbour});
    EXPECT_LT(searched.objective, by_hand.objective);
  }
}

}  // namespace
