// The files of a fit run are never lost: a backup that cannot be written stops the start before
// the parameter files are touched, a disk that fills up during the run keeps every old file and
// names each one, and the run holds its parameter files against a second run.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "platform/hooks.h"
#include "support/file_size_limit.h"
#include "support/scripted_boxes.h"

namespace pelmar::driver_testing {
namespace {

using testing_support::ScriptedBoxes;
using RunFileSafety = DriverTask;

TEST_F(RunFileSafety, ABackupThatCannotBeWrittenIsAStartFailureBeforeAnyRewrite) {
  use_tasks({"fe3-295k", "fe3-80k"});
  ASSERT_EQ(compile(), 0);
  const std::string par1 = read_bytes(file("fe3-295k.par"));
  const std::string par2 = read_bytes(file("fe3-80k.par"));
  std::filesystem::create_directory(file("fe3-80k.bak"));   // nothing can be written there
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "File " + file("fe3-80k.bak") + " cannot be created! It is a folder.");
    begin_fit_run();
  }
  EXPECT_EQ(fit_control.stop_code, kStopUnknown);
  EXPECT_EQ(read_bytes(file("fe3-295k.par")), par1);
  EXPECT_EQ(read_bytes(file("fe3-80k.par")), par2);
  for (int k = 1; k <= 2; ++k) EXPECT_FALSE(unit(par_unit(k)).is_open()) << k;
}

// After a STOP the next run of the sequence makes the history copy ".p01": the check before a
// series writes anything looks at that copy, not at the ".p00" of the run before.
TEST_F(RunFileSafety, AfterAStopTheSeriesCheckLooksAtTheHistoryCopyTheNextRunMakes) {
  const struct {
    const char* blocked;   // a folder in the place of this history copy of member 2
    bool refused;
  } cases[] = {{"fe3-80k.p01", true}, {"fe3-80k.p00", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    for (const auto& other : cases) std::filesystem::remove_all(file(other.blocked));
    use_tasks({"fe3-295k", "fe3-80k"});
    ASSERT_EQ(compile(), 0);
    begin_fit_run();
    ASSERT_EQ(fit_control.stop_code, kStopNone);
    fit_control.stop_code = kStopOperator;   // the STOP button
    finish_fit_run();
    ASSERT_EQ(records_of(file("fe3-295k.par"))[0].substr(20), "  1  0");
    std::filesystem::remove(file(c.blocked));
    std::filesystem::create_directory(file(c.blocked));
    ScriptedBoxes boxes;
    if (c.refused) boxes.expect("Error", "File " + file(c.blocked) + " cannot be created! It is a folder.");
    EXPECT_EQ(members_writable(), !c.refused);
  }
}

TEST_F(RunFileSafety, ADiskThatFillsUpDuringTheRunKeepsEveryOldFileAndNamesIt) {
  use_tasks({"fe3-295k", "fe3-80k"});
  ASSERT_EQ(compile(), 0);
  std::vector<std::string> messages;
  platform::hooks().message_box = [&](const platform::MessageBoxRequest& r) {
    messages.push_back(r.text);
    return static_cast<int>(platform::kIdOk);
  };
  begin_fit_run();
  ASSERT_EQ(fit_control.stop_code, kStopNone);
  const std::vector<std::string> kept = {"fe3-295k.par", "fe3-80k.par", "fe3-295k.bak",
                                         "fe3-80k.bak", "fe3-295k.p00", "fe3-80k.p00",
                                         "fe3-295k.exp", "fe3-80k.exp"};
  std::vector<std::string> before;
  for (const std::string& name : kept) before.push_back(read_bytes(file(name)));
  {
    // Every file written from now on stops growing at 64 bytes.
    testing_support::FileSizeLimit full_disk(64);
    run_to_end();
  }
  platform::reset_hooks();
  EXPECT_NE(fit_control.stop_code, kStopNone);
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(read_bytes(file(kept[i])), before[i]) << kept[i];
  for (const char* name : {"fe3-295k.par", "fe3-80k.par", "fe3-295k.gr"}) {
    const std::string message = "File " + file(name) + " cannot be created! Disk full?";
    EXPECT_EQ(std::count(messages.begin(), messages.end(), message), 1) << name;
  }
  // No temporary file is left behind.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
}

TEST_F(RunFileSafety, TheRunHoldsTheFirstParameterFileUntilItEnds) {
  use_tasks({"snp-doublet"});
  ASSERT_EQ(compile(), 0);
  auto held_by_another = [&] {
    const int fd = ::open(file("snp-doublet.par").c_str(), O_RDONLY);
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
  };
  begin_fit_run();
  ASSERT_EQ(fit_control.stop_code, kStopNone);
  EXPECT_TRUE(held_by_another());
  run_to_end();
  EXPECT_FALSE(held_by_another());
}

}  // namespace
}  // namespace pelmar::driver_testing
