// Adding and subtracting spectra in the real main window while a model task is open: once the
// combined spectrum is shown the window is in experiment-only mode, and no command writes the old
// task's files from it, whether the result was saved or not; while a fit of the task runs, Add,
// Subtract and Files are refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/settings_dialog.h"
#include "app/message_loop.h"
#include "app/shell_state.h"
#include "common/state_records.h"
#include "graphs/handle_positions.h"
#include "platform/file_dialog.h"
#include "platform/qt/main_window_host.h"
#include "platform/qt/printer.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "resources/command_ids.h"
#include "resources/title_dialogs.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::folder_files;
using testing_support::read_bytes;

class CombinationWindowQt : public MainViewWindow {};

// The names of the files that differ between two states of a folder (changed, made or removed).
std::vector<std::string> changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    if (was == before.end() || was->second != bytes) names.push_back(name);
  }
  for (const auto& [name, bytes] : before)
    if (!after.contains(name)) names.push_back(name);
  return names;
}

// The commands that need a task: greyed, they do nothing, whatever is shown.
constexpr int kTaskCommands[] = {99, 114, 115, 116, 121, 97, 122, 142, 123, 124, 125, 126, 127,
                                 91, 92, 93, 94, 95, 141, 140, 101, 143, 144, 102, 103,
                                 104, 107, 108, 109, 110, 112, 128, 129, 145, 150, 151, 146, 156};
// The commands that work on the current data file: greyed too while the spectrum shown has none.
constexpr int kDataFileCommands[] = {82, 83, 84, 85, 86, 96, 113, 120};

// Settings α-iron with its model, evaluated; then Experiment > Spectra combination > Add (fe3-295k
// plus fe3-80k) or Subtract (fe3-295k minus itself), titled "sum2", saved as fe3-295kx.exp or
// not.  Afterwards Zero, Fitting and every command that could write a file of the old task are
// tried by the user's own means (buttons, keys, menu items): every file of the folder keeps its
// bytes, and the window stays in experiment-only mode.
TEST_F(CombinationWindowQt, AfterAddOrSubtractNoCommandWritesTheOldTasksFiles) {
  struct Case {
    const char* what;
    int command;
    const char* second;   // the file added or subtracted
    bool save;
  };
  const Case cases[] = {
      {"Add, saved", 117, "fe3-80k.exp", true},
      {"Add, not saved", 117, "fe3-80k.exp", false},
      {"Subtract, saved", 118, "fe3-295k.exp", true},
      {"Subtract, not saved", 118, "fe3-295k.exp", false},
  };
  std::vector<std::string> boxes, dialogs, file_dialogs;
  bool save = false;
  std::deque<std::string> chosen;   // the files the file dialogs answer with, in turn
  // Past the combination the user says Yes to every question, names a file of the folder in every
  // file dialog and presses OK in every dialog, so that a command left enabled shows what it does.
  Answer answer = kIdYes;   // to any other question
  record_boxes(boxes, [&save, &answer](const MessageBoxRequest& r) {
    if (r.text == "Save result?") return save ? kIdYes : kIdNo;
    return answer;
  });
  std::string folder;
  hooks().file_dialog = [&file_dialogs, &chosen, &folder](const FileDialogRequest& r) {
    file_dialogs.push_back(r.title);
    FileDialogResult result;
    result.chosen = true;
    result.paths = {folder + "/" + (chosen.empty() ? std::string("out.txt") : chosen.front())};
    if (!chosen.empty()) chosen.pop_front();
    return result;
  };
  set_print_dialog_stand_in([&dialogs](QPrinter&) {
    dialogs.push_back("Print");
    return false;
  });
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder = dir.file("r" + std::to_string(++row));
    std::filesystem::create_directory(folder);
    const auto file = [&folder](const std::string& name) { return folder + "/" + name; };
    for (const char* name : {"alpha-fe.exp", "alpha-fe.par", "fe3-295k.exp", "fe3-80k.exp"})
      std::filesystem::copy_file(std::string(PELMAR_EXAMPLES) + "/" + name, file(name));

    start_active();
    MainWindowHost* w = main_window_host();
    w->resize(1200, 800);
    set_dialog_shown_callback({});
    answer = kIdNo;
    settings_with({{kSetData, file("alpha-fe.exp")}, {kSetPar, file("alpha-fe.par")}});
    settle();
    ASSERT_FALSE(state_flags.experiment_only_mode);
    ASSERT_TRUE(w->button(kCommandZero)->isEnabled());
    // Modify: the sextet's handles are drawn, the first one where the user can take it.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->client(), Qt::Key_F, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(state_flags.component_mode);
    const QPoint handle(handle_positions.handle_x(1, 1, 1), handle_positions.handle_y(1, 1, 1));

    set_dialog_shown_callback([&dialogs](RenderedDialog& d) {
      dialogs.push_back(d.windowTitle().toStdString());
      if (d.windowTitle() == "Title of measurement") {
        auto* title = qobject_cast<QLineEdit*>(d.control(resources::kTitleField));
        if (!found_or_close(d, title)) return;
        title->selectAll();
        QTest::keyClicks(title, "sum2");
      }
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    boxes.clear();
    dialogs.clear();
    file_dialogs.clear();
    answer = kIdYes;
    save = c.save;
    chosen = {"fe3-295k.exp", c.second, "fe3-295kx.exp"};
    std::map<std::string, std::string> expected = folder_files(folder);
    ASSERT_TRUE(w->menu_action(c.command)->isEnabled());
    w->menu_action(c.command)->trigger();
    settle();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Question: To be continued?", "Question: Save result?"}));
    EXPECT_EQ(dialogs, std::vector<std::string>{"Title of measurement"});
    EXPECT_EQ(file_dialogs.size(), c.save ? 3u : 2u);
    EXPECT_TRUE(state_flags.experiment_only_mode);
    EXPECT_EQ(run_state.display_state, kDisplayImported);
    if (c.save) {
      // The saved result is the new task: its data file, its name in the caption.
      ASSERT_TRUE(std::filesystem::exists(file("fe3-295kx.exp")));
      expected["fe3-295kx.exp"] = read_bytes(file("fe3-295kx.exp"));
      EXPECT_EQ(w->windowTitle().toStdString(), "Task: fe3-295kx");
      EXPECT_TRUE(w->menu_action(kCommandReverse)->isEnabled());  // Reverse and Quality of the saved file
      EXPECT_TRUE(w->menu_action(kCommandQuality)->isEnabled());
    } else {
      // A spectrum with no file of its own belongs to no task.
      EXPECT_EQ(w->windowTitle().toStdString(), shell_state.base_caption);
    }
    EXPECT_EQ(changed(expected, folder_files(folder)), std::vector<std::string>{});
    for (int id : {kCommandZero, kCommandFittingButton, kCommandLogfile, kCommandEdit, kCommandDistribution})
      EXPECT_FALSE(w->button(id)->isEnabled()) << id;

    boxes.clear();
    dialogs.clear();
    file_dialogs.clear();
    chosen.clear();
    const auto unchanged = [&] {
      settle();
      EXPECT_EQ(changed(expected, folder_files(folder)), std::vector<std::string>{});
      EXPECT_TRUE(state_flags.experiment_only_mode);
    };
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Zero, then Fitting, by their buttons and keys.
    for (int id : {kCommandZero, kCommandFittingButton}) {
      SCOPED_TRACE(id);
      QTest::mouseClick(w->button(id), Qt::LeftButton);
      unchanged();
    }
    // Enter (Fitting), Home (the full level, which posts Zero), Undo, Redo, Modify, Del and the
    // members of a series.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Home, Qt::NoModifier},
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_F, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier},
        {Qt::Key_PageUp, Qt::ControlModifier | Qt::AltModifier},
    };
    for (const auto& [key, modifiers] : keys) {
      SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
      QTest::keyClick(w->client(), key, modifiers);
      unchanged();
    }
    {
      SCOPED_TRACE("the sextet's handle dragged");
      QTest::mousePress(w->client(), Qt::LeftButton, {}, handle);
      QTest::mouseMove(w->client(), handle + QPoint(-30, 0));
      QTest::mouseRelease(w->client(), Qt::LeftButton, {}, handle + QPoint(-30, 0));
      unchanged();
    }
    std::vector<int> commands(std::begin(kTaskCommands), std::end(kTaskCommands));
    if (!c.save) commands.insert(commands.end(), std::begin(kDataFileCommands), std::end(kDataFileCommands));
    for (int id : commands) {
      SCOPED_TRACE(id);
      QAction* action = w->menu_action(id);
      ASSERT_NE(action, nullptr);
      EXPECT_FALSE(action->isEnabled());
      action->trigger();
      unchanged();
    }
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    EXPECT_TRUE(dialogs.empty()) << testing::PrintToString(dialogs);
    EXPECT_TRUE(file_dialogs.empty()) << testing::PrintToString(file_dialogs);

    // Settings as it offers itself opens the saved result as a new task without a model, or the
    // task that was open again, with its model.
    answer = kIdNo;
    settings_with({});
    settle();
    EXPECT_EQ(state_flags.experiment_only_mode, c.save);
    EXPECT_EQ(w->windowTitle().toStdString(), c.save ? "Task: fe3-295kx" : "Task: alpha-fe");
    EXPECT_EQ(w->button(kCommandZero)->isEnabled(), !c.save);
  }
}

// Add, Subtract or Files chosen while a fit of the task runs (Fitting, a few approximations done):
// each is refused with a message, no dialog opens and no file of the folder changes; the fit goes
// on, and at its end the window still shows the task's model, with Fitting offered for it.
TEST_F(CombinationWindowQt, AddSubtractOrFilesDuringAFitAreRefusedAndTheFitGoesOn) {
  std::vector<std::string> boxes, dialogs;
  record_boxes(boxes, kIdNo);
  hooks().file_dialog = [&dialogs](const FileDialogRequest& r) {
    dialogs.push_back(r.title);
    return FileDialogResult{};
  };
  const std::pair<int, const char*> cases[] = {
      {kCommandAddSpectra, "Spectra combination"}, {kCommandSubtractSpectra, "Spectra combination"}, {kCommandFiles, "Files"}};
  int row = 0;
  for (const auto& [command, what] : cases) {
    SCOPED_TRACE(what);
    const std::string folder = dir.file("f" + std::to_string(++row));
    std::filesystem::create_directory(folder);
    for (const char* name : {"alpha-fe.exp", "alpha-fe.par"})
      std::filesystem::copy_file(std::string(PELMAR_EXAMPLES) + "/" + name, folder + "/" + name);
    start_active();
    MainWindowHost* w = main_window_host();
    w->resize(1200, 800);
    settings_with({{kSetData, folder + "/alpha-fe.exp"}, {kSetPar, folder + "/alpha-fe.par"}});
    settle();
    ASSERT_FALSE(state_flags.experiment_only_mode);
    QTest::mouseClick(w->button(kCommandFittingButton), Qt::LeftButton);
    for (int pass = 0; pass < 3; ++pass) {
      hooks().pump_messages();
      idle_pass();
    }
    ASSERT_EQ(run_state.fit_run_state, 2);
    const auto before = folder_files(folder);
    boxes.clear();
    dialogs.clear();
    set_dialog_shown_callback([&dialogs](RenderedDialog& d) {
      dialogs.push_back(d.windowTitle().toStdString());
      d.close();
    });
    ASSERT_TRUE(w->menu_action(command)->isEnabled());
    w->menu_action(command)->trigger();
    QCoreApplication::processEvents();
    set_dialog_shown_callback({});
    EXPECT_EQ(boxes, std::vector<std::string>{"Attention!: A fit is running: " + std::string(what) +
                                              " is not started.\n\nStop the fit with STOP, or let it end, and "
                                              "choose the command again."});
    EXPECT_EQ(dialogs, std::vector<std::string>{});
    EXPECT_EQ(changed(before, folder_files(folder)), std::vector<std::string>{});
    EXPECT_EQ(run_state.fit_run_state, 2);
    run_to_end();
    EXPECT_FALSE(state_flags.experiment_only_mode);
    EXPECT_EQ(run_state.display_state, kDisplayMain);
    EXPECT_TRUE(w->menu_action(kCommandFitting)->isEnabled());
    destroy_main_window();
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
