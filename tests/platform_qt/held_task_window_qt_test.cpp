// Reverse and Fold in the real main window on a data file that another run holds (its task in a
// fit of another process): the user is told the file is in use, and the file stays as it was.
// Settings opening a task another run holds offers none of its history copies for deletion, and
// neither the Zero it starts nor Fitting or Zero chosen after it runs on that task.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings_dialog.h"
#include "app/start_up.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "platform/file_dialog.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

class HeldTaskWindowQt : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start_active();
  }
};

TEST_F(HeldTaskWindowQt, ReverseAndFoldLeaveAHeldDataFile) {
  const struct {
    const char* name;
    int command;
    Qt::Key key;
  } cases[] = {
      {"Reverse", kCommandReverse, Qt::Key_R},
      {"Fold", kCommandFold, Qt::Key_F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A sweep of 600 channels on the channel scale, as after an import.
    std::string text = " 600 sweep\r\n 1\r\n";
    for (int i = 1; i <= 600; ++i)
      text += " " + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(90000 - 100 * std::min(i, 601 - i)) + "\r\n";
    const std::string path = dir.file("sweep.exp");
    testing_support::write_bytes(path, text + " 0\r\n 0\r\n");
    series_files.data_files(1) = path;
    series_files.task_names(1) = "sweep";
    series_files.titles(1) = "sweep";
    state_flags.experiment_only_mode = true;
    tool_settings.fold_points(1) = 300.5f;
    hooks().set_menu_enabled(c.command, true);
    const int holder = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const auto before = testing_support::folder_files(dir.path());

    std::vector<std::string> boxes;
    record_boxes(boxes);
    set_dialog_shown_callback([](RenderedDialog& d) { QTest::mouseClick(d.control(1), Qt::LeftButton); });
    QTest::keyClick(main_window_host()->client(), c.key, Qt::AltModifier);
    QCoreApplication::processEvents();
    set_dialog_shown_callback({});
    ::close(holder);

    int told = 0;
    for (const std::string& b : boxes) told += b == "Error: Error in file " + path + "\n\nIt is in use by another application.";
    EXPECT_EQ(told, 1) << testing::PrintToString(boxes);
    EXPECT_EQ(testing_support::folder_files(dir.path()), before);
    EXPECT_EQ(series_files.data_files(1).view(), path);
  }
}

class HeldTaskSettingsQt : public MainViewWindow {
 protected:
  void SetUp() override {
    MainViewWindow::SetUp();
    start_active();
  }
};

// A fit of another process holds the task: its parameter file is still the start of the fit (a
// new task, no run counted yet) and its history copy .p00 is the one that run has just made.
// Settings OK on that task asks nothing about old parameter files and deletes no copy; every file
// of the folder keeps its bytes.
TEST_F(HeldTaskSettingsQt, SettingsLeavesTheHistoryCopiesOfAHeldTask) {
  const std::string par = dir.file("alpha-fe.par");
  std::filesystem::copy_file(par, dir.file("alpha-fe.p00"));
  const int holder = ::open(par.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const auto before = testing_support::folder_files(dir.path());

  std::vector<std::string> boxes;
  record_boxes(boxes);
  settings_with({{kSetData, dir.file("alpha-fe.exp")}, {kSetPar, par}});
  settle();
  ::close(holder);

  for (const std::string& b : boxes) EXPECT_NE(b, "Question: Delete old parameter files?");
  EXPECT_EQ(testing_support::folder_files(dir.path()), before);
}

// Another run holds the task (its parameter and data file, as a fit of pelmar-cli does) or its data
// file alone: the real Settings OK, the Zero it starts, Compute > Fitting and the Zero button each
// say once that the file is in use, and every file of the folder keeps its bytes.
TEST_F(HeldTaskSettingsQt, FittingAndZeroOnAHeldTaskSayTheFileIsInUse) {
  const std::string par = dir.file("alpha-fe.par");
  const std::string exp = dir.file("alpha-fe.exp");
  const struct {
    const char* what;
    std::vector<std::string> held;
  } cases[] = {
      {"parameter and data file", {par, exp}},
      {"data file alone", {exp}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    destroy_main_window();
    start_active();
    std::vector<int> holders;
    for (const std::string& path : c.held) {
      holders.push_back(::open(path.c_str(), O_RDONLY));
      ASSERT_EQ(::flock(holders.back(), LOCK_EX), 0);
    }
    const auto before = testing_support::folder_files(dir.path());
    std::vector<std::string> boxes;
    record_boxes(boxes);
    const std::string in_use =
        "Error: File " + c.held.front() + " is in use by another application!\n\nComputation will be terminated!";
    settings_with({{kSetData, exp}, {kSetPar, par}});
    settle();
    EXPECT_EQ(boxes, std::vector<std::string>{in_use}) << "Settings";
    boxes.clear();
    main_window_host()->menu_action(kCommandFitting)->trigger();
    settle();
    EXPECT_EQ(boxes, std::vector<std::string>{in_use}) << "Fitting";
    boxes.clear();
    QTest::mouseClick(main_window_host()->button(kCommandZero), Qt::LeftButton);
    settle();
    EXPECT_EQ(boxes, std::vector<std::string>{in_use}) << "Zero";
    for (const int holder : holders) ::close(holder);
    EXPECT_EQ(testing_support::folder_files(dir.path()), before);
  }
}

// Another program changes the task the window shows and goes on holding it, as a fit of the
// command line does: Save results says once per choice that the task is held, writes nothing and
// offers no run ("Computation will be terminated!"); once the task is free the window reads it
// again, and the command chosen after that saves the model on disk.
TEST_F(HeldTaskSettingsQt, ACommandOnATaskChangedAndHeldOutsideWaitsUntilItIsFree) {
  const std::string par = dir.file("alpha-fe.par");
  const std::string exp = dir.file("alpha-fe.exp");
  settings_with({{kSetData, exp}, {kSetPar, par}});
  settle();
  std::string theirs = testing_support::read_bytes(par);
  const std::size_t width = theirs.find("S01S01I  =0.3200000     + 1.000000");
  ASSERT_NE(width, std::string::npos);
  theirs.replace(width, 34, "S01S01I  =0.4000000     + 0.000000");
  const auto time = std::filesystem::last_write_time(par);
  testing_support::write_bytes(par, theirs);
  std::filesystem::last_write_time(par, time + std::chrono::seconds(2));
  std::vector<int> holders;
  for (const std::string& path : {par, exp}) {
    holders.push_back(::open(path.c_str(), O_RDONLY));
    ASSERT_EQ(::flock(holders.back(), LOCK_EX), 0);
  }
  const std::string saved = dir.file("saved.p");
  hooks().file_dialog = [&saved](const FileDialogRequest&) {
    FileDialogResult result;
    result.chosen = true;
    result.paths = {saved};
    return result;
  };
  std::vector<std::string> boxes;
  record_boxes(boxes);
  const std::string held = "Attention!: File " + par +
                           " was changed by another application, which still holds the task!\n\nThe window has "
                           "not written over it and reads the task again when that application lets it go. "
                           "Choose the command again then.";
  for (int choice = 1; choice <= 2; ++choice) {
    main_window_host()->menu_action(kCommandSaveResults)->trigger();
    settle();
    EXPECT_EQ(boxes, std::vector<std::string>{held}) << "choice " << choice;
    boxes.clear();
  }
  EXPECT_FALSE(std::filesystem::exists(saved));
  EXPECT_TRUE(testing_support::read_bytes(par) == theirs);
  for (const int holder : holders) ::close(holder);
  main_window_host()->menu_action(kCommandSaveResults)->trigger();   // read again
  settle();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes.front().starts_with("Attention!: File " + par + " was changed by another application!"));
  main_window_host()->menu_action(kCommandSaveResults)->trigger();
  settle();
  EXPECT_NE(testing_support::read_bytes(saved).find("S01S01I  =0.4000000     + 0.000000"), std::string::npos);
}

}  // namespace
}  // namespace pelmar::platform::qt
