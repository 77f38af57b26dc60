// The work files of a series fitted by pelmar-cli fit: each member's backups, history copy,
// protocol, results table and spreadsheet lie beside its own files, also when the members have one
// file name in two folders, or a member has the name of another task in member 1's folder, whose
// files stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/fit_command.h"
#include "support/examples.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::example;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

// A member of the series: its task ("folder/name") and the example it is a copy of, with the text
// of the example's title that tells its spectrum from the other's.
struct Member {
  const char* task;
  const char* example;
  const char* title_mark;
};

struct Case {
  const char* what;
  Member members[2];
  // Another task's files beside member 1, with their bytes: the run leaves them as they are.
  std::map<std::string, std::string> other_task;
};

const Case kCases[] = {
    {"one name in two folders", {{"295K/sample", "fe3-295k", ", 295 K,"}, {"80K/sample", "fe3-80k", ", 80 K,"}}, {}},
    {"member 2 named as another task in member 1's folder",
     {{"x/c", "fe3-295k", ", 295 K,"}, {"y/a", "fe3-80k", ", 80 K,"}},
     {{"x/a.exp", "data of x/a\r\n"},
      {"x/a.par", "model of x/a\r\n"},
      {"x/a.bak", "backup of x/a\r\n"},
      {"x/a.p00", "history copy of x/a\r\n"},
      {"x/a.pr", "protocol of x/a\r\n"}}},
};

TEST(MemberWorkFiles, EachMemberOfASeriesKeepsItsWorkFilesBesideItsOwnFiles) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::string> args;
    for (const Member& m : c.members) {
      std::filesystem::create_directories(std::filesystem::path(dir.file(m.task)).parent_path());
      for (const char* ext : {".exp", ".par"})
        write_bytes(dir.file(std::string(m.task) + ext), read_bytes(example(std::string(m.example) + ext)));
      args.push_back(dir.file(std::string(m.task) + ".par"));
    }
    for (const auto& [name, bytes] : c.other_task) write_bytes(dir.file(name), bytes);
    std::string output, errors;
    ASSERT_EQ(testing_support::run_captured(cli::fit_command, args, &output, &errors), cli::kFitDone) << errors;

    for (const Member& m : c.members) {
      const std::string task = dir.file(m.task);
      const std::string start_model = read_bytes(example(std::string(m.example) + ".par"));
      EXPECT_EQ(read_bytes(task + ".bak"), start_model) << m.task;
      EXPECT_EQ(read_bytes(task + ".p00"), start_model) << m.task;
      const Member& other = &m == &c.members[0] ? c.members[1] : c.members[0];
      for (const char* ext : {".pr", ".gr", ".csv"}) {
        const std::string bytes = std::filesystem::exists(task + ext) ? read_bytes(task + ext) : "";
        EXPECT_NE(bytes.find(m.title_mark), std::string::npos) << m.task << ext;
        EXPECT_EQ(bytes.find(other.title_mark), std::string::npos) << m.task << ext;
      }
    }
    for (const auto& [name, bytes] : c.other_task) EXPECT_EQ(read_bytes(dir.file(name)), bytes) << name;
  }
}

}  // namespace
}  // namespace pelmar
