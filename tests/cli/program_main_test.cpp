// The built pelmar-cli run as a process, as a user starts it from a shell: what its main says
// about its arguments, where it says it, and the exit code each start ends with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/examples.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::copy_example;
using testing_support::run_program;
using testing_support::TempDir;

constexpr const char* kUsage = "usage: pelmar-cli COMMAND ARGS\n       pelmar-cli --version\n  pelmar-cli list FILE.exp";

TEST(CliProgram, ArgumentsOutputAndExitCode) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exit_code;
    std::string output_begins, errors_begins;
    unsigned file_size_limit = 0;  // a disk full beyond so many bytes of a file
  };
  const Case cases[] = {
      {"no command", {}, 2, "", kUsage},
      {"asked for help", {"--help"}, 0, kUsage, ""},
      {"the version", {"--version"}, 0, "pelmar-cli (Pelmar) ", ""},
      {"an unknown command", {"lsit", "task.exp"}, 2, "", std::string("pelmar-cli: unknown command lsit\n") + kUsage},
      {"a command that succeeds", {"list", "task.exp"}, 0, "Title: alpha-Fe foil 25 um, 295 K, 57Fe, velocity scale", ""},
      {"a command that refuses its file", {"list", "none.exp"}, 1, "", "pelmar-cli: cannot read the experimental-data file none.exp"},
      // The check itself succeeds, but its model description could not be written: the message
      // names the file and the exit code says so.
      {"a file the command could not write", {"check", "task.par"}, 1, " INPUT DATA VERIFICATION", "Error: File task.m cannot be created! Disk full?", 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    copy_example(dir, "alpha-fe", "task");
    const std::vector<std::pair<std::string, std::string>> environment{{"HOME", dir.path().string()},
                                                                       {"XDG_CONFIG_HOME", dir.file("config")}};
    // The settings folder with its files made while the disk had room (what the command wrote then
    // removed again).
    if (c.file_size_limit > 0) {
      run_program(PELMAR_CLI_PROGRAM, c.args, dir.path().string(), environment);
      for (const char* name : {"task.m", "task.pr1"}) std::filesystem::remove(dir.file(name));
    }
    const auto run = run_program(PELMAR_CLI_PROGRAM, c.args, dir.path().string(), environment, c.file_size_limit);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.output.substr(0, c.output_begins.size()), c.output_begins) << run.output;
    EXPECT_EQ(run.errors.substr(0, c.errors_begins.size()), c.errors_begins) << run.errors;
    if (c.output_begins.empty()) {
      EXPECT_EQ(run.output, "");
    }
    if (c.errors_begins.empty()) {
      EXPECT_EQ(run.errors, "");
    }
  }
}

}  // namespace
}  // namespace pelmar
