// The window started again after a session that ended with the α-iron task open: the start
// screen shows no task, and Edit, which works on the open task, is not offered there (its button
// and Alt+E do nothing, every file keeps its bytes) until Settings opens the task again.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/settings_dialog.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/command_ids.h"
#include "support/folder_files.h"

namespace pelmar::platform::qt {
namespace {

class RestartWindow : public MainViewWindow {};

TEST_F(RestartWindow, TheStartScreenOffersNoEditUntilATaskIsOpen) {
  hooks().message_box = [](const MessageBoxRequest& r) { return r.buttons == kYesNo ? kIdNo : kIdOk; };
  // An editor that would change the model if it were started.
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
  EXPECT_FALSE(main_window_host()->button(kCommandEdit)->isEnabled());
  const auto before = testing_support::folder_files(dir.path());
  QTest::mouseClick(main_window_host()->button(kCommandEdit), Qt::LeftButton);
  QTest::keyClick(main_window_host()->client(), Qt::Key_E, Qt::AltModifier);
  for (int i = 0; i < 10; ++i) {
    QTest::qWait(20);
    settle();
  }
  EXPECT_EQ(testing_support::folder_files(dir.path()), before);
  EXPECT_EQ(run_state.display_state, 1);
  EXPECT_FALSE(main_window_host()->menu_action(kCommandUndo)->isEnabled());

  // Settings opens the task: Edit is there again.
  settings_with({{kSetData, dir.file("alpha-fe.exp")}, {kSetPar, dir.file("alpha-fe.par")}});
  settle();
  EXPECT_TRUE(main_window_host()->button(kCommandEdit)->isEnabled());
}

}  // namespace
}  // namespace pelmar::platform::qt
