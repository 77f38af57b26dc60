// The window started again after a session that ended with the α-iron task open: the start
// screen offers Edit on the parameter file the settings name.  Edit keeps the file's state in the
// backup, opens it in the editor, and once the editor has saved it Undo is offered and Zero
// evaluates the edited model; Undo brings back the file as it was before the edit.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/settings_dialog.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "fit/stop_tests.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/command_ids.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

class RestartWindow : public MainViewWindow {
 protected:
  // A session that opens the α-iron task and exits: the settings it writes name the task.
  void end_a_session_with_the_task_open() {
    start_active();
    settings_with({{kSetData, dir.file("alpha-fe.exp")}, {kSetPar, dir.file("alpha-fe.par")}});
    settle();
    main_window_host()->menu_action(kCommandExit)->trigger();
    QCoreApplication::processEvents();
    destroy_main_window();
  }
};

TEST_F(RestartWindow, TheStartScreenOffersEditOnTheParameterFileTheSettingsName) {
  hooks().message_box = [](const MessageBoxRequest& r) { return r.buttons == kYesNo ? kIdNo : kIdOk; };
  // An editor that changes the width of the sextet and the title, and saves.
  testing_support::write_bytes(dir.file("editor.sh"),
                               "#!/bin/sh\nsed -i -e 's/0.3200000/0.3300000/' -e 's/^alpha-Fe foil/edited foil/' \"$1\"\n");
  std::filesystem::permissions(dir.file("editor.sh"), std::filesystem::perms::owner_all);
  end_a_session_with_the_task_open();

  start_active();
  main_window_host()->resize(1200, 800);
  main_window_host()->client()->update_now();
  ASSERT_EQ(run_state.display_state, 1);
  ASSERT_EQ(series_files.par_files(1).str(), dir.file("alpha-fe.par"));
  series_files.editor_path = dir.file("editor.sh");
  ASSERT_TRUE(main_window_host()->button(kCommandEdit)->isEnabled());
  const std::string before = testing_support::read_bytes(dir.file("alpha-fe.par"));
  ASSERT_NE(before.find("S01S01I  =0.3200000"), std::string::npos);
  const std::string exp = testing_support::read_bytes(dir.file("alpha-fe.exp"));

  QTest::mouseClick(main_window_host()->button(kCommandEdit), Qt::LeftButton);
  EXPECT_EQ(testing_support::read_bytes(dir.file("alpha-fe.bak")), before);  // kept before the editor starts
  QElapsedTimer timer;
  timer.start();
  while (run_state.display_state != 2 && timer.elapsed() < 20000) {
    QTest::qWait(20);
    settle();
  }
  // The edit saved: Undo offered, Redo not, and the edited model evaluated by Zero.
  const std::string edited = testing_support::read_bytes(dir.file("alpha-fe.par"));
  EXPECT_NE(edited.find("S01S01I  =0.3300000"), std::string::npos) << edited;
  EXPECT_EQ(run_state.display_state, 2);
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
  EXPECT_TRUE(main_window_host()->menu_action(kCommandUndo)->isEnabled());
  EXPECT_FALSE(main_window_host()->menu_action(kCommandRedo)->isEnabled());
  // The window names the task it shows, and the data file carries the title the editor wrote,
  // every other byte as it was.
  EXPECT_EQ(main_window_host()->windowTitle().toStdString(), "Task: alpha-fe");
  const std::string old_title = "alpha-Fe foil 25 um";
  ASSERT_EQ(exp.find(old_title), 5u);
  std::string retitled = exp;
  retitled.replace(5, old_title.size(), "edited foil 25 um");
  EXPECT_EQ(testing_support::read_bytes(dir.file("alpha-fe.exp")), retitled);

  // Undo: the file as it was before the edit.
  main_window_host()->menu_action(kCommandUndo)->trigger();
  settle();
  EXPECT_EQ(testing_support::read_bytes(dir.file("alpha-fe.par")), before);
}

// Edit with an editor that cannot be launched, on the start screen and on an open task: the
// message, and nothing else: the backups and every other file keep their bytes, Undo is not
// offered, and Ctrl+Z then changes nothing either.
TEST_F(RestartWindow, AnEditorThatCannotBeLaunchedLeavesTheBackupsAndOffersNoUndo) {
  std::vector<std::string> boxes;
  hooks().message_box = [&boxes](const MessageBoxRequest& r) {
    boxes.push_back(r.caption + ": " + r.text);
    return r.buttons == kYesNo ? kIdNo : kIdOk;
  };
  testing_support::write_bytes(dir.file("alpha-fe.bak"), "the state before the last change\r\n");
  end_a_session_with_the_task_open();
  for (const bool task_open : {false, true}) {
    SCOPED_TRACE(task_open ? "an open task" : "the start screen");
    boxes.clear();
    if (task_open) {
      open_and_zero();
    } else {
      start_active();
      main_window_host()->resize(1200, 800);
      main_window_host()->client()->update_now();
      ASSERT_EQ(run_state.display_state, 1);
    }
    series_files.editor_path = dir.file("no-such-editor");
    const bool undo_offered = main_window_host()->menu_action(kCommandUndo)->isEnabled();
    const std::string caption = main_window_host()->windowTitle().toStdString();
    const int display = run_state.display_state;
    const auto before = testing_support::folder_files(dir.path());
    ASSERT_TRUE(main_window_host()->button(kCommandEdit)->isEnabled());
    QTest::mouseClick(main_window_host()->button(kCommandEdit), Qt::LeftButton);
    settle();
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: The editor can't be launched!"});
    EXPECT_EQ(testing_support::folder_files(dir.path()), before);
    EXPECT_EQ(main_window_host()->menu_action(kCommandUndo)->isEnabled(), undo_offered);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(testing_support::folder_files(dir.path()), before);
    EXPECT_EQ(main_window_host()->windowTitle().toStdString(), caption);
    EXPECT_EQ(run_state.display_state, display);
    destroy_main_window();
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
