// The end of the program and the cleaning of a task's working files: Exit deletes the redo
// store and the second backup, and after a task was shown offers to delete the auxiliary files
// (the protocol, results table and spreadsheet stay); on the start screen it asks nothing; the
// close box and Exit run the sequence once; Clean deletes on Yes and greys Fitting; a file
// another program holds and the user gives up on is named; Settings offers cleaning for every
// member of the series it leaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/app_fixture.h"
#include "app/main_window.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "app/task_cleaning.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/undo_store.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/window.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using testing_support::ScriptedBoxes;
using testing_support::write_bytes;

// The files a task leaves in its folder; the task's data and parameter files are in `data` and
// `work` (two folders, so that each file is looked for in its own).
const char* const kDataFiles[] = {"fe.exp", "fe.bkd", "fe.m", "fe.pr1", "fe.pr", "fe.gr", "fe.csv"};
const char* const kWorkFiles[] = {"fe.par", "fe.$$$", "fe.$$1", "fe.bk1", "fe.bak", "fe.p00",
                                  "fe.p07", "fe.P99", "fe.p100", "other.p01"};

class TaskCleaning : public AppStart {
 protected:
  void SetUp() override {
    AppStart::SetUp();
    ASSERT_EQ(start_up({}), 1);
    std::filesystem::create_directories(dir.file("data"));
    std::filesystem::create_directories(dir.file("work"));
    for (const char* name : kDataFiles) write_bytes(data(name), name);
    for (const char* name : kWorkFiles) write_bytes(work(name), name);
    series_files.task_names(1) = "fe";
    series_files.data_files(1) = data("fe.exp");
    series_files.par_files(1) = work("fe.par");
    series_files.data_folder = dir.file("data");   // folders with or without a final separator
    series_files.par_folder = dir.file("work");
    shell_state.current_spectrum = 1;
    fit_control.spectrum_count = 1;
    run_state.display_state = 2;   // a task is shown
  }
  void TearDown() override {
    platform::reset_hooks();
    AppStart::TearDown();
  }

  // The redo files taken as those an Undo of this run wrote (the exit removes only those).
  void redo_files_of_this_run() const {
    for (const char* name : {"fe.$$$", "fe.$$1"}) undo_store.redo_files_made[work(name)] = file_stamp(work(name));
  }
  std::string data(const std::string& name) const { return dir.file("data/" + name); }
  std::string work(const std::string& name) const { return dir.file("work/" + name); }
  std::set<std::string> left() const {
    std::set<std::string> names;
    for (const char* folder : {"data", "work"})
      for (const auto& e : std::filesystem::directory_iterator(dir.file(folder)))
        names.insert(e.path().filename().string());
    return names;
  }
};

const std::set<std::string> kAfterCleaning = {"fe.exp", "fe.pr", "fe.gr", "fe.csv",
                                               "fe.par", "fe.p100", "other.p01"};

TEST_F(TaskCleaning, ExitDropsTheRedoStoreAndSecondBackupAndCleansOnYes) {
  struct Case {
    int answer;
    std::set<std::string> left;
  };
  const Case cases[] = {
      {platform::kIdNo, {"fe.exp", "fe.bkd", "fe.m", "fe.pr1", "fe.pr", "fe.gr", "fe.csv", "fe.par",
                         "fe.bak", "fe.p00", "fe.p07", "fe.P99", "fe.p100", "other.p01"}},
      {platform::kIdYes, kAfterCleaning},
  };
  redo_files_of_this_run();
  for (const Case& c : cases) {
    shell_state.exit_done = false;
    std::filesystem::remove(settings_path());
    ScriptedBoxes boxes;
    boxes.expect("Question", "Do you want to clean after the last task?", c.answer);
    EXPECT_TRUE(main_window_command(105));
    EXPECT_EQ(left(), c.left) << c.answer;
    EXPECT_TRUE(std::filesystem::exists(settings_path()));
    EXPECT_TRUE(platform::quit_requested());
  }
}

TEST_F(TaskCleaning, OnTheStartScreenExitAsksNothingAndTheCloseBoxRunsTheSequenceOnce) {
  run_state.display_state = 1;
  redo_files_of_this_run();
  {
    ScriptedBoxes boxes;   // no box at all
    on_destroy();   // the close box
  }
  EXPECT_FALSE(left().count("fe.$$$"));
  EXPECT_TRUE(left().count("fe.bak"));
  ASSERT_TRUE(std::filesystem::exists(settings_path()));
  std::filesystem::remove(settings_path());
  write_bytes(work("fe.$$$"), "again");
  run_state.display_state = 2;
  EXPECT_TRUE(main_window_command(105));   // the sequence ran already: nothing happens
  on_destroy();   // the close box
  EXPECT_FALSE(std::filesystem::exists(settings_path()));
  EXPECT_TRUE(left().count("fe.$$$"));
}

TEST_F(TaskCleaning, WithoutATaskExitDeletesNothingAndStillWritesTheSettings) {
  series_files.task_names(1) = "";
  series_files.par_files(1) = "";
  run_state.display_state = 1;
  const auto before = left();
  EXPECT_TRUE(main_window_command(105));
  EXPECT_EQ(left(), before);
  EXPECT_TRUE(std::filesystem::exists(settings_path()));
}

TEST_F(TaskCleaning, CleanDeletesTheAuxiliaryFilesOnYesAndGreysFitting) {
  std::map<int, bool> menu, buttons;
  const auto record = [&] {
    platform::hooks().set_menu_enabled = [&menu](int id, bool on) { menu[id] = on; };
    platform::hooks().set_button_enabled = [&buttons](int id, bool on) { buttons[id] = on; };
  };
  const auto before = left();
  {
    ScriptedBoxes boxes;
    record();
    boxes.expect("Question", "Are you sure of deleting all auxiliary files?", platform::kIdNo);
    EXPECT_TRUE(main_window_command(114));
  }
  EXPECT_EQ(left(), before);
  EXPECT_TRUE(menu.empty() && buttons.empty());
  {
    ScriptedBoxes boxes;
    record();
    boxes.expect("Question", "Are you sure of deleting all auxiliary files?", platform::kIdYes);
    EXPECT_TRUE(main_window_command(114));
  }
  std::set<std::string> expected = kAfterCleaning;
  expected.insert({"fe.$$$", "fe.$$1", "fe.bk1"});   // Clean leaves the redo store to Exit
  EXPECT_EQ(left(), expected);
  // With the backups gone there is nothing to undo to; no state was kept here to redo.
  EXPECT_EQ(menu, (std::map<int, bool>{{99, false}, {115, false}, {116, false}}));
  EXPECT_EQ(buttons, (std::map<int, bool>{{201, false}}));
}

TEST_F(TaskCleaning, AHeldFileTheUserGivesUpOnIsNamedAndTheRestIsDeleted) {
  const int holder = ::open(data("fe.m").c_str(), O_RDONLY);   // another program's lock
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "is in use by another application!", platform::kIdCancel)
        .expect("Error", "File " + data("fe.m") + " could not be deleted!");
    delete_task_files(1);
  }
  ::close(holder);
  std::set<std::string> expected = kAfterCleaning;
  expected.insert({"fe.m", "fe.$$$", "fe.$$1", "fe.bk1"});
  EXPECT_EQ(left(), expected);
}

// Another window (or the command line) fits the task: its lock is on the parameter file.  Clean
// and Exit, answered Yes, say that the files are that run's and delete none of them, the
// backups and redo files that Exit deletes of its own task included.
TEST_F(TaskCleaning, TheFilesOfATaskAnotherRunHoldsAreKept) {
  const int holder = ::open(work("fe.par").c_str(), O_RDONLY);   // the other run's lock
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const auto before = left();
  const std::string kept = "are kept: another fit in progress holds its parameter file " + work("fe.par");
  {
    ScriptedBoxes boxes;
    boxes.expect("Question", "Are you sure of deleting all auxiliary files?", platform::kIdYes)
        .expect("Attention!", kept);
    EXPECT_TRUE(main_window_command(114));
  }
  EXPECT_EQ(left(), before);
  {
    ScriptedBoxes boxes;
    boxes.expect("Question", "Do you want to clean after the last task?", platform::kIdYes).expect("Attention!", kept);
    EXPECT_TRUE(main_window_command(105));
  }
  EXPECT_EQ(left(), before);
  ::close(holder);
}

TEST_F(TaskCleaning, SettingsOffersCleaningForEveryMemberBeforeItOpens) {
  fit_control.spectrum_count = 2;
  series_files.task_names(2) = "fe2";
  series_files.par_files(2) = work("fe2.par");
  write_bytes(data("fe2.m"), "model");
  write_bytes(work("fe2.p03"), "copy");
  ScriptedBoxes boxes;
  boxes.expect("Question", "Do you want to clean after the last task?", platform::kIdYes);
  platform::push_dialog_user("SetBox", [](platform::Dialog& d) { d.user_escape(); });
  EXPECT_TRUE(main_window_command(98));
  EXPECT_FALSE(left().count("fe2.m"));
  EXPECT_FALSE(left().count("fe2.p03"));
  EXPECT_FALSE(left().count("fe.m"));
}

// A loaded series list holds the next task's paths while Settings offers to clean after the last
// one: the last task's files go, the history copies of the loaded task's parameter file stay.
TEST_F(TaskCleaning, CleaningAfterALoadedListConcernsTheLastTask) {
  series_files.task_names(3) = "stale";   // a member of an older, longer series
  write_bytes(data("stale.m"), "model");
  write_bytes(work("next.par"), "next");
  write_bytes(work("next.p00"), "copy of next");
  const std::string list = dir.file("next.srs");
  write_bytes(list, std::string(data("next.exp")) + "\r\n" + work("next.par") + "\r\n" +
                        data("stale.exp") + "\r\n" + work("stale.par") + "\r\n" +
                        data("third.exp") + "\r\n" + work("third.par") + "\r\n");
  ScriptedBoxes boxes;
  platform::hooks().file_dialog = [&list](const platform::FileDialogRequest&) {
    platform::FileDialogResult result;
    result.chosen = true;
    result.paths = {list};
    return result;
  };
  boxes.expect("Question", "Do you want to clean after the last task?", platform::kIdYes);
  platform::push_dialog_user("SetBox", [](platform::Dialog& d) { d.user_escape(); });
  EXPECT_TRUE(main_window_command(155));
  EXPECT_EQ(fit_control.spectrum_count, 3);
  int posted = 0;
  ASSERT_TRUE(platform::take_posted_command(posted));
  EXPECT_EQ(main_window_command(posted), true);   // Settings, as the loop delivers it
  EXPECT_FALSE(left().count("fe.m"));
  EXPECT_FALSE(left().count("fe.p00"));
  EXPECT_TRUE(left().count("next.p00"));
  EXPECT_TRUE(left().count("stale.m"));
}

}  // namespace
}  // namespace pelmar
