// The command-line driver's commands run as the user types them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "resources/standard_matrix.h"
#include "support/run_captured.h"
#include "support/examples.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"

namespace {

using namespace pelmar;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

int run(int (*command)(int, char**), std::vector<std::string> args) {
  return testing_support::run_captured(command, std::move(args));
}

TEST(CliImport, TextFileBecomesAnExpFileBesideIt) {
  TempDir dir;
  write_bytes(dir.file("Sample.txt"), "100\r\n200\r\n0\r\n");
  ASSERT_EQ(run(cli::import_command, {dir.file("Sample.txt"), "--no"}), 0);
  EXPECT_EQ(read_bytes(dir.file("Sample.exp")),
            " 2 sample\r\n 1\r\n 1 1 100\r\n 2 2 200\r\n 0\r\n 0\r\n");
  // The file exists now: --no keeps it, --yes overwrites it.
  write_bytes(dir.file("Sample.txt"), "300\r\n0\r\n");
  EXPECT_EQ(run(cli::import_command, {dir.file("Sample.txt"), "--no"}), 1);
  EXPECT_EQ(read_bytes(dir.file("Sample.exp")).substr(0, 10), " 2 sample\r");
  ASSERT_EQ(run(cli::import_command, {dir.file("Sample.txt"), "--yes"}), 0);
  EXPECT_EQ(read_bytes(dir.file("Sample.exp")), " 1 sample\r\n 1\r\n 1 1 300\r\n 0\r\n 0\r\n");
}

TEST(CliImport, RefusesWhatItCannotRead) {
  TempDir dir;
  EXPECT_NE(run(cli::import_command, {dir.file("absent.mcs")}), 0);
  write_bytes(dir.file("short.mcs"), std::string(10, '\x01'));
  EXPECT_NE(run(cli::import_command, {dir.file("short.mcs"), "--yes"}), 0);
  EXPECT_NE(run(cli::import_command, {}), 0);
}

TEST(CliList, ListsTheBundledExample) {
  const std::string example = testing_support::example("alpha-fe.exp");
  EXPECT_EQ(run(cli::list_command, {example}), 0);
  EXPECT_NE(run(cli::list_command, {"/nonexistent/x.exp"}), 0);
}

std::string compiler_fixture(const std::string& name) {
  return read_bytes(std::string(PELMAR_FIXTURES) + "/compiler/" + name);
}

TEST(CliCheck, CompilesTheTaskOfAParameterFileAndItsDataFile) {
  TempDir dir;
  TempDir settings;   // no standard matrix file there: the one built into the program is written
  setenv("XDG_CONFIG_HOME", settings.path().c_str(), 1);
  write_bytes(dir.file("iron.exp"), compiler_fixture("iron16.exp"));
  write_bytes(dir.file("iron.par"), compiler_fixture("singlet.par"));
  EXPECT_EQ(cli::run_check_command(dir.file("iron.par").c_str()), 0);
  EXPECT_EQ(read_bytes(settings.file("pelmar/stdmx.qx")), std::string(standard_matrix_text()));
  // The listing of a compilation without a fit, next to the task.
  EXPECT_EQ(read_bytes(dir.file("iron.pr1")), compiler_fixture("singlet.pr"));
  EXPECT_FALSE(read_bytes(dir.file("iron.m")).empty());

  write_bytes(dir.file("bad.exp"), compiler_fixture("iron16.exp"));
  write_bytes(dir.file("bad.par"), compiler_fixture("bad_background.par"));
  EXPECT_EQ(cli::run_check_command(dir.file("bad.par").c_str()), 1);
  EXPECT_EQ(read_bytes(dir.file("bad.pr1")), compiler_fixture("bad_background.pr"));
  // A model of the background alone compiles no further than its background, without an error.
  write_bytes(dir.file("level.exp"), compiler_fixture("iron16.exp"));
  write_bytes(dir.file("level.par"),
              "000000              \r\nlevel\r\nB1R3     = 1.000000     + 1.000000     ,   \r\n"
              "B2       = 1.300000     + 1.000000         \r\n@\r\n");
  EXPECT_EQ(cli::run_check_command(dir.file("level.par").c_str()), 0);
  // A task without its parameter file is refused, and nothing is written for it.
  const auto before = testing_support::folder_files(dir.path());
  EXPECT_EQ(cli::run_check_command(dir.file("absent.par").c_str()), 1);
  EXPECT_EQ(testing_support::folder_files(dir.path()), before);
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
