// The commands that rewrite a file (fold, calibrate, transform) keep a write-protected target as
// the fit keeps its parameter file, remove the ".new" file that a killed run left behind, and a
// parameter file with its ".new" still beside it (a pair whose replacement did not finish) is
// refused by check and fit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/fit_command.h"
#include "platform/hooks.h"
#include "support/run_captured.h"
#include "support/run_unprivileged.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"
#include "support/count_of.h"
#include "support/examples.h"
#include "support/folder_files.h"
#include "support/fringe_measurement.h"

namespace pelmar {
namespace {

using testing_support::example;
using testing_support::fringe_measurement;
using testing_support::kCannotRun;
using testing_support::read_bytes;
using testing_support::run_unprivileged;
using testing_support::TempDir;
using testing_support::write_bytes;

struct RewriteCase {
  const char* name;
  int (*command)(int, char**);
  std::vector<std::string> args;   // "@" stands for the folder
  std::vector<std::pair<std::string, std::string>> inputs;   // file in the folder, example it copies
  std::string target;   // the file the command rewrites
};

std::vector<RewriteCase> rewrite_cases() {
  return {
      {"Fold", cli::fold_command, {"@/sweep.exp"}, {{"sweep.exp", "alpha-fe-channels.exp"}}, "sweep.exp"},
      {"Calibrate", cli::calibrate_command, {"@/laser.exp", "--windows", "300", "20", "400", "200"},
       {{"laser.exp", ""}}, "laser.cal"},
      {"Transform", cli::transform_command, {"@/alpha-fe-channels.par", "--calibration", "@/a.cal", "--yes"},
       {{"alpha-fe-channels.par", "alpha-fe-channels.par"}, {"alpha-fe-channels.exp", "alpha-fe-channels.exp"},
        {"a.cal", "alpha-fe-channels.cal"}},
       "alpha-fe-channelsv.exp"},
  };
}

// The folder with the inputs of the case, open to every user.
void prepare(const TempDir& dir, const RewriteCase& c, std::vector<std::string>& args) {
  ::chmod(dir.path().c_str(), 0777);
  for (const auto& [file, source] : c.inputs)
    write_bytes(dir.file(file), source.empty() ? fringe_measurement() : read_bytes(example(source)));
  args = c.args;
  for (std::string& a : args)
    if (a.starts_with("@")) a = dir.path().string() + a.substr(1);
}

TEST(ProtectedFiles, ARewriteKeepsAWriteProtectedTargetAndFails) {
  for (const RewriteCase& c : rewrite_cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<std::string> args;
    prepare(dir, c, args);
    const std::string target = dir.file(c.target);
    if (!std::filesystem::exists(target)) write_bytes(target, "old contents\r\n");
    const std::string before = read_bytes(target);
    ::chmod(target.c_str(), 0444);
    const int code = run_unprivileged(c.command, args, dir.path().string());
    if (code == kCannotRun) GTEST_SKIP() << "no user without privileges can reach " << dir.path();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(read_bytes(target), before);
    EXPECT_FALSE(std::filesystem::exists(target + ".new"));
  }
}

TEST(ProtectedFiles, ARewriteRemovesTheNewFileAKilledRunLeftAndPutsItsOwnInPlace) {
  for (const RewriteCase& c : rewrite_cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<std::string> args;
    prepare(dir, c, args);
    const std::string target = dir.file(c.target);
    write_bytes(target + ".new", "half a file from a killed run");
    if (c.command == cli::transform_command)
      write_bytes(dir.file("alpha-fe-channelsv.par.new"), "half a file from a killed run");
    const int code = testing_support::run_captured(c.command, args);
    platform::reset_hooks();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(target + ".new"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("alpha-fe-channelsv.par.new")));
    EXPECT_NE(read_bytes(target).find("\r\n"), std::string::npos);
    EXPECT_EQ(read_bytes(target).find("killed"), std::string::npos);
  }
}

// A parameter file or a data file the user may not read: check and fit say which one.
TEST(ProtectedFiles, AnUnreadableTaskFileIsNamedOnStderr) {
  for (const char* unreadable : {"task.par", "task.exp"}) {
    SCOPED_TRACE(unreadable);
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    write_bytes(dir.file("task.par"), read_bytes(example("fe3-295k.par")));
    write_bytes(dir.file("task.exp"), read_bytes(example("fe3-295k.exp")));
    ::chmod(dir.file(unreadable).c_str(), 0200);
    const std::string errors = dir.file("errors.txt");
    const int code = run_unprivileged(cli::fit_command, {dir.file("task.par")}, dir.path().string(), errors);
    if (code == kCannotRun) GTEST_SKIP() << "no user without privileges can reach " << dir.path();
    EXPECT_EQ(code, 1);
    EXPECT_NE(read_bytes(errors).find("cannot read the " +
                                      std::string(unreadable[5] == 'p' ? "parameter" : "experimental-data") +
                                      " file " + dir.file(unreadable)),
              std::string::npos)
        << read_bytes(errors);
  }
}

TEST(ProtectedFiles, APairWhoseReplacementDidNotFinishIsRefused) {
  TempDir dir;
  const std::string par = dir.file("fe3-295k.par");
  write_bytes(par, read_bytes(example("fe3-295k.par")));
  write_bytes(dir.file("fe3-295k.exp"), read_bytes(example("fe3-295k.exp")));
  write_bytes(par + ".new", read_bytes(example("fe3-295k.par")));
  const std::string before = read_bytes(par);
  for (bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fit" : "check");
    std::string errors;
    const int code = testing_support::run_captured(
        fit ? cli::fit_command : +[](int, char** argv) { return cli::run_check_command(argv[0]); }, {par}, nullptr,
        &errors);
    EXPECT_EQ(code, 1);
    EXPECT_NE(errors.find(par + ".new is left from a rewrite"), std::string::npos) << errors;
  }
  EXPECT_EQ(read_bytes(par), before);
}

// A folder the user may not write, its files writable, an earlier listing of a model with an
// error among them: import says that the folder is write-protected; check and fit name the listing
// they could not write and quote nothing of the earlier one.  No file of the folder changes.
TEST(ProtectedFiles, AWriteProtectedFolderIsNamedAndNoEarlierListingIsQuoted) {
  const std::string stale = "   ERROR  99 : AN ERROR OF AN EARLIER RUN";
  const struct {
    const char* name;
    int (*command)(int, char**);
    std::vector<std::string> args;  // "@" stands for the folder
    std::string says;
  } cases[] = {
      {"import", cli::import_command, {"@/sweep.ws5", "--yes"}, "Error in file @/sweep.exp\n\nIts folder is write-protected."},
      {"check", +[](int, char** argv) { return cli::run_check_command(argv[0]); }, {"@/task.par"}, "the verification of @/task.par with @/task.exp finds 1 error(s); its listing @/task.pr1 could not be written"},
      {"fit", cli::fit_command, {"@/task.par"}, "the verification of @/task.par with @/task.exp finds 1 error(s); its listing @/task.pr could not be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string folder = dir.file("protected");
    std::filesystem::create_directory(folder);
    const auto in = [&folder](std::string text) {
      for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder);
      return text;
    };
    write_bytes(in("@/sweep.ws5"), read_bytes(example("alpha-fe-sweep.ws5")));
    std::string model = read_bytes(example("fe3-295k.par"));
    model.replace(model.find("B1R1"), 4, "B1R9");  // an error of the model
    write_bytes(in("@/task.par"), model);
    write_bytes(in("@/task.exp"), read_bytes(example("fe3-295k.exp")));
    for (const char* listing : {"@/task.pr1", "@/task.pr"}) write_bytes(in(listing), "EARLIER LISTING\r\n" + stale + "\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) ::chmod(entry.path().c_str(), 0666);
    ::chmod(folder.c_str(), 0555);
    const auto before = testing_support::folder_files(folder);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(in(a));
    const int code = run_unprivileged(c.command, args, dir.path().string(), dir.file("errors.txt"));
    ::chmod(folder.c_str(), 0777);
    if (code == kCannotRun) GTEST_SKIP() << "no user without privileges can reach " << dir.path();
    const std::string errors = read_bytes(dir.file("errors.txt"));
    EXPECT_EQ(code, 1);
    EXPECT_NE(errors.find(in(c.says)), std::string::npos) << errors;
    EXPECT_EQ(errors.find("EARLIER"), std::string::npos) << errors;
    EXPECT_EQ(testing_support::folder_files(folder), before);
  }
}

// A series whose member 2 lies in a folder the user may not write is refused before the first file
// of any member is written: member 1 keeps every file as it was (backups, history copy, protocol),
// and a second try changes nothing either.  The user's settings folder (with the model
// specification) and temporary folder are ones that user may write, so that without the check the
// start would go as far as it can.
TEST(ProtectedFiles, ASeriesRefusedAtAWriteProtectedMemberLeavesMemberOneAsItWas) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  const std::string x = dir.file("x"), y = dir.file("y");
  for (const std::string& folder : {x, y, dir.file("config"), dir.file("tmp")}) {
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0777);
  }
  const testing_support::ScopedVariable settings("XDG_CONFIG_HOME", dir.file("config"));
  const testing_support::ScopedVariable temporary("TMPDIR", dir.file("tmp"));
  for (const auto& [task, source] : {std::pair{x + "/a", "fe3-295k"}, std::pair{y + "/b", "fe3-80k"}})
    for (const char* ext : {".exp", ".par"}) write_bytes(task + ext, read_bytes(example(std::string(source) + ext)));
  for (const char* ext : {".bak", ".bk1", ".p00", ".pr", ".m"})
    write_bytes(x + "/a" + ext, std::string("earlier ") + ext + "\r\n");
  for (const std::string& folder : {x, y})
    for (const auto& entry : std::filesystem::directory_iterator(folder)) ::chmod(entry.path().c_str(), 0666);
  ::chmod(y.c_str(), 0555);
  const auto before = testing_support::folder_files(x);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const int code = run_unprivileged(cli::fit_command, {x + "/a.par", y + "/b.par"}, dir.path().string(),
                                      dir.file("errors.txt"));
    if (code == kCannotRun) GTEST_SKIP() << "no user without privileges can reach " << dir.path();
    EXPECT_EQ(code, 1);
    const std::string errors = read_bytes(dir.file("errors.txt"));
    EXPECT_NE(errors.find("File " + y + "/b."), std::string::npos) << errors;
    EXPECT_NE(errors.find(" cannot be created! Its folder is write-protected."), std::string::npos) << errors;
    EXPECT_EQ(testing_support::changed_files(before, testing_support::folder_files(x)), std::vector<std::string>{});
  }
  ::chmod(y.c_str(), 0777);
}

// A fit whose spreadsheet cannot be replaced (write-protected, or a folder in its place) names it,
// ends with exit code 1, and the spreadsheet keeps the numbers of the fit before; the protocol
// still gets the results of the run.
TEST(ProtectedFiles, AFitNamesASpreadsheetItCannotReplaceAndFails) {
  const struct {
    const char* what;
    bool folder;
    const char* obstacle;
  } cases[] = {{"write-protected", false, "It is write-protected."}, {"a folder in its place", true, "It is a folder."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    for (const char* folder : {"config", "task"}) {
      std::filesystem::create_directory(dir.file(folder));
      ::chmod(dir.file(folder).c_str(), 0777);
    }
    const testing_support::ScopedVariable settings("XDG_CONFIG_HOME", dir.file("config"));
    const std::string task = dir.file("task/snp");
    for (const char* ext : {".exp", ".par"}) write_bytes(task + ext, read_bytes(example(std::string("snp-doublet") + ext)));
    const std::string sheet = task + ".csv";
    std::string earlier = "the numbers of the fit before\r\n";
    if (c.folder) {
      std::filesystem::create_directory(sheet);
      earlier.clear();
    } else {
      write_bytes(sheet, earlier);
      ::chmod(sheet.c_str(), 0444);
    }
    for (const char* ext : {".exp", ".par"}) ::chmod((task + ext).c_str(), 0666);
    const int code = run_unprivileged(cli::fit_command, {task + ".par"}, dir.path().string(), dir.file("errors.txt"));
    if (code == kCannotRun) GTEST_SKIP() << "no user without privileges can reach " << dir.path();
    EXPECT_EQ(code, 1);
    const std::string errors = read_bytes(dir.file("errors.txt"));
    EXPECT_EQ(testing_support::count_of(errors, "File " + sheet + " cannot be created! " + c.obstacle), 1) << errors;
    if (!earlier.empty()) {
      EXPECT_EQ(read_bytes(sheet), earlier);
    }
    EXPECT_NE(read_bytes(task + ".pr").find("*** RESULTANT PHYSICAL QUANTITIES ***"), std::string::npos);
  }
}

}  // namespace
}  // namespace pelmar
