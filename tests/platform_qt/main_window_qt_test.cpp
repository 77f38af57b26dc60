// The real main window on Qt: its menus, toolbar and push buttons after start-up, the keys that
// reach the commands, and the end through Exit or the close box.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/command_table.h"
#include "app/help_commands.h"
#include "app/message_loop.h"
#include "app/start_up.h"
#include "platform/file_dialog.h"
#include "platform/frame.h"
#include "common/state_records.h"
#include "platform/qt/main_window_host.h"
#include "resources/command_ids.h"
#include "spectra/title_dialogs.h"
#include "platform_qt/qt_fixture.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

class MainWindowQt : public QtPlatform {
 protected:
  testing_support::TempDir dir;
  std::vector<int> arrived;
  std::optional<std::string> saved_xdg;

  void SetUp() override {
    QtPlatform::SetUp();
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) saved_xdg = v;
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    reset_command_handlers();
    reset_fit_run_link();
    ASSERT_EQ(start_up({}), 1);
    ASSERT_NE(main_window_host(), nullptr);
    for (int id : command_ids())
      if (id != kCommandExit) set_command_handler(id, [this, id] { arrived.push_back(id); });
    QMainWindow* w = main_window_host();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  void TearDown() override {
    reset_command_handlers();
    if (saved_xdg) setenv("XDG_CONFIG_HOME", saved_xdg->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    QtPlatform::TearDown();
  }
  QWidget* client() { return main_window_host()->client(); }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(client(), k, mods);
    QCoreApplication::processEvents();
  }
};

TEST_F(MainWindowQt, StartsMaximisedWithMenusToolbarAndDisabledButtons) {
  MainWindowHost* w = main_window_host();
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Mössbauer Spectra Pelmar, version (0.1.0)"));

  QStringList titles;
  for (QAction* a : w->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"Ex&periment", "&Model", "Compute", "&Customize", "&Help"}));
  ASSERT_NE(w->menu_action(kCommandFiles), nullptr);
  EXPECT_EQ(w->menu_action(kCommandFiles)->text(), "Fi&les...");
  EXPECT_EQ(w->menu_action(kCommandAddSpectra)->text(), "Add... \tCtrl+num+");
  EXPECT_FALSE(w->menu_action(kCommandPrint)->isEnabled());
  EXPECT_TRUE(w->menu_action(kCommandIron57)->isChecked());

  auto* bar = w->findChild<QToolBar*>();
  ASSERT_NE(bar, nullptr);
  int buttons = 0;
  std::vector<int> enabled;
  for (int id : {80, 98, 140, 101, 115, 116, 128, 129, 150, 151, 145, 146, 300}) {
    QAction* a = w->toolbar_action(id);
    ASSERT_NE(a, nullptr) << id;
    ++buttons;
    if (a->isEnabled()) enabled.push_back(id);
  }
  EXPECT_EQ(buttons, 13);
  EXPECT_EQ(enabled, (std::vector<int>{kCommandFiles, kCommandSettings, kCommandAbout}));
  EXPECT_EQ(w->toolbar_action(kCommandSettings)->toolTip(), "Set data and parameters for fitting...");
  EXPECT_TRUE(w->toolbar_action(kCommandSeriesSummaryGraph)->toolTip().isEmpty());
  EXPECT_EQ(bar->geometry().top(), 0);

  const std::pair<int, const char*> texts[] = {
      {kCommandDistribution, "Distr."},
      {kCommandStop, "STOP"},
      {kCommandFittingButton, "Fitting"},
      {kCommandLogfile, "Logfile"},
      {kCommandEdit, "Edit"},
      {kCommandZero, "Zero"},
  };
  for (const auto& [id, text] : texts) {
    QPushButton* b = w->button(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(b->text(), text);
    EXPECT_FALSE(b->isEnabled()) << id;
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(b->parentWidget(), client());
  }
}

TEST_F(MainWindowQt, ToolbarAndButtonsDeliverTheirCommands) {
  MainWindowHost* w = main_window_host();
  w->toolbar_action(kCommandSettings)->trigger();
  hooks().set_button_enabled(kCommandFittingButton, true);
  EXPECT_TRUE(w->button(kCommandFittingButton)->isEnabled());
  QTest::mouseClick(w->button(kCommandFittingButton), Qt::LeftButton);
  EXPECT_EQ(arrived, (std::vector<int>{kCommandSettings, kCommandFittingButton}));
}

TEST_F(MainWindowQt, AcceleratorsOfGreyItemsAreSilentButtonKeysAlwaysArrive) {
  key(Qt::Key_Period);                       // Distr., a button's key: always
  key(Qt::Key_Delete);                       // Delete: greyed item, silent
  key(Qt::Key_Escape);                       // STOP
  key(Qt::Key_Return);                       // Fitting
  key(Qt::Key_Enter, Qt::KeypadModifier);    // Fitting from the keypad
  key(Qt::Key_E, Qt::AltModifier);           // Edit ("&Edit" must not swallow it)
  key(Qt::Key_O, Qt::AltModifier);           // Logfile, not the "Compute" menu
  const std::vector<int> keys = {kCommandDistribution, kCommandStop, kCommandFittingButton, kCommandFittingButton,
                                 kCommandEdit, kCommandLogfile};
  EXPECT_EQ(arrived, keys);

  arrived.clear();
  hooks().set_menu_enabled(kCommandDelete, true);
  key(Qt::Key_Delete);
  key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);   // Add spectra
  key(Qt::Key_Plus, Qt::ControlModifier);                        // the main-row "+": nothing
  key(Qt::Key_F1);                                                // Help topics
  EXPECT_EQ(arrived, (std::vector<int>{kCommandDelete, kCommandAddSpectra, kCommandHelpTopics}));
}

TEST_F(MainWindowQt, PostedCommandsArriveThroughTheLoopInOrder) {
  set_command_handler(kCommandHelpTopics, [this] {
    arrived.push_back(kCommandHelpTopics);
    hooks().post_quit(0);
  });
  post_command(kCommandFiles);
  post_command(kCommandSettings);
  post_command(kCommandHelpTopics);
  EXPECT_EQ(run_message_loop(), 0);
  EXPECT_EQ(arrived, (std::vector<int>{kCommandFiles, kCommandSettings, kCommandHelpTopics}));
}

TEST_F(MainWindowQt, ExitAndTheCloseBoxWriteTheSettingsFileOnceAndEndTheLoop) {
  const std::string settings = dir.file("pelmar/Mirlex.ini");
  QTimer::singleShot(0, [] { main_window_host()->close(); });
  EXPECT_EQ(run_message_loop(), 0);
  EXPECT_TRUE(std::filesystem::exists(settings));
  std::filesystem::remove(settings);
  EXPECT_TRUE(send_command(kCommandExit));  // after the close: the sequence does not run again
  EXPECT_FALSE(std::filesystem::exists(settings));
}

// After a task was shown the close box asks about cleaning, inside the close, once.
TEST_F(MainWindowQt, TheCloseBoxAfterATaskAsksAboutCleaningOnce) {
  const std::string settings = dir.file("pelmar/Mirlex.ini");
  run_state.display_state = 2;
  int questions = 0;
  when_modal([&questions](QWidget* box) {
    ++questions;
    QTest::keyClick(box, Qt::Key_N);   // No
  });
  QTimer::singleShot(0, [] { main_window_host()->close(); });
  EXPECT_EQ(run_message_loop(), 0);
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(std::filesystem::exists(settings));
  EXPECT_FALSE(main_window_host()->isVisible());
  std::filesystem::remove(settings);
  main_window_host()->close();   // closed again: nothing more
  QTest::qWait(50);
  EXPECT_EQ(questions, 1);
  EXPECT_FALSE(std::filesystem::exists(settings));
  run_state.display_state = 1;
}

TEST_F(MainWindowQt, ExitFromTheMenuEndsTheLoop) {
  const std::string settings = dir.file("pelmar/Mirlex.ini");
  QTimer::singleShot(0, [] { main_window_host()->menu_action(kCommandExit)->trigger(); });
  EXPECT_EQ(run_message_loop(), 0);
  EXPECT_TRUE(std::filesystem::exists(settings));
  EXPECT_TRUE(main_window_host()->isVisible());   // Exit does not destroy the window
}

// The fit steps once per idle pass of the real loop, and not at all while a dialog that a
// command opened is on the screen.
TEST_F(MainWindowQt, NoApproximationWhileADialogIsOpen) {
  int advances = 0;
  int stop = 0;
  int at_open = -1;
  int while_open = -1;
  FitRunLink& link = fit_run_link();
  link.stop_code = [&stop] { return stop; };
  link.advance_fit_run = [&] {
    ++advances;
    if (advances == 3) post_command(kCommandAbout);  // a command that opens a dialog during a fit
    if (advances == 10) {
      stop = 1;
      hooks().post_quit(0);
    }
  };
  set_command_handler(kCommandAbout, [&] {
    when_modal([&](QWidget* dialog) {
      at_open = advances;
      QTest::qWait(100);   // the dialog's own loop runs meanwhile
      while_open = advances;
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    platform::run_dialog(about_box_template(), about_box_procedure());
  });
  run_state.fit_run_state = 2;
  EXPECT_EQ(run_message_loop(), 0);
  EXPECT_EQ(at_open, 3);
  EXPECT_EQ(while_open, 3);
  EXPECT_EQ(advances, 10);
  EXPECT_EQ(run_state.fit_run_state, 2);   // the quit came before the pass that ends the run
  reset_fit_run_link();   // the hooks above hold this test's locals
}

// A dialog, a message box or a file dialog that ends gives the window it ran over the
// activation back, so the main window's keys work again without a click on it (no window
// manager may be there to do it).
TEST_F(MainWindowQt, TheMainWindowsKeysWorkAgainWhenAModalDialogEnds) {
  hooks().set_menu_enabled(kCommandTitle, true);  // Title, Ctrl+T
  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"dialog", [] { title_box(); }},
      {"message box", [] { message_box("Text", "Caption"); }},
      {"file dialog", [this] {
         FileDialogRequest request;
         request.title = "Open";
         request.initial_folder = dir.path().string();
         run_file_dialog(request);
       }},
  };
  for (const Case& c : cases) {
    when_modal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    c.open();
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeWindow(), main_window_host()) << c.what;
    arrived.clear();
    // The key goes where the keyboard is; with no window active the accelerator cannot fire.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr ? focused : client(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(arrived, (std::vector<int>{kCommandTitle})) << c.what;
  }
  // A box over a dialog gives the activation back to the dialog, not to the main window.
  QWidget* active_after_box = nullptr;
  when_modal([&active_after_box](QWidget* dialog) {
    when_modal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    message_box("Text", "Caption");
    QTest::qWait(20);
    active_after_box = QApplication::activeWindow();
    EXPECT_EQ(active_after_box, dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  title_box();
  EXPECT_NE(active_after_box, nullptr);
}

}  // namespace
}  // namespace pelmar::platform::qt
