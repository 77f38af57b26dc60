// Delete, Undo and Redo in the real main window as a user does them on the α-iron example:
// Modify (Ctrl+F) makes the sextet current, the Del key asks and deletes it, Ctrl+Z brings the
// parameter file back byte for byte and Ctrl+Y deletes it again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/message_loop.h"
#include "common/component_state.h"
#include "common/state_records.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::read_bytes;
using testing_support::write_bytes;

class ModelCommandsWindow : public MainViewWindow {
 protected:
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(main_window_host()->client(), k, mods);
    settle();
  }
};

TEST_F(ModelCommandsWindow, DeleteTheSextetThenUndoAndRedo) {
  open_task();
  main_window_host()->resize(1200, 800);
  compute(true);
  const std::string model = read_bytes(dir.file("alpha-fe.par"));
  main_window_host()->activateWindow();
  key(Qt::Key_F, Qt::ControlModifier);   // Modify
  ASSERT_TRUE(state_flags.component_mode);
  ASSERT_EQ(current_component_state.current_component, 1);

  std::string question;
  hooks().message_box = [&question](const MessageBoxRequest& r) {
    question = r.text;
    return kIdYes;
  };
  key(Qt::Key_Delete);
  EXPECT_EQ(question, "Are you sure of deleting the component?");
  const std::string deleted = read_bytes(dir.file("alpha-fe.par"));
  EXPECT_EQ(deleted.substr(0, 6), "000000");
  EXPECT_EQ(deleted.find("S01"), std::string::npos);
  EXPECT_EQ(read_bytes(dir.file("alpha-fe.bak")), model);
  EXPECT_EQ(current_component_state.current_component, 0);   // the background
  main_window_host()->client()->update_now();
  main_window_host()->client()->grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/deleted_sextet.png"));

  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(read_bytes(dir.file("alpha-fe.par")), model);
  EXPECT_EQ(read_bytes(dir.file("alpha-fe.$$$")), deleted);
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(read_bytes(dir.file("alpha-fe.par")), deleted);
}

// The whole model deleted after a fit (the sextet, then the background), then Ctrl+Z, Ctrl+Y,
// Ctrl+Z: the steps take the parameter file away and bring it back, and the data file keeps every
// byte (the fit divided the weights in memory by the counts; they never reach the file).
TEST_F(ModelCommandsWindow, UndoAndRedoOfTheWholeModelKeepTheDataFile) {
  hooks().message_box = [](const MessageBoxRequest& r) { return r.buttons == kYesNo ? kIdYes : kIdOk; };
  open_task();
  main_window_host()->resize(1200, 800);
  compute(false);
  const std::string data = read_bytes(dir.file("alpha-fe.exp"));
  main_window_host()->activateWindow();
  key(Qt::Key_F, Qt::ControlModifier);   // Modify
  ASSERT_EQ(current_component_state.current_component, 1);
  key(Qt::Key_Delete);   // the sextet
  ASSERT_EQ(current_component_state.current_component, 0);
  key(Qt::Key_Delete);   // the background: the whole model
  ASSERT_FALSE(std::filesystem::exists(dir.file("alpha-fe.par")));
  ASSERT_TRUE(state_flags.experiment_only_mode);
  key(Qt::Key_Z, Qt::ControlModifier);
  const std::string background = read_bytes(dir.file("alpha-fe.par"));   // the model of the background
  EXPECT_EQ(background.substr(0, 6), "000000");
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_FALSE(std::filesystem::exists(dir.file("alpha-fe.par")));
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(read_bytes(dir.file("alpha-fe.par")), background);
  EXPECT_EQ(read_bytes(dir.file("alpha-fe.exp")), data);
}

// Another program writes the parameter file (another background level, a later time) after the
// sextet was deleted: the Delete of the background, the whole model, keeps that program's file as
// the task's parameter file and its backups as they were, and says so once.
TEST_F(ModelCommandsWindow, DeleteOfTheWholeModelKeepsAModelWrittenOutside) {
  std::vector<std::string> attention;
  hooks().message_box = [&attention](const MessageBoxRequest& r) {
    if (r.caption == "Attention!") attention.push_back(r.text);
    return r.buttons == kYesNo ? kIdYes : kIdOk;
  };
  open_task();
  main_window_host()->resize(1200, 800);
  compute(false);
  main_window_host()->activateWindow();
  key(Qt::Key_F, Qt::ControlModifier);   // Modify
  key(Qt::Key_Delete);                   // the sextet
  ASSERT_EQ(current_component_state.current_component, 0);
  const std::string par = dir.file("alpha-fe.par");
  std::string theirs = read_bytes(par);
  const std::size_t level = theirs.find("B1R1     =");
  ASSERT_NE(level, std::string::npos);
  theirs.replace(level + 10, 14, " 1.000000     ");
  const auto time = std::filesystem::last_write_time(par);
  write_bytes(par, theirs);
  std::filesystem::last_write_time(par, time + std::chrono::seconds(2));
  const std::string bak = read_bytes(dir.file("alpha-fe.bak"));
  attention.clear();
  key(Qt::Key_Delete);   // the background
  EXPECT_TRUE(std::filesystem::exists(par) && read_bytes(par) == theirs);
  EXPECT_TRUE(read_bytes(dir.file("alpha-fe.bak")) == bak);
  EXPECT_EQ(attention, std::vector<std::string>{"File " + par +
                                                " was changed by another application!\n\nThe window has not "
                                                "written over it and reads the task again as it is now. "
                                                "Choose the command again if you still want it."});
}

}  // namespace
}  // namespace pelmar::platform::qt
