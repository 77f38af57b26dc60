// A failure never says success: each refusal of pelmar-cli ends with exit code 1 and one message
// on stderr that says what failed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/fit_command.h"
#include "platform/hooks.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"
#include "support/examples.h"
#include "support/count_of.h"

namespace pelmar {
namespace {

using testing_support::count_of;
using testing_support::example;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

// The doublet example's data file with its first record declaring `points` points.
std::string declared(const std::string& points) {
  const std::string bytes = read_bytes(example("fe3-295k.exp"));
  return " " + points + bytes.substr(4);
}

struct Refusal {
  const char* name;
  int (*command)(int, char**);
  std::vector<std::string> args;   // "@" stands for the folder
  std::function<void(const TempDir&)> prepare;
  const char* message;   // once on stderr
};

int check_command(int argc, char** argv) { return argc == 1 ? cli::run_check_command(argv[0]) : 2; }

TEST(CliExitCodes, EveryRefusalEndsWithExitCodeOneAndSaysWhatFailed) {
  const auto doublet = [](const TempDir& dir) {
    write_bytes(dir.file("task.par"), read_bytes(example("fe3-295k.par")));
    write_bytes(dir.file("task.exp"), read_bytes(example("fe3-295k.exp")));
  };
  const std::vector<Refusal> cases = {
      {"a calibration file of no numbers", cli::fit_command, {"@/task.par", "--calibration", "@/bad.cal"}, [&](const TempDir& dir) {
         doublet(dir);
         write_bytes(dir.file("bad.cal"), "calibration\r\n");
       },
       "Calibration will not be done: error in the calibration file!"},
      {"a data file that is a folder", cli::fit_command, {"@/task.par"}, [](const TempDir& dir) {
         write_bytes(dir.file("task.par"), read_bytes(example("fe3-295k.par")));
         std::filesystem::create_directory(dir.file("task.exp"));
       },
       "cannot read the experimental-data file"},
      {"fold on a pipe", cli::fold_command, {"@/pipe.exp"}, [](const TempDir& dir) { ::mkfifo(dir.file("pipe.exp").c_str(), 0600); }, "is not a regular file"},
      {"fold on a missing file", cli::fold_command, {"@/none.exp"}, [](const TempDir&) {}, "not found"},
      {"check of a task whose data declare a wrong count", check_command, {"@/task.par"}, [](const TempDir& dir) {
         write_bytes(dir.file("task.par"), read_bytes(example("fe3-295k.par")));
         write_bytes(dir.file("task.exp"), declared("510"));
       },
       ""},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.prepare(dir);
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a.starts_with("@")) a = dir.path().string() + a.substr(1);
    std::string errors;
    const int code = testing_support::run_captured(c.command, args, nullptr, &errors);
    platform::reset_hooks();
    EXPECT_EQ(code, 1);
    if (*c.message != '\0') {
      EXPECT_EQ(count_of(errors, c.message), 1) << errors;
    }
  }
}

// list refuses a data file its reader refuses with the reason the reader gives, composed as a fit
// start shows it: the file, the reason and the end of the computation.
TEST(CliExitCodes, ListNamesWhyTheReaderRefusesADataFile) {
  std::string words = declared("512");
  words.replace(words.find("\r\n 8 ") + 2, 0, "eight ");
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"a header that is no count", declared("abc"), "Wrong file format."},
      {"a header declaring no point", declared("0"), "Error in the number of points declaration."},
      {"a header declaring too many points", declared("5000"), "Inacceptable number of experimental points."},
      {"points past the declared count", declared("100"),
       "Error in the point number. Record 103 of the file is \" 101 -2.496000 1.0013100 299608\"."},
      {"a point record of words", words, "Wrong file format. Record 10 of the file is \"eight  8 -3.984000 1.0011567 299653\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_bytes(dir.file("task.exp"), c.bytes);
    std::string output, errors;
    EXPECT_EQ(testing_support::run_captured(cli::list_command, {dir.file("task.exp")}, &output, &errors), 1);
    EXPECT_EQ(errors, "Error: File " + dir.file("task.exp") + ":\n" + c.reason + "\n\nComputation will be terminated!\n");
    EXPECT_EQ(output, "");
  }
}

// The same data file declaring the count it holds is listed with exit code 0.
TEST(CliExitCodes, ListOfPointsTheCheckAcceptsSucceeds) {
  TempDir dir;
  write_bytes(dir.file("task.exp"), declared("512"));
  std::string errors;
  EXPECT_EQ(testing_support::run_captured(cli::list_command, {dir.file("task.exp")}, nullptr, &errors), 0);
  EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace pelmar
