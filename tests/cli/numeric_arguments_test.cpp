// Numbers on the command line that the program cannot hold as asked: each is a bad argument (exit
// code 2) named on standard error with what its option takes, and no file is read or written.
// The tests run with the program's floating-point traps on, so a number that overflowed on its way
// in would end the run here as it ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fit_command.h"
#include "platform/hooks.h"
#include "support/examples.h"
#include "support/folder_files.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"
#include "treatment/treatment_fixtures.h"

namespace pelmar {
namespace {

using namespace testing_support;

// A sweep of 1024 channels, mirror-symmetric about its middle.
std::string sweep() { return channel_exp_text("Fe foil", symmetric_sweep(1024)); }

struct BadNumber {
  int (*command)(int, char**);
  std::vector<std::string> args;  // "@" stands for the folder
  const char* message;            // the line on standard error
};

TEST(CliNumericArguments, ANumberOutsideWhatTheProgramHoldsIsABadArgumentAndNoFileChanges) {
  const BadNumber cases[] = {
      // Beyond single precision: the conversion overflowed.
      {cli::fold_command, {"@/sweep.exp", "--point", "1e39"}, "--point takes a number from 0.001 to 9999.999, not \"1e39\""},
      {cli::fold_command, {"@/sweep.exp", "--point", "1e308"}, "--point takes a number from 0.001 to 9999.999, not \"1e308\""},
      {cli::fold_command, {"@/sweep.exp", "--step", "1e308", "--search"}, "--step takes a number from -99.9999 to 999.9999, not \"1e308\""},
      // Held, but not in the eight characters the point and the step are kept in (the message
      // of the fold showed the point as stars).
      {cli::fold_command, {"@/sweep.exp", "--point", "1e10"}, "--point takes a number from 0.001 to 9999.999, not \"1e10\""},
      {cli::fold_command, {"@/sweep.exp", "--point", "10000"}, "--point takes a number from 0.001 to 9999.999, not \"10000\""},
      {cli::fold_command, {"@/sweep.exp", "--step", "-100", "--search"}, "--step takes a number from -99.9999 to 999.9999, not \"-100\""},
      // Above 0 as typed, 0 as held.
      {cli::fold_command, {"@/sweep.exp", "--point", "1e-50"}, "--point takes a number from 0.001 to 9999.999, not \"1e-50\""},
      {cli::fold_command, {"@/sweep.exp", "--point", "nan"}, "--point takes a number from 0.001 to 9999.999, not \"nan\""},
      {cli::fold_command, {"@/sweep.exp", "--steps", "10001", "--search"}, "--steps takes a whole number from 0 to 10000, not \"10001\""},
      {cli::fit_command, {"@/task.par", "--time", "99999999999"}, "--time takes a whole number from 1 to 1000000, not \"99999999999\""},
      {cli::fit_command, {"@/task.par", "--approximations", "1000001"}, "--approximations takes a whole number from 0 to 1000000, not \"1000001\""},
      {cli::fit_command, {"@/task.par", "--accuracy", "1", "9"}, "--accuracy takes a whole number from 1 to 8, not \"9\""},
      {cli::calibrate_command, {"@/sweep.exp", "--windows", "1", "2", "3", "99999999999999999999"}, "--windows takes a whole number from -1000000 to 1000000, not \"99999999999999999999\""},
  };
  for (const BadNumber& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    TempDir dir;
    write_bytes(dir.file("sweep.exp"), sweep());
    write_bytes(dir.file("task.par"), read_bytes(example("alpha-fe.par")));
    write_bytes(dir.file("task.exp"), read_bytes(example("alpha-fe.exp")));
    const auto before = folder_files(dir.path());
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a.starts_with("@")) a = dir.path().string() + a.substr(1);
    std::string output, errors;
    const int code = testing_support::run_captured(c.command, args, &output, &errors);
    platform::reset_hooks();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(errors.substr(0, errors.find('\n')), std::string("pelmar-cli: ") + c.message);
    EXPECT_NE(errors.find("usage: pelmar-cli "), std::string::npos) << errors;
    EXPECT_EQ(output, "");
    EXPECT_EQ(folder_files(dir.path()), before);
  }
}

// The edges of what is held are taken: the fold runs (or refuses the sweep with its own message).
TEST(CliNumericArguments, TheEdgesOfWhatIsHeldAreTaken) {
  struct Edge {
    std::vector<std::string> args;
    int code;
  };
  const Edge edges[] = {
      {{"--point", "9999.999"}, 1},  // too far from the middle of this sweep
      {{"--point", "0.001"}, 1},
      {{"--step", "-99.9999", "--search"}, 1},
      {{"--point", "512.5", "--step", "0", "--search", "--steps", "10000"}, 0},
  };
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.args[1]);
    TempDir dir;
    write_bytes(dir.file("sweep.exp"), sweep());
    std::vector<std::string> args{dir.file("sweep.exp")};
    args.insert(args.end(), e.args.begin(), e.args.end());
    std::string errors;
    const int code = testing_support::run_captured(cli::fold_command, args, nullptr, &errors);
    platform::reset_hooks();
    EXPECT_EQ(code, e.code) << errors;
    EXPECT_EQ(errors.find("usage"), std::string::npos) << errors;
    EXPECT_EQ(errors.find('*'), std::string::npos) << errors;
  }
}

}  // namespace
}  // namespace pelmar
