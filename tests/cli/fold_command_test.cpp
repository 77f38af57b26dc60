// pelmar-cli fold: the fold of an EXP file of channels, as the user types it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "common/field_format.h"
#include "platform/hooks.h"
#include "support/temp_dir.h"

namespace {

using namespace pelmar;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

int run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  const int code = cli::fold_command(static_cast<int>(argv.size()), argv.data());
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
  testing::internal::CaptureStdout();
  ASSERT_EQ(run({path, "--search", "--point", "512.5"}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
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
  EXPECT_EQ(read_bytes(path), sweep);
  write_bytes(path, channel_file(499, pairs));
  EXPECT_EQ(run({path}), 1);
  write_bytes(path, " 2 v\r\n 1\r\n 1 -1.000000 1.0000000 1\r\n 2 1.0000000 1.0000000 1\r\n 0\r\n");
  EXPECT_EQ(run({path}), 1);   // a velocity scale
}

}  // namespace
