// The command-line driver's commands run as the user types them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands.h"
#include "support/temp_dir.h"

namespace {

using namespace pelmar;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

int run(int (*command)(int, char**), std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return command(static_cast<int>(argv.size()), argv.data());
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
  const std::string example = std::string(PELMAR_FIXTURES) + "/../../examples/alpha-fe.exp";
  EXPECT_EQ(run(cli::list_command, {example}), 0);
  EXPECT_NE(run(cli::list_command, {"/nonexistent/x.exp"}), 0);
}

}  // namespace
