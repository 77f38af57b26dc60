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

class RestartWindow : public MainViewWindow {};

TEST_F(RestartWindow, TheStartScreenOffersEditOnTheParameterFileTheSettingsName) {
  hooks().message_box = [](const MessageBoxRequest& r) { return r.buttons == kYesNo ? kIdNo : kIdOk; };
  // An editor that changes the width of the sextet and saves.
  testing_support::write_bytes(dir.file("editor.sh"), "#!/bin/sh\nsed -i 's/0.3200000/0.3300000/' \"$1\"\n");
  std::filesystem::permissions(dir.file("editor.sh"), std::filesystem::perms::owner_all);
  start_active();
  settings_with({{kSetData, dir.file("alpha-fe.exp")}, {kSetPar, dir.file("alpha-fe.par")}});
  settle();
  main_window_host()->menu_action(kCommandExit)->trigger();  // the settings name the task
  QCoreApplication::processEvents();
  destroy_main_window();

  start_active();
  main_window_host()->resize(1200, 800);
  main_window_host()->client()->update_now();
  ASSERT_EQ(run_state.display_state, 1);
  ASSERT_EQ(series_files.par_files(1).str(), dir.file("alpha-fe.par"));
  series_files.editor_path = dir.file("editor.sh");
  ASSERT_TRUE(main_window_host()->button(kCommandEdit)->isEnabled());
  const std::string before = testing_support::read_bytes(dir.file("alpha-fe.par"));
  ASSERT_NE(before.find("S01S01I  =0.3200000"), std::string::npos);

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

  // Undo: the file as it was before the edit.
  main_window_host()->menu_action(kCommandUndo)->trigger();
  settle();
  EXPECT_EQ(testing_support::read_bytes(dir.file("alpha-fe.par")), before);
}

}  // namespace
}  // namespace pelmar::platform::qt
