// Undo and Redo in the real main window, on copies of the examples in a folder of their own:
// they step only through the states kept for the task and member shown.  After another task was
// opened, a member stepped to, or the data file rewritten (by a command or by another program),
// Ctrl+Z changes no file, and Exit (cleaning or not) leaves every model and data file as it was.
// While a fit iterates, the commands that would change the task are refused.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/settings_dialog.h"
#include "cli/fit_command.h"
#include "app/window_painting.h"
#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "platform/file_dialog.h"
#include "platform/qt/main_window_host.h"
#include "platform/qt/printer.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/command_ids.h"
#include "resources/model_option_dialogs.h"
#include "resources/title_dialogs.h"
#include "summary/summary_records.h"
#include "support/folder_files.h"
#include "support/run_captured.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::folder_files;
using testing_support::read_bytes;
using testing_support::write_bytes;

class UndoWindowQt : public MainViewWindow {
 protected:
  std::filesystem::path data;       // the tasks' folder
  Answer clean_answer = kIdNo;      // to "Do you want to clean after the last task?"
  std::vector<std::string> errors;  // the texts of the error boxes shown

  void SetUp() override {
    MainViewWindow::SetUp();
    data = dir.path() / "tasks";
    std::filesystem::create_directory(data);
    hooks().message_box = [this](const MessageBoxRequest& r) {
      if (r.caption == "Error") errors.push_back(r.text);
      if (r.text.starts_with("Do you want to clean")) return clean_answer;
      return r.buttons == kYesNo ? kIdYes : kIdOk;
    };
    start_active();
    main_window_host()->resize(1200, 800);
  }

  std::string file(const std::string& name) const { return (data / name).string(); }
  std::map<std::string, std::string> files() const { return folder_files(data); }

  // The example's data and parameter files as the task `name`.
  void copy_task(const std::string& example, const std::string& name) const {
    for (const char* ext : {".exp", ".par"})
      write_bytes(file(name + ext), read_bytes(std::string(PELMAR_EXAMPLES) + "/" + example + ext));
  }

  // Settings with the task's data and parameter files typed in, OK, and the Zero it posts.
  void open(const std::string& task) {
    settings_with({{kSetData, file(task + ".exp")}, {kSetPar, file(task + ".par")}});
    settle();
    ASSERT_EQ(series_files.par_files(1).str(), file(task + ".par"));
  }

  // The list of a measurement series of the tasks, "series.srs".
  void write_series_list(const std::vector<std::string>& tasks) const {
    std::string list;
    for (const std::string& t : tasks) list += file(t + ".exp") + "\r\n" + file(t + ".par") + "\r\n";
    write_bytes(file("series.srs"), list);
  }

  // Load measurement series on "series.srs", its Settings closed with OK.
  void load_series() {
    hooks().file_dialog = [this](const FileDialogRequest&) {
      FileDialogResult result;
      result.chosen = true;
      result.paths = {file("series.srs")};
      return result;
    };
    set_dialog_shown_callback([](RenderedDialog& d) {
      set_dialog_shown_callback({});
      QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
    });
    menu(kCommandLoadSeries);
  }

  // The series s1, s2 of the two iron(III) examples, loaded.
  void load_two_spectra() {
    copy_task("fe3-295k", "s1");
    copy_task("fe3-80k", "s2");
    write_series_list({"s1", "s2"});
    load_series();
  }

  // The background level of member k in the window's model (-1 when it has none).
  static float level_in_window(int k) {
    for (int i = 1; i <= fit_control.params(); ++i)
      if (parameter_table.names(i).view().starts_with("B1R1")) return parameter_table.values(i, k);
    return -1.0f;
  }

  static bool enabled(int id) { return main_window_host()->menu_action(id)->isEnabled(); }
  static void menu(int id) {
    ASSERT_TRUE(enabled(id)) << id;
    main_window_host()->menu_action(id)->trigger();
    settle();
  }
  static void key(Qt::Key k, Qt::KeyboardModifiers mods) {
    main_window_host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_window_host()));
    QTest::keyClick(main_window_host()->client(), k, mods);
    settle();
  }
  // The Fitting button, and STOP after the first approximations of the run.
  static void fit_and_stop() {
    ASSERT_NO_FATAL_FAILURE(start_fitting());
    QTest::mouseClick(main_window_host()->button(kCommandStop), Qt::LeftButton);
    settle();
    ASSERT_EQ(fit_control.stop_code, kStopOperator);
  }
  static void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
  static void redo() { key(Qt::Key_Y, Qt::ControlModifier); }
  static void zero() {
    QTest::mouseClick(main_window_host()->button(kCommandZero), Qt::LeftButton);
    settle();
  }
  // Model > Title (Ctrl+T) with the title typed in, then `before_ok` while the dialog is open, OK.
  static void title(const std::string& text, const std::function<void()>& before_ok = {}) {
    set_dialog_shown_callback([text, before_ok](RenderedDialog& d) {
      set_dialog_shown_callback({});
      auto* field = qobject_cast<QLineEdit*>(d.control(resources::kTitleField));
      if (!found_or_close(d, field)) return;
      field->selectAll();
      QTest::keyClicks(field, QString::fromStdString(text));
      if (before_ok) before_ok();
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    key(Qt::Key_T, Qt::ControlModifier);
  }
  void exit_program(Answer answer) {
    clean_answer = answer;
    main_window_host()->menu_action(kCommandExit)->trigger();
    QCoreApplication::processEvents();
  }
  // The names of the files that differ from `kept` (changed, made or removed).
  std::vector<std::string> changed_since(const std::map<std::string, std::string>& kept) const {
    const auto now = files();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : now)
      if (!kept.contains(name) || kept.at(name) != bytes) names.push_back(name);
    for (const auto& [name, bytes] : kept)
      if (!now.contains(name)) names.push_back(name);
    return names;
  }
  // No redo file is left in the folder.
  void expect_no_redo_files() const {
    for (const auto& [name, bytes] : files())
      EXPECT_TRUE(!name.ends_with(".$$$") && !name.ends_with(".$$1")) << name;
  }
  // After Exit: every file of the folder as it was in `kept`, but for the redo files and the
  // second backup, which the exit removes.
  void expect_kept_through_exit(const std::map<std::string, std::string>& kept) const {
    const auto now = files();
    for (const std::string& name : changed_since(kept)) {
      const bool removed_by_exit =
          !now.contains(name) && (name.ends_with(".$$$") || name.ends_with(".$$1") || name.ends_with(".bk1"));
      EXPECT_TRUE(removed_by_exit) << name;
    }
  }
  // A summary table (command `summary`) in editing mode, `text` typed into cell (c, 1), then
  // `before_button` while the table is open, then `button`; a table that reopens at the start of
  // the run it caused is closed with `reopened`.  Returns when the runs have ended.
  static void summary_edit(int summary, int c, const std::string& text, int button, int reopened,
                           const std::function<void()>& before_button = {}) {
    int shown = 0;
    set_dialog_shown_callback([&shown, c, text, button, reopened, before_button](RenderedDialog& d) {
      if (++shown > 1) {
        QTest::mouseClick(d.control(reopened), Qt::LeftButton);
        return;
      }
      QTest::mouseClick(d.control(kSummaryMode), Qt::LeftButton);
      auto* cell = qobject_cast<QLineEdit*>(d.control(std::abs(summary_table.cell(c, 1))));
      if (!found_or_close(d, cell)) return;
      cell->selectAll();
      QTest::keyClicks(cell, QString::fromStdString(text));
      if (before_button) before_button();
      QTest::mouseClick(d.control(button), Qt::LeftButton);
    });
    ASSERT_TRUE(send_command(summary));
    settle();
    run_to_end();
    set_dialog_shown_callback({});
  }
  void TearDown() override {
    set_dialog_shown_callback({});
    run_to_end();
    reset_summary_host();
    MainViewWindow::TearDown();
  }
};

// The α-iron example with a sloped background (shape 2: level, slope, curvature), so that
// Levelled has a slope to remove.
void write_sloped_task(const std::string& par_path) {
  std::string par = read_bytes(par_path);
  const std::string level = "B1R1     =0.9980000     + 1.000000     ,   \r\n";
  const std::size_t at = par.find(level);
  ASSERT_NE(at, std::string::npos);
  par.replace(at, level.size(),
              "B1R2     =0.9980000     + 1.000000     ,   \r\n"
              "B2       =0.1000000E-03 + 1.000000     ,   \r\n"
              "B3       = 0.000000     + 1.000000     ,   \r\n");
  write_bytes(par_path, par);
}

// What leads to the task that Ctrl+Z meets: returns that task's name.
enum class Before { kSettings,
                    kRecalculate,
                    kLevelled,
                    kRedoThenSettings };

class UndoAfterAnotherTask : public UndoWindowQt, public ::testing::WithParamInterface<std::tuple<Before, Answer>> {};

TEST_P(UndoAfterAnotherTask, CtrlZChangesNoFileAndExitKeepsTheModel) {
  const auto [before, exit_answer] = GetParam();
  copy_task("alpha-fe", "r1");
  copy_task("alpha-fe", "r2");
  std::string task = "r2";
  if (before == Before::kLevelled) write_sloped_task(file("r1.par"));
  open("r1");
  menu(kCommandFitting);  // Undo is offered: the fit kept r1's model before it
  ASSERT_TRUE(enabled(kCommandUndo));
  switch (before) {
    case Before::kSettings: open("r2"); break;
    case Before::kRecalculate:
      menu(kCommandRecalculate);
      task = "r1";
      break;
    case Before::kLevelled:
      zero();
      menu(kCommandLevelled);
      task = "r1l";
      ASSERT_EQ(series_files.par_files(1).str(), file("r1l.par"));
      break;
    case Before::kRedoThenSettings:
      undo();
      redo();
      ASSERT_TRUE(enabled(kCommandUndo));
      open("r2");
      break;
  }
  EXPECT_FALSE(enabled(kCommandUndo));
  EXPECT_FALSE(enabled(kCommandRedo));
  const auto kept = files();
  undo();
  EXPECT_EQ(changed_since(kept), std::vector<std::string>{});
  exit_program(exit_answer);
  for (const char* ext : {".par", ".exp"})
    EXPECT_TRUE(read_bytes(file(task + ext)) == kept.at(task + ext)) << task + ext;
  expect_no_redo_files();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, UndoAfterAnotherTask,
                         ::testing::Combine(::testing::Values(Before::kSettings, Before::kRecalculate,
                                                              Before::kLevelled, Before::kRedoThenSettings),
                                            ::testing::Values(kIdNo, kIdYes)));

// Reverse and Recalculate rewrite the data file, and so does another program (a fit of the
// command line) while the window shows the task: the models kept before were fitted to the data as
// it was, so none is offered, whichever change kept them (a title, a fit, an edit in a summary
// table); Ctrl+Z changes no file, and Exit keeps every model and data file.  A later change is
// undone to the state the step left.
enum class ChangeBefore { kTitle,
                          kFitting,
                          kSummaryEdit };

// The step of a case that is no command: the task's files rewritten by another program.
constexpr int kRewrittenOutside = 0;

class UndoAfterDataFileChange : public UndoWindowQt,
                                public ::testing::WithParamInterface<std::tuple<ChangeBefore, int>> {
 protected:
  // The magnetite example opened as the task m, changed as the case says (Undo is offered), then
  // the case's step on the data file.
  void change_then_step() {
    const auto [change, step] = GetParam();
    copy_task("magnetite", "m");
    open("m");
    switch (change) {
      case ChangeBefore::kTitle: title("before the step"); break;
      case ChangeBefore::kFitting: menu(kCommandFitting); break;
      case ChangeBefore::kSummaryEdit: summary_edit(kCommandSextetSummary, 8, "0.2875", kIdOk, kIdOk); break;
    }
    ASSERT_TRUE(enabled(kCommandUndo));
    const std::string data = read_bytes(file("m.exp"));
    if (step == kRewrittenOutside) rewrite_outside();
    else menu(step);
    ASSERT_NE(read_bytes(file("m.exp")), data);
  }
  // Another program rewrites the task as a fit of the command line does: another background level
  // in the parameter file, another count in the data file, each file as long as before and with a
  // later time.  The window's loop goes on meanwhile.
  void rewrite_outside() const {
    std::string par = read_bytes(file("m.par"));
    const std::size_t level = par.find("B1R1     =");
    ASSERT_NE(level, std::string::npos);
    par.replace(level + 10, 14, " 1.000000     ");
    std::string exp = read_bytes(file("m.exp"));
    const std::size_t count = exp.find(" 1000601\r\n");
    ASSERT_NE(count, std::string::npos);
    exp.replace(count, 8, " 1000602");
    for (const auto& [name, bytes] : {std::pair{"m.par", par}, std::pair{"m.exp", exp}}) {
      const auto time = std::filesystem::last_write_time(file(name));
      write_bytes(file(name), bytes);
      std::filesystem::last_write_time(file(name), time + std::chrono::seconds(2));
    }
    settle();
  }
};

TEST_P(UndoAfterDataFileChange, CtrlZChangesNoFileAndExitKeepsEveryFile) {
  change_then_step();
  EXPECT_FALSE(enabled(kCommandUndo));
  EXPECT_FALSE(enabled(kCommandRedo));
  const auto kept = files();
  undo();
  EXPECT_EQ(changed_since(kept), std::vector<std::string>{});
  exit_program(kIdNo);
  expect_kept_through_exit(kept);
  expect_no_redo_files();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_P(UndoAfterDataFileChange, OnlyTheStatesAfterTheStepAreOffered) {
  change_then_step();
  // The window writes nothing over another program's change before it has read the task again.
  if (std::get<1>(GetParam()) == kRewrittenOutside) zero();
  const auto kept = files();
  title("after the step");
  ASSERT_TRUE(enabled(kCommandUndo));
  undo();
  EXPECT_FALSE(enabled(kCommandUndo));
  undo();
  for (const char* name : {"m.par", "m.exp"}) EXPECT_TRUE(read_bytes(file(name)) == kept.at(name)) << name;
  EXPECT_EQ(errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, UndoAfterDataFileChange,
                         ::testing::Combine(::testing::Values(ChangeBefore::kTitle, ChangeBefore::kFitting,
                                                              ChangeBefore::kSummaryEdit),
                                            ::testing::Values(kCommandReverse, kCommandRecalculate,
                                                              kRewrittenOutside)));

// Settings, a fitted task open: a history copy typed as the parameter file and a field that OK
// refuses (checked after the parameter files).  The refused OK writes nothing and leaves the
// states to undo as they were, offered while the dialog stays open; Cancel leaves every file of
// the folder as it was, and Ctrl+Z then goes back to the model before the fit.
struct RefusedField {
  const char* what;
  int id;
  const char* text;
  const char* message;
};

class SettingsRefusedWithAHistoryCopy : public UndoWindowQt, public ::testing::WithParamInterface<RefusedField> {};

// In the dialog shown: `text` typed into the field `id` in place of what it held.
void type_into(RenderedDialog& d, int id, const std::string& text) {
  QWidget* field = d.control(id);
  if (!found_or_close(d, field)) return;
  auto* box = qobject_cast<QComboBox*>(field);
  auto* edit = box != nullptr ? box->lineEdit() : qobject_cast<QLineEdit*>(field);
  field->setFocus();
  if (edit != nullptr) edit->selectAll();
  QTest::keyClicks(field, QString::fromStdString(text));
}

TEST_P(SettingsRefusedWithAHistoryCopy, CancelLeavesEveryFileAndTheStatesToUndo) {
  const RefusedField& c = GetParam();
  copy_task("alpha-fe", "h");
  open("h");
  title("before the fit");
  menu(kCommandFitting);
  ASSERT_TRUE(std::filesystem::exists(file("h.p00")));
  ASSERT_TRUE(enabled(kCommandUndo));
  ASSERT_FALSE(enabled(kCommandRedo));
  const auto kept = files();
  bool undo_while_open = false, redo_while_open = true, still_open = false;
  set_dialog_shown_callback([&](RenderedDialog& d) {
    set_dialog_shown_callback({});
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    type_into(d, kSetPar, file("h.p00"));
    type_into(d, c.id, c.text);
    QTest::mouseClick(d.control(1), Qt::LeftButton);
    still_open = d.isVisible();
    undo_while_open = enabled(kCommandUndo);
    redo_while_open = enabled(kCommandRedo);
    QTest::mouseClick(d.control(2), Qt::LeftButton);
  });
  main_window_host()->menu_action(kCommandSettings)->trigger();
  settle();
  EXPECT_EQ(errors, std::vector<std::string>{c.message});
  EXPECT_TRUE(still_open);
  EXPECT_TRUE(undo_while_open);
  EXPECT_FALSE(redo_while_open);
  EXPECT_EQ(changed_since(kept), std::vector<std::string>{});
  EXPECT_TRUE(enabled(kCommandUndo));
  EXPECT_FALSE(enabled(kCommandRedo));
  undo();
  EXPECT_TRUE(read_bytes(file("h.par")) == kept.at("h.bak"));
  EXPECT_TRUE(read_bytes(file("h.$$$")) == kept.at("h.par"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsRefusedWithAHistoryCopy,
    ::testing::Values(
        RefusedField{"ApproximationLimit", kSetApproximations, "abc",
                     "Error in the value of number of approximatíons limit!"},
        RefusedField{"TimeLimit", kSetTime, "0", "Error in the value of computing time limit!"},
        RefusedField{"Q", kSetQ, "9", "Error in the value of \"Q\" parameter!"}),
    [](const ::testing::TestParamInfo<RefusedField>& info) { return std::string(info.param.what); });

// Another program changes the task's parameter file (as a fit of the command line does: another
// background level, the same length, a later time) before a command of the window, while a
// dialog of the window is open, or while the window waits for the file that program holds.
// Title, a summary table's OK and Ctrl+Z never put the window's older model over it: Title and
// the summary table write nothing and read the task again (said once), Ctrl+Z steps to no state
// kept before the change.  The backups and the data file keep their bytes.
enum class OtherProgram { kFitBefore,
                          kChangeDuringADialog,
                          kFitHoldingTheFile };
enum class WindowCommand { kTitle,
                           kSummaryOk,
                           kCtrlZ };

// Another program beside the window on the task "m": it holds one of the task's files, and while
// the window waits for it, either writes m.par and lets the file go (as a fit of the command line
// ends), or keeps holding it while the user gives up the wait (Cancel).
class AnotherProgram : public UndoWindowQt {
 protected:
  std::vector<std::string> attention;   // the texts of the "Attention!" boxes
  int holder = -1;                      // the other program's lock on a file of m, while it holds it
  bool wait_given_up = false;           // Cancel to "... is in use by another application!"
  std::string written_during_wait = "m.par";   // the file the other program writes during a wait
  std::string theirs;                   // that file as the other program left it

  void SetUp() override {
    UndoWindowQt::SetUp();
    hooks().message_box = [this](const MessageBoxRequest& r) {
      if (r.caption == "Attention!") attention.push_back(r.text);
      if (r.text.find(" is in use by another application!") != std::string::npos && holder >= 0) {
        if (wait_given_up) return kIdCancel;
        // The other program's fit ends while the window waits: it writes the file and lets it go.
        other_program_writes();
        ::close(holder);
        holder = -1;
      }
      return r.buttons == kYesNo ? kIdYes : kIdOk;
    };
  }
  void TearDown() override {
    if (holder >= 0) ::close(holder);
    UndoWindowQt::TearDown();
  }

  // Model > Widths Correction with `value` typed in, OK.
  static void widths_correction(const std::string& value) {
    set_dialog_shown_callback([value](RenderedDialog& d) {
      set_dialog_shown_callback({});
      auto* field = qobject_cast<QLineEdit*>(d.control(resources::kWidthCorrectionField));
      if (found_or_close(d, field)) {
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(value));
        QTest::mouseClick(d.control(1), Qt::LeftButton);
      }
    });
    menu(kCommandWidthCorrection);
  }

  void hold(const std::string& name) {
    holder = ::open(file(name).c_str(), O_RDONLY);
    ASSERT_GE(holder, 0) << name;
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  }

  // The other program's version of `name`: one byte of the record at `at` changed, a later time.
  std::string rewrite(const std::string& name, const std::string& at, const std::string& bytes) const {
    std::string text = read_bytes(file(name));
    const std::size_t pos = text.find(at);
    EXPECT_NE(pos, std::string::npos) << at;
    if (pos == std::string::npos) return text;
    text.replace(pos + at.size(), bytes.size(), bytes);
    const auto time = std::filesystem::last_write_time(file(name));
    write_bytes(file(name), text);
    std::filesystem::last_write_time(file(name), time + std::chrono::seconds(2));
    return text;
  }
  // Another background level in m.par, or another count of point 3 in m.exp.
  void other_program_writes() {
    theirs = written_during_wait == "m.exp" ? rewrite("m.exp", " 3 -10.16000 0.99", "7")
                                            : rewrite("m.par", "B1R1     =", " 1.000000     ");
  }

  // The task files of m (its model, data, backup and redo files) that differ from `kept`: the
  // pictures and protocol of the evaluation that reads the task again are left out.
  std::vector<std::string> task_files_changed_since(const std::map<std::string, std::string>& kept) const {
    std::vector<std::string> names = changed_since(kept);
    std::erase_if(names, [](const std::string& name) {
      const std::string ext = std::filesystem::path(name).extension().string();
      return ext != ".par" && ext != ".exp" && ext != ".bak" && ext != ".bk1" && ext != ".$$$" && ext != ".$$1";
    });
    return names;
  }

  // The one message of the window after it met the change of `name`.
  std::vector<std::string> read_again_message(const std::string& name) const {
    return {"File " + file(name) +
            " was changed by another application!\n\nThe window has not written over it and reads the task "
            "again as it is now. Choose the command again if you still want it."};
  }
};

class ChangedByAnotherProgram : public AnotherProgram,
                                public ::testing::WithParamInterface<std::tuple<OtherProgram, WindowCommand>> {};

TEST_P(ChangedByAnotherProgram, TheWindowNeverWritesItsOlderModelOverTheChange) {
  const auto [other, command] = GetParam();
  copy_task("magnetite", "m");
  open("m");
  if (command == WindowCommand::kCtrlZ) {
    title("a state to undo");
    ASSERT_TRUE(enabled(kCommandUndo));
  }
  const auto before = files();
  std::function<void()> during_dialog;
  switch (other) {
    case OtherProgram::kFitBefore:
      other_program_writes();
      settle();
      break;
    case OtherProgram::kChangeDuringADialog: during_dialog = [this] { other_program_writes(); }; break;
    case OtherProgram::kFitHoldingTheFile: hold("m.par"); break;
  }
  switch (command) {
    case WindowCommand::kTitle: title("the window's title", during_dialog); break;
    case WindowCommand::kSummaryOk:
      summary_edit(kCommandSextetSummary, 8, "0.2875", kIdOk, kIdOk, during_dialog);
      break;
    case WindowCommand::kCtrlZ:
      if (during_dialog) {   // a dialog of the window open while the other program writes: Cancel
        set_dialog_shown_callback([during_dialog](RenderedDialog& d) {
          set_dialog_shown_callback({});
          during_dialog();
          QTest::mouseClick(d.control(kIdCancel), Qt::LeftButton);
        });
        key(Qt::Key_T, Qt::ControlModifier);
      }
      undo();
      break;
  }
  settle();
  run_to_end();
  ASSERT_FALSE(theirs.empty());
  EXPECT_TRUE(read_bytes(file("m.par")) == theirs);
  for (const char* name : {"m.exp", "m.bak", "m.bk1", "m.$$$"})
    EXPECT_EQ(files().contains(name) ? read_bytes(file(name)) : "", before.contains(name) ? before.at(name) : "")
        << name;
  const bool reads_again = command != WindowCommand::kCtrlZ || other == OtherProgram::kFitHoldingTheFile;
  if (reads_again) {
    EXPECT_EQ(attention, read_again_message("m.par"));
    EXPECT_FLOAT_EQ(level_in_window(1), 1.0f);
  } else {
    EXPECT_EQ(attention, std::vector<std::string>{});
  }
  EXPECT_FALSE(enabled(kCommandUndo));
  EXPECT_FALSE(enabled(kCommandRedo));
}

INSTANTIATE_TEST_SUITE_P(Table, ChangedByAnotherProgram,
                         ::testing::Combine(::testing::Values(OtherProgram::kFitBefore,
                                                              OtherProgram::kChangeDuringADialog,
                                                              OtherProgram::kFitHoldingTheFile),
                                            ::testing::Values(WindowCommand::kTitle, WindowCommand::kSummaryOk,
                                                              WindowCommand::kCtrlZ)));

// A change of the model (Title, Widths Correction) while another program holds m.par, m.bak or
// m.bk1, and the user gives up the wait for it: no task file changes and no backup turns over, so
// Undo, once the file is free again, still brings back the state m.bak keeps.
enum class ModelChange { kTitle,
                         kWidthsCorrection };

class HeldFileGivenUp : public AnotherProgram,
                        public ::testing::WithParamInterface<std::tuple<const char*, ModelChange>> {};

TEST_P(HeldFileGivenUp, WritesNoFileAndTurnsNoBackup) {
  const auto [held, command] = GetParam();
  copy_task("magnetite", "m");
  open("m");
  title("first");
  title("second");   // m.bak: the model titled "first"; m.bk1: the example's
  main_window_host()->menu_action(kCommandShowComponents)->trigger();   // a current component
  settle();
  zero();
  const auto before = files();
  ASSERT_TRUE(before.contains("m.bk1"));
  hold(held);
  wait_given_up = true;
  if (command == ModelChange::kTitle) {
    title("third");
  } else {
    widths_correction("0.05");
  }
  settle();
  run_to_end();
  EXPECT_EQ(task_files_changed_since(before), std::vector<std::string>{});
  EXPECT_EQ(attention, std::vector<std::string>{});
  ::close(holder);
  holder = -1;
  undo();
  EXPECT_TRUE(read_bytes(file("m.par")) == before.at("m.bak"));
}

INSTANTIATE_TEST_SUITE_P(Table, HeldFileGivenUp,
                         ::testing::Combine(::testing::Values("m.par", "m.bak", "m.bk1"),
                                            ::testing::Values(ModelChange::kTitle, ModelChange::kWidthsCorrection)),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param);
                           name = name.substr(2);
                           return name + (std::get<1>(info.param) == ModelChange::kTitle ? "Title" : "WidthsCorrection");
                         });

// A change of the model in a series while another program holds member 2's backup, and the user
// gives up the wait: member 1's files are not written either, so the members keep one model.
TEST_F(AnotherProgram, AWaitGivenUpAtMemberTwoLeavesMemberOneAsItWas) {
  load_two_spectra();
  main_window_host()->menu_action(kCommandShowComponents)->trigger();   // a current component
  settle();
  zero();
  widths_correction("0.01");   // s1.bak and s2.bak
  settle();
  run_to_end();
  const auto before = files();
  ASSERT_TRUE(before.contains("s1.bak") && before.contains("s2.bak"));
  holder = ::open(file("s2.bak").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  wait_given_up = true;
  widths_correction("0.05");
  settle();
  run_to_end();
  EXPECT_EQ(task_files_changed_since(before), std::vector<std::string>{});
}

// Ctrl+Z while another program holds m.$$$, Ctrl+Y while it holds m.bak; that program saves m.par
// during the wait and lets go.  The step moves no file: m.par stays as that program saved it, the
// backups, the redo files and the data file keep their bytes, and the window says so once and
// shows that program's model.  The same for Ctrl+Z while that program holds m.par and rewrites the
// data file, whose title record the step would have changed.
struct StepWhileHeld {
  const char* name;
  const char* held;
  bool undo;
  const char* written;
};

class StepAfterAWait : public AnotherProgram, public ::testing::WithParamInterface<StepWhileHeld> {};

TEST_P(StepAfterAWait, KeepsTheSaveMadeDuringTheWait) {
  copy_task("magnetite", "m");
  open("m");
  title("first");
  title("second");
  undo();   // m.par "first", m.bak the example's, m.$$$ "second"
  const auto before = files();
  ASSERT_TRUE(before.contains("m.$$$") && before.contains("m.bak"));
  const StepWhileHeld& p = GetParam();
  written_during_wait = p.written;
  hold(p.held);
  if (p.undo)
    undo();
  else
    redo();
  settle();
  run_to_end();
  ASSERT_FALSE(theirs.empty());
  EXPECT_TRUE(read_bytes(file(p.written)) == theirs);
  std::vector<std::string> changed = task_files_changed_since(before);
  std::erase(changed, p.written);
  EXPECT_EQ(changed, std::vector<std::string>{});
  EXPECT_EQ(attention, read_again_message(p.written));
  if (written_during_wait == "m.par") {
    EXPECT_FLOAT_EQ(level_in_window(1), 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StepAfterAWait,
                         ::testing::Values(StepWhileHeld{"CtrlZ", "m.$$$", true, "m.par"},
                                           StepWhileHeld{"CtrlY", "m.bak", false, "m.par"},
                                           StepWhileHeld{"CtrlZDataFileChanged", "m.par", true, "m.exp"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program rewrites a point of the data file before Title, or while its dialog is open:
// Title writes neither the parameter file nor the data file and turns no backup, so the command
// is never half done; the window says so once, naming the data file.
class TitleAfterADataFileChange : public AnotherProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(TitleAfterADataFileChange, WritesNoFile) {
  const bool during_dialog = GetParam();
  copy_task("magnetite", "m");
  open("m");
  title("first");
  title("second");
  const auto before = files();
  ASSERT_TRUE(before.contains("m.bk1"));
  std::string exp_theirs;
  const auto change = [this, &exp_theirs] { exp_theirs = rewrite("m.exp", " 3 -10.16000 0.99", "7"); };
  if (!during_dialog) {
    change();
    settle();
  }
  title("third", during_dialog ? std::function<void()>(change) : std::function<void()>());
  settle();
  run_to_end();
  EXPECT_TRUE(read_bytes(file("m.exp")) == exp_theirs);
  std::vector<std::string> changed = task_files_changed_since(before);
  std::erase(changed, "m.exp");
  EXPECT_EQ(changed, std::vector<std::string>{});
  EXPECT_EQ(attention, read_again_message("m.exp"));
}

INSTANTIATE_TEST_SUITE_P(Table, TitleAfterADataFileChange, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "DuringTheDialog" : "Before"); });

// Settings on a task with a state to redo, its cleaning answered Yes: the backups go and nothing
// is left to undo, but the redo file stays, and with it Redo while the dialog is cancelled and the
// task goes on; OK opens a task, which has nothing to redo.
TEST_F(UndoWindowQt, CleaningBeforeSettingsKeepsRedoUntilATaskIsOpened) {
  for (const int button : {2, 1}) {
    SCOPED_TRACE(button == 2 ? "Cancel" : "OK");
    for (const auto& [name, bytes] : files()) std::filesystem::remove(file(name));
    copy_task("alpha-fe", "t");
    open("t");
    title("Another title");
    const std::string titled = read_bytes(file("t.par"));
    undo();
    ASSERT_TRUE(enabled(kCommandRedo));
    clean_answer = kIdYes;
    set_dialog_shown_callback([button](RenderedDialog& d) {
      set_dialog_shown_callback({});
      QTest::mouseClick(d.control(button), Qt::LeftButton);
    });
    menu(kCommandSettings);
    clean_answer = kIdNo;
    EXPECT_FALSE(std::filesystem::exists(file("t.bak")));
    EXPECT_TRUE(std::filesystem::exists(file("t.$$$")));
    EXPECT_FALSE(enabled(kCommandUndo));
    EXPECT_EQ(enabled(kCommandRedo), button == 2);
    if (button == 2) {
      redo();
      EXPECT_EQ(read_bytes(file("t.par")), titled);
      EXPECT_EQ(std::string(fit_control.fit_title.trimmed()), "Another title");
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
  }
}

// Another program fits the task while the window shows it: the command line, with the line width
// fixed at 0.40 where the window shows 0.32.  Save RTF, Print and Save results never show the
// window's older model: chosen first, the command reads the task again and says so, once, and
// writes nothing; chosen again, its report holds the other program's line width.
struct Report {
  const char* what;
  int command;
  const char* output;  // the file the report goes to
  const char* row;     // the start of the sextet's row in it
  const char* width;   // how the row gives a line width of 0.40
};

void PrintTo(const Report& r, std::ostream* os) { *os << r.what; }

class ReportAfterAnOutsideFit : public UndoWindowQt, public ::testing::WithParamInterface<Report> {
 protected:
  std::vector<std::string> attention;  // the texts of the "Attention!" boxes

  void SetUp() override {
    UndoWindowQt::SetUp();
    hooks().message_box = [this](const MessageBoxRequest& r) {
      if (r.caption == "Attention!") attention.push_back(r.text);
      return r.buttons == kYesNo ? kIdYes : kIdOk;
    };
    hooks().file_dialog = [this](const FileDialogRequest&) {
      FileDialogResult result;
      result.chosen = true;
      result.paths = {file(GetParam().output)};
      return result;
    };
    set_print_dialog_stand_in([this](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(file(GetParam().output)));
      return true;
    });
  }
  void TearDown() override {
    set_print_dialog_stand_in(nullptr);
    UndoWindowQt::TearDown();
  }

  // The command line fits the task in a process of its own, as another program does.
  static int fit_outside(const std::string& par) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
      if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
        ::_exit(3);
      setenv("PELMAR_THREADS", "1", 1);  // the threads of the window's passes are not in the child
      std::vector<std::string> args{par};
      std::vector<char*> argv = testing_support::argv_of(args);
      ::_exit(cli::fit_command(static_cast<int>(argv.size()), argv.data()));
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The command of the case chosen from the menu (the print selection that Print shows: OK).
  static void choose() {
    set_dialog_shown_callback([](RenderedDialog& d) { QTest::keyClick(&d, Qt::Key_Return); });
    menu(GetParam().command);
  }
  // The sextet's row of the report, without the blanks at its end (the printout read through
  // pdftotext).
  std::string sextet_row() const {
    const std::string output = file(GetParam().output);
    std::string text = read_bytes(output);
    if (GetParam().command == kCommandPrint) {
      const std::string page = file("printout.txt");
      if (std::system(("pdftotext -layout '" + output + "' '" + page + "'").c_str()) != 0) return "(no text)";
      text = read_bytes(page);
    }
    const std::size_t at = text.find(GetParam().row);
    if (at == std::string::npos) return "(no row)";
    const std::string row = text.substr(at, text.find_first_of("\r\n", at) - at);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
};

TEST_P(ReportAfterAnOutsideFit, ShowsTheModelOnDiskAfterSayingSoOnce) {
  copy_task("alpha-fe", "w");
  open("w");
  std::string par = read_bytes(file("w.par"));
  const std::string width = "S01S01I  =0.3200000     + 1.000000";
  const std::size_t at = par.find(width);
  ASSERT_NE(at, std::string::npos);
  par.replace(at, width.size(), "S01S01I  =0.4000000     + 0.000000");
  write_bytes(file("w.par"), par);
  ASSERT_EQ(fit_outside(file("w.par")), cli::kFitDone);
  settle();
  choose();
  EXPECT_FALSE(std::filesystem::exists(file(GetParam().output)));
  EXPECT_EQ(attention, std::vector<std::string>{"File " + file("w.par") +
                                                " was changed by another application!\n\nThe window has not "
                                                "written over it and reads the task again as it is now. "
                                                "Choose the command again if you still want it."});
  choose();
  const std::string row = sextet_row();
  EXPECT_TRUE(row.ends_with(GetParam().width)) << row;
  EXPECT_EQ(attention.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportAfterAnOutsideFit,
    ::testing::Values(Report{"SaveRtf", kCommandSaveRtf, "w.rtf", "\\par S1:", "\\tab      0.400"},
                      Report{"Print", kCommandPrint, "w.pdf", "S 1:", " 0.4000"},
                      Report{"SaveResults", kCommandSaveResults, "w.txt", "S01S01I ", "=0.4000000     + 0.000000     ,"}),
    [](const ::testing::TestParamInfo<Report>& info) { return std::string(info.param.what); });

// Save results named onto the task's own parameter file while another program saves that file
// during the file dialog: the window writes nothing over it, says so once and reads it again.
TEST_F(UndoWindowQt, SaveResultsOntoTheParameterFileKeepsAChangeMadeDuringItsDialog) {
  copy_task("alpha-fe", "w");
  open("w");
  std::vector<std::string> attention;
  hooks().message_box = [&attention](const MessageBoxRequest& r) {
    if (r.caption == "Attention!") attention.push_back(r.text);
    return r.buttons == kYesNo ? kIdYes : kIdOk;
  };
  std::string outside = read_bytes(file("w.par"));
  const std::string width = "S01S01I  =0.3200000     + 1.000000";
  ASSERT_NE(outside.find(width), std::string::npos);
  outside.replace(outside.find(width), width.size(), "S01S01I  =0.4000000     + 0.000000");
  hooks().file_dialog = [this, &outside](const FileDialogRequest&) {
    const auto time = std::filesystem::last_write_time(file("w.par"));
    write_bytes(file("w.par"), outside);
    std::filesystem::last_write_time(file("w.par"), time + std::chrono::seconds(2));
    FileDialogResult result;
    result.chosen = true;
    result.paths = {file("w.par")};
    return result;
  };
  menu(kCommandSaveResults);
  EXPECT_EQ(read_bytes(file("w.par")), outside);
  EXPECT_EQ(attention.size(), 1u);
}

// Edit of member 2 of a series: the editor saves another background level into that member's
// parameter file and ends.  The window shows the edit, and a Title after it keeps it.
TEST_F(UndoWindowQt, AnEditOfTheSecondMemberIsShownAndKeptByTitle) {
  load_two_spectra();
  ASSERT_EQ(fit_control.spectrum_count, 2);
  QTest::keyClick(main_window_host()->client(), Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier);
  settle();
  ASSERT_EQ(shell_state.current_spectrum, 2);
  std::vector<std::string> edited;
  int exit_code = platform::kStillActive;
  hooks().start_process = [&edited](const std::string&, const std::vector<std::string>& args) {
    edited.push_back(args.back());
    return 7;
  };
  hooks().process_exit_code = [&exit_code](int, int& code) {
    code = exit_code;
    return true;
  };
  QTest::mouseClick(main_window_host()->button(kCommandEdit), Qt::LeftButton);
  settle();
  ASSERT_EQ(edited, std::vector<std::string>{file("s2.par")});
  std::string par = read_bytes(file("s2.par"));
  const std::string level = "B1R1     = 1.000000     ";
  ASSERT_NE(par.find(level), std::string::npos);
  par.replace(par.find(level), level.size(), "B1R1     = 1.250000     ");
  const auto time = std::filesystem::last_write_time(file("s2.par"));
  write_bytes(file("s2.par"), par);
  std::filesystem::last_write_time(file("s2.par"), time + std::chrono::seconds(2));
  exit_code = 0;
  settle();
  run_to_end();
  EXPECT_FLOAT_EQ(level_in_window(2), 1.25f);
  title("after the edit");
  const std::string kept = read_bytes(file("s2.par"));
  EXPECT_NE(kept.find("B1R1     = 1.250000     "), std::string::npos) << kept;
  EXPECT_NE(kept.find("after the edit"), std::string::npos);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A command that would change the task's model or files while the window's fit iterates (Ctrl+Z,
// the Edit button, a summary table edited and closed with OK, Settings with the cleaning answered
// Yes, Title by Ctrl+T, Compute > Fitting, which would start the run again) is refused with the message Add, Subtract and Files give: no question, no dialog, no editor,
// and no file of the folder changes.  The run goes on to its end, the backup and the history copy
// of its start model are still there, and Undo and Redo each step onto a state that differs from
// the one shown.
enum class DuringFit { kCtrlZ,
                       kEdit,
                       kSummaryOk,
                       kSettingsCleanYes,
                       kTitle,
                       kFittingMenu };

class CommandsDuringAFit : public UndoWindowQt, public ::testing::WithParamInterface<DuringFit> {};

TEST_P(CommandsDuringAFit, AreRefusedAndTheRunKeepsItsStartModel) {
  copy_task("alpha-fe", "a");
  open("a");
  std::vector<std::string> boxes, dialogs, programs;
  hooks().message_box = [&boxes](const MessageBoxRequest& r) {
    boxes.push_back(r.caption + ": " + r.text);
    return r.buttons == kYesNo ? kIdYes : kIdOk;   // Yes to "clean after the last task?"
  };
  hooks().start_process = [&programs](const std::string& program, const std::vector<std::string>&) {
    programs.push_back(program);
    return 0;
  };
  ASSERT_NO_FATAL_FAILURE(start_fitting());
  const auto kept = files();
  ASSERT_TRUE(kept.contains("a.bak"));
  ASSERT_TRUE(kept.contains("a.p00"));
  set_dialog_shown_callback([&dialogs](RenderedDialog& d) {
    dialogs.push_back(d.windowTitle().toStdString());
    if (d.control(kSummaryMode) != nullptr) {   // a summary table: a width typed in, then OK
      QTest::mouseClick(d.control(kSummaryMode), Qt::LeftButton);
      if (auto* cell = qobject_cast<QLineEdit*>(d.control(std::abs(summary_table.cell(8, 1))))) {
        cell->selectAll();
        QTest::keyClicks(cell, "0.2875");
      }
      QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
    } else {
      QTest::mouseClick(d.control(kIdCancel), Qt::LeftButton);
    }
  });
  std::string what;
  switch (GetParam()) {
    case DuringFit::kCtrlZ:
      what = "Undo";
      QTest::keyClick(main_window_host()->client(), Qt::Key_Z, Qt::ControlModifier);
      break;
    case DuringFit::kEdit:
      what = "Edit";
      QTest::mouseClick(main_window_host()->button(kCommandEdit), Qt::LeftButton);
      break;
    case DuringFit::kSummaryOk:
      what = "Summary of sextets";
      ASSERT_TRUE(enabled(kCommandSextetSummary));
      main_window_host()->menu_action(kCommandSextetSummary)->trigger();
      break;
    case DuringFit::kSettingsCleanYes:
      what = "Settings";
      main_window_host()->menu_action(kCommandSettings)->trigger();
      break;
    case DuringFit::kTitle:
      what = "Title";
      QTest::keyClick(main_window_host()->client(), Qt::Key_T, Qt::ControlModifier);
      break;
    case DuringFit::kFittingMenu:
      what = "Fitting";
      main_window_host()->menu_action(kCommandFitting)->trigger();
      break;
  }
  QCoreApplication::processEvents();
  set_dialog_shown_callback({});
  EXPECT_EQ(boxes, std::vector<std::string>{"Attention!: A fit is running: " + what +
                                            " is not started.\n\nStop the fit with STOP, or let it end, and "
                                            "choose the command again."});
  EXPECT_EQ(dialogs, std::vector<std::string>{});
  EXPECT_EQ(programs, std::vector<std::string>{});
  EXPECT_EQ(changed_since(kept), std::vector<std::string>{});
  ASSERT_EQ(run_state.fit_run_state, 2);

  run_to_end();
  EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << fit_control.stop_code;
  for (const char* name : {"a.bak", "a.p00"}) EXPECT_TRUE(read_bytes(file(name)) == kept.at(name)) << name;
  const std::string fitted = read_bytes(file("a.par"));
  ASSERT_NE(fitted, kept.at("a.bak"));
  ASSERT_TRUE(enabled(kCommandUndo));
  undo();
  EXPECT_TRUE(read_bytes(file("a.par")) == kept.at("a.bak"));
  EXPECT_FALSE(enabled(kCommandUndo));
  ASSERT_TRUE(enabled(kCommandRedo));
  redo();
  EXPECT_TRUE(read_bytes(file("a.par")) == fitted);
  EXPECT_FALSE(enabled(kCommandRedo));
}

INSTANTIATE_TEST_SUITE_P(Table, CommandsDuringAFit,
                         ::testing::Values(DuringFit::kCtrlZ, DuringFit::kEdit, DuringFit::kSummaryOk,
                                           DuringFit::kSettingsCleanYes, DuringFit::kTitle,
                                           DuringFit::kFittingMenu));

// Stepping to another member of a series while its fit iterates is refused as well: the run goes
// on with the member shown, to its end, and writes every member's fitted model.
TEST_F(UndoWindowQt, StepsThroughTheSeriesAreRefusedDuringAFit) {
  load_two_spectra();
  ASSERT_EQ(fit_control.spectrum_count, 2);
  const auto start = files();
  std::vector<std::string> boxes;
  hooks().message_box = [&boxes](const MessageBoxRequest& r) {
    boxes.push_back(r.text.substr(0, r.text.find('\n')));
    return kIdOk;
  };
  ASSERT_NO_FATAL_FAILURE(start_fitting());
  QTest::keyClick(main_window_host()->client(), Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier);
  QTest::keyClick(main_window_host()->client(), Qt::Key_PageUp, Qt::ControlModifier | Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(boxes, (std::vector<std::string>{"A fit is running: Next spectrum is not started.",
                                             "A fit is running: Previous spectrum is not started."}));
  EXPECT_EQ(shell_state.current_spectrum, 1);
  ASSERT_EQ(run_state.fit_run_state, 2);
  run_to_end();
  EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << fit_control.stop_code;
  for (const char* name : {"s1.par", "s2.par"}) EXPECT_NE(read_bytes(file(name)), start.at(name)) << name;
}

// A series list whose members the start of a run refuses: the window goes on with the task it
// showed, and Undo and Redo show the states kept for it.
TEST_F(UndoWindowQt, ARefusedSeriesKeepsTheStatesToUndo) {
  copy_task("alpha-fe", "s1");
  copy_task("alpha-fe", "s2");
  write_bytes(file("s2.par"), read_bytes(std::string(PELMAR_EXAMPLES) + "/fe3-80k.par"));  // another model
  open("s1");
  title("before the fit");
  menu(kCommandFitting);
  undo();
  ASSERT_TRUE(enabled(kCommandUndo));
  ASSERT_TRUE(enabled(kCommandRedo));
  write_series_list({"s1", "s2"});
  const auto kept = files();
  load_series();
  ASSERT_EQ(errors.size(), 1u);
  ASSERT_EQ(fit_control.spectrum_count, 1);
  EXPECT_TRUE(enabled(kCommandUndo));
  EXPECT_TRUE(enabled(kCommandRedo));
  EXPECT_EQ(changed_since(kept), std::vector<std::string>{});
  redo();
  EXPECT_TRUE(read_bytes(file("s1.par")) == kept.at("s1.$$$"));
}

// Settings with a data file that cannot be read as the data of the task beside it (y.exp and y.par
// are there; Tab fills in y.par), or with no parameter file beside it: refused with its message,
// the window goes on with the task it showed, its caption, its points and its buttons.  Title and Dropped down points then write that task's files
// as they write them after it was opened, and no file of the task refused changes.
TEST_F(UndoWindowQt, ASettingsRefusedByTheDataReadKeepsTheTaskShown) {
  const struct {
    const char* what;
    const char* data;   // the data file typed
    const char* bytes;  // its contents, none: not there
    const char* message;
  } cases[] = {
      {"a text file", "y.lst", "x1.exp\r\nx1.par\r\n", "Wrong file format.\n\nComputation will be terminated!"},
      {"a missing file", "y.dat", nullptr, "File of experimental data not found!"},
      {"a file of another format", "y.wis", "<?xml version=\"1.0\"?>\r\n<spectrum/>\r\n",
       "Wrong file format.\n\nComputation will be terminated!"},
      {"a text file with no parameter file beside it", "z.lst", "x1.exp\r\n",
       "Wrong file format.\n\nComputation will be terminated!"},
  };
  // Which of the buttons below the graph can be pressed.
  const auto buttons = [] {
    std::vector<bool> enabled;
    for (int id : {kCommandZero, kCommandEdit, kCommandFittingButton, kCommandLogfile, kCommandStop,
                   kCommandDistribution})
      enabled.push_back(main_window_host()->button(id)->isEnabled());
    return enabled;
  };
  // The tasks x1 and y, x1 opened.
  const auto open_x1 = [this] {
    for (const auto& [name, bytes] : files()) std::filesystem::remove(file(name));
    copy_task("alpha-fe", "x1");
    copy_task("magnetite", "y");
    open("x1");
  };
  const auto title_and_dropped_points = [] {
    title("hello");
    menu(kCommandDroppedPoints);
  };
  open_x1();
  title_and_dropped_points();
  const auto written = files();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open_x1();
    if (c.bytes != nullptr) write_bytes(file(c.data), c.bytes);
    const QString caption = main_window_host()->windowTitle();
    const auto kept = files();
    const auto buttons_before = buttons();
    errors.clear();
    std::string par_after_tab;
    set_dialog_shown_callback([&](RenderedDialog& d) {
      set_dialog_shown_callback({});
      d.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
      type_into(d, kSetData, file(c.data));
      QWidget* data = d.control(kSetData);
      data->setFocus();
      QTest::keyClick(data, Qt::Key_Tab);
      QCoreApplication::processEvents();
      par_after_tab = qobject_cast<QComboBox*>(d.control(kSetPar))->currentText().toStdString();
      QTest::mouseClick(d.control(1), Qt::LeftButton);
      if (d.isVisible()) QTest::mouseClick(d.control(2), Qt::LeftButton);
    });
    main_window_host()->menu_action(kCommandSettings)->trigger();
    settle();
    EXPECT_EQ(par_after_tab, file(std::string(c.data).substr(0, 2) + "par"));
    EXPECT_EQ(errors, std::vector<std::string>{c.message});
    EXPECT_EQ(main_window_host()->windowTitle(), caption);
    EXPECT_EQ(buttons(), buttons_before);
    EXPECT_EQ(series_files.data_files(1).str(), file("x1.exp"));
    EXPECT_EQ(changed_since(kept), std::vector<std::string>{});
    title_and_dropped_points();
    for (const char* name : {"y.exp", "y.par"}) EXPECT_TRUE(read_bytes(file(name)) == kept.at(name)) << name;
    for (const char* name : {"x1.exp", "x1.par"}) EXPECT_TRUE(read_bytes(file(name)) == written.at(name)) << name;
  }
}

// A series of two members: a change on member 2 is not undone from member 1, nor after stepping
// back to member 2; no model goes.
TEST_F(UndoWindowQt, UndoBelongsToTheMemberItWasKeptFor) {
  copy_task("fe3-295k", "fe3-295k");
  copy_task("fe3-80k", "fe3-80k");
  write_series_list({"fe3-295k", "fe3-80k"});
  load_series();
  ASSERT_EQ(fit_control.spectrum_count, 2);
  key(Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier);
  title("member two");
  ASSERT_TRUE(enabled(kCommandUndo));
  key(Qt::Key_PageUp, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(enabled(kCommandUndo));
  const auto kept = files();
  undo();
  EXPECT_EQ(changed_since(kept), std::vector<std::string>{});
  key(Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier);  // its evaluation writes the results
  EXPECT_FALSE(enabled(kCommandUndo));
  const auto stepped = files();
  undo();
  EXPECT_EQ(changed_since(stepped), std::vector<std::string>{});
  exit_program(kIdNo);
  for (const char* name : {"fe3-295k.par", "fe3-295k.exp", "fe3-80k.par", "fe3-80k.exp"})
    EXPECT_TRUE(read_bytes(file(name)) == kept.at(name)) << name;
  expect_no_redo_files();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Title (Ctrl+T) in a series proposes the title of the member shown: member 1 right after the
// series was loaded (its members read after it), member 2 after a step to it; Enter keeps it there,
// and no file of the other member changes.
TEST_F(UndoWindowQt, TitleInASeriesProposesAndKeepsTheShownMembersTitle) {
  load_two_spectra();
  ASSERT_EQ(fit_control.spectrum_count, 2);
  const struct {
    const char* task;
    const char* other;
    const char* title;
  } members[] = {{"s1", "s2", "Fe3+ oxide-hydroxide, 295 K, 57Fe (synthetic series 1/2)"},
                 {"s2", "s1", "Fe3+ oxide-hydroxide, 80 K, 57Fe (synthetic series 2/2)"}};
  for (const auto& m : members) {
    SCOPED_TRACE(m.task);
    if (std::string(m.task) == "s2") key(Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier);
    const auto kept = files();
    std::string proposed;
    set_dialog_shown_callback([&proposed](RenderedDialog& d) {
      set_dialog_shown_callback({});
      auto* field = qobject_cast<QLineEdit*>(d.control(resources::kTitleField));
      if (!found_or_close(d, field)) return;
      proposed = field->text().toStdString();
      QTest::keyClick(field, Qt::Key_Return);
    });
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(proposed, m.title);
    const std::string task = m.task, other = m.other;
    EXPECT_TRUE(read_bytes(file(task + ".exp")) == kept.at(task + ".exp"));
    const std::string par = read_bytes(file(task + ".par"));
    const std::size_t second = par.find("\r\n") + 2;
    std::string record = par.substr(second, par.find("\r\n", second) - second);
    record.erase(record.find_last_not_of(' ') + 1);
    EXPECT_EQ(record, m.title);
    for (const std::string& name : {other + ".par", other + ".exp"})
      EXPECT_TRUE(read_bytes(file(name)) == kept.at(name)) << name;
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A series loaded from a list keeps every member's start model in its first history copy when it is
// fitted, in a fresh session as after a single task was opened.
class SeriesHistoryCopies : public UndoWindowQt, public ::testing::WithParamInterface<bool> {};

TEST_P(SeriesHistoryCopies, EveryMemberKeepsItsStartModel) {
  copy_task("alpha-fe", "s1");
  copy_task("alpha-fe", "s2");
  if (GetParam()) {
    copy_task("alpha-fe", "x");
    open("x");
  }
  write_series_list({"s1", "s2"});
  load_series();
  ASSERT_EQ(fit_control.spectrum_count, 2);
  const auto started = files();
  menu(kCommandFitting);
  for (const std::string task : {"s1", "s2"}) {
    ASSERT_TRUE(std::filesystem::exists(file(task + ".p00"))) << task;
    EXPECT_TRUE(read_bytes(file(task + ".p00")) == started.at(task + ".par")) << task;
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, SeriesHistoryCopies, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AfterASingleTask" : "FreshSession");
                         });

// A fit sequence stopped twice (in this session, or in an earlier one whose files Settings opens)
// holds the start models of its two runs in ".p00" and ".p01"; its next Fitting keeps both and
// makes ".p02" of its own start.  No copy is offered for deletion: the sequence is not new.
class StoppedSequence : public UndoWindowQt, public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedSequence, TheNextRunKeepsTheCopiesOfTheEarlierRuns) {
  copy_task("alpha-fe", "s");
  if (GetParam()) {
    std::string par = read_bytes(file("s.par"));
    par.insert(20, "  2  4");   // record 1: two runs of the sequence, four approximations
    write_bytes(file("s.par"), par);
    write_bytes(file("s.p00"), "start of run 1\r\n");
    write_bytes(file("s.p01"), "start of run 2\r\n");
    open("s");
  } else {
    open("s");
    fit_and_stop();
    fit_and_stop();
  }
  ASSERT_TRUE(std::filesystem::exists(file("s.p00")) && std::filesystem::exists(file("s.p01")));
  const std::string p00 = read_bytes(file("s.p00")), p01 = read_bytes(file("s.p01"));
  const std::string start = read_bytes(file("s.par"));
  EXPECT_NE(p00, p01);
  menu(kCommandFitting);
  EXPECT_TRUE(read_bytes(file("s.p00")) == p00);
  EXPECT_TRUE(read_bytes(file("s.p01")) == p01);
  ASSERT_TRUE(std::filesystem::exists(file("s.p02")));
  EXPECT_TRUE(read_bytes(file("s.p02")) == start);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, StoppedSequence, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SettingsOnAStoppedSequenceOfTwoRuns" : "FittingAfterStop");
                         });

// A second model of a spectrum: Settings with the data file of task x and the parameter file y.par
// beside it, and Fitting.  The run's backups, history copy, protocol and results are y's; every
// file of task x (its model, backups, history copy, protocol and results) stays as it was.
TEST_F(UndoWindowQt, ASecondModelOfASpectrumLeavesTheFilesOfItsTaskAsTheyWere) {
  copy_task("alpha-fe", "x");
  open("x");
  menu(kCommandFitting);
  write_bytes(file("y.par"), read_bytes(std::string(PELMAR_EXAMPLES) + "/alpha-fe.par"));
  const std::string y_start = read_bytes(file("y.par"));
  const auto before = files();
  for (const char* ext : {".bak", ".p00", ".pr", ".gr"}) ASSERT_TRUE(before.contains(std::string("x") + ext)) << ext;
  settings_with({{kSetData, file("x.exp")}, {kSetPar, file("y.par")}});
  settle();
  menu(kCommandFitting);
  // The names of task x's files that differ from before, or are new.
  std::vector<std::string> changed;
  for (const std::string& name : changed_since(before))
    if (name.starts_with("x.")) changed.push_back(name);
  EXPECT_EQ(changed, std::vector<std::string>{});
  EXPECT_TRUE(read_bytes(file("y.p00")) == y_start);
  EXPECT_TRUE(std::filesystem::exists(file("y.pr")));
  EXPECT_EQ(main_window_host()->windowTitle().toStdString(), "Task: y");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A series list whose members lie in folders of their own: one file name in two folders, or
// member 2 named as another task beside member 1.  Fitting keeps each member's start model beside
// it: Ctrl+Z brings each member's own model back into its parameter file, with its data file as it
// was, Redo each member's fitted model; Exit with cleaning removes the working files of every
// member, and the other task's files stay as they were.
struct FolderSeries {
  const char* what;
  std::vector<std::pair<std::string, std::string>> members;  // task ("folder/name") and example
  std::vector<std::string> other_task;                       // files of another task
  friend void PrintTo(const FolderSeries& c, std::ostream* os) { *os << c.what; }
};

class SeriesInFolders : public UndoWindowQt, public ::testing::WithParamInterface<FolderSeries> {};

TEST_P(SeriesInFolders, CtrlZAndRedoStepEachMemberThroughItsOwnModels) {
  const FolderSeries& c = GetParam();
  std::vector<std::string> tasks;
  for (const auto& [task, example] : c.members) {
    std::filesystem::create_directories(std::filesystem::path(file(task)).parent_path());
    copy_task(example, task);
    tasks.push_back(task);
  }
  for (const std::string& name : c.other_task) write_bytes(file(name), "kept: " + name + "\r\n");
  write_series_list(tasks);
  std::map<std::string, std::string> start;
  for (const std::string& t : tasks)
    for (const char* ext : {".par", ".exp"}) start[t + ext] = read_bytes(file(t + ext));
  for (const std::string& name : c.other_task) start[name] = read_bytes(file(name));
  load_series();
  ASSERT_EQ(fit_control.spectrum_count, 2);
  menu(kCommandFitting);
  std::map<std::string, std::string> fitted;
  for (const std::string& t : tasks) {
    fitted[t] = read_bytes(file(t + ".par"));
    ASSERT_NE(fitted[t], start[t + ".par"]) << t;
  }
  undo();
  for (const std::string& t : tasks) {
    EXPECT_TRUE(read_bytes(file(t + ".par")) == start[t + ".par"]) << t;
    EXPECT_TRUE(read_bytes(file(t + ".exp")) == start[t + ".exp"]) << t;
  }
  redo();
  for (const std::string& t : tasks) EXPECT_TRUE(read_bytes(file(t + ".par")) == fitted[t]) << t;
  exit_program(kIdYes);
  for (const std::string& t : tasks) EXPECT_TRUE(read_bytes(file(t + ".exp")) == start[t + ".exp"]) << t;
  // The cleaning after the task is that of every member, whichever is shown.
  for (const std::string& t : tasks)
    for (const char* ext : {".bak", ".bk1", ".$$$", ".m", ".pr1", ".p00"})
      EXPECT_FALSE(std::filesystem::exists(file(t + ext))) << t + ext;
  for (const std::string& name : c.other_task)
    EXPECT_TRUE(std::filesystem::exists(file(name)) && read_bytes(file(name)) == start[name]) << name;
  EXPECT_EQ(errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeriesInFolders,
    ::testing::Values(FolderSeries{"OneNameInTwoFolders", {{"295K/sample", "fe3-295k"}, {"80K/sample", "fe3-80k"}}, {}},
                      FolderSeries{"NamedAsAnotherTask",
                                   {{"x/c", "fe3-295k"}, {"y/a", "fe3-80k"}},
                                   {"x/a.exp", "x/a.par", "x/a.bak", "x/a.p00", "x/a.pr"}}),
    [](const ::testing::TestParamInfo<FolderSeries>& info) { return std::string(info.param.what); });

// A series whose member 2 cannot have its backup written (a folder stands in its place): Fitting
// is refused before any file of member 1 changes, with the writer's words for member 2's file.
TEST_F(UndoWindowQt, ASeriesFittingRefusedAtMemberTwoLeavesMemberOneAsItWas) {
  for (const auto& [task, example] : {std::pair{"x/a", "fe3-295k"}, std::pair{"y/b", "fe3-80k"}}) {
    std::filesystem::create_directories(std::filesystem::path(file(task)).parent_path());
    copy_task(example, task);
  }
  for (const char* ext : {".bak", ".bk1", ".p00"}) write_bytes(file(std::string("x/a") + ext), std::string("kept ") + ext);
  std::filesystem::create_directory(file("y/b.bak"));
  write_series_list({"x/a", "y/b"});
  load_series();
  ASSERT_EQ(fit_control.spectrum_count, 2);
  ASSERT_EQ(errors, std::vector<std::string>{});
  const auto before = testing_support::folder_files(data / "x");
  menu(kCommandFitting);
  EXPECT_EQ(testing_support::changed_files(before, testing_support::folder_files(data / "x")),
            std::vector<std::string>{});
  EXPECT_EQ(errors, std::vector<std::string>{"File " + file("y/b.bak") +
                                             " cannot be created! It is a folder.\n\nComputation will be terminated!"});
}

// Any new change gives up the states in front: Redo does not bring back a state abandoned by it.
TEST_F(UndoWindowQt, ANewChangeClearsTheRedoStore) {
  copy_task("tin-oxides", "t");
  open("t");
  title("first");
  title("second");
  undo();
  title("third");
  EXPECT_FALSE(enabled(kCommandRedo));
  const std::string third = read_bytes(file("t.par"));
  undo();
  redo();
  EXPECT_EQ(read_bytes(file("t.par")), third);
  EXPECT_FALSE(enabled(kCommandRedo));
  redo();
  EXPECT_EQ(read_bytes(file("t.par")), third);
  EXPECT_EQ(std::string(fit_control.fit_title.trimmed()), "third");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Clean removes the backups: there is nothing left to undo to, and the model stays through Exit.
// Two windows on one task: the other window's Undo writes the task's first redo file (the state
// it offers to redo).  Exit removes a redo file only as this window last wrote it: the other
// window's state stays, whether this window wrote the file before or never did.
struct RedoFileAtExit {
  const char* what;
  bool own_undo;    // this window's Ctrl+Z wrote the redo file first
  bool other_undo;  // then the other window's Undo wrote it
};

void PrintTo(const RedoFileAtExit& c, std::ostream* os) { *os << c.what; }

class TwoWindowsOnOneTask : public UndoWindowQt, public ::testing::WithParamInterface<RedoFileAtExit> {};

TEST_P(TwoWindowsOnOneTask, ExitRemovesOnlyTheRedoFileAsThisWindowLastWroteIt) {
  const RedoFileAtExit& c = GetParam();
  copy_task("alpha-fe", "t");
  open("t");
  title("this window's title");
  if (c.own_undo) {
    undo();
    ASSERT_TRUE(std::filesystem::exists(file("t.$$$")));
  }
  std::string theirs;
  if (c.other_undo) {  // as the other window's Undo copies its parameter file over the redo file
    theirs = read_bytes(std::string(PELMAR_EXAMPLES) + "/alpha-fe.par") + "\r\n";
    const auto time = std::filesystem::exists(file("t.$$$")) ? std::filesystem::last_write_time(file("t.$$$"))
                                                             : std::filesystem::last_write_time(file("t.par"));
    write_bytes(file("t.$$$"), theirs);
    std::filesystem::last_write_time(file("t.$$$"), time + std::chrono::seconds(2));
  }
  exit_program(kIdNo);
  EXPECT_EQ(files().contains("t.$$$") ? read_bytes(file("t.$$$")) : "", theirs);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, TwoWindowsOnOneTask,
                         ::testing::Values(RedoFileAtExit{"TheOtherWindowsOnly", false, true},
                                           RedoFileAtExit{"RewrittenByTheOtherWindow", true, true},
                                           RedoFileAtExit{"ThisWindowsOwn", true, false}),
                         [](const ::testing::TestParamInfo<RedoFileAtExit>& info) {
                           return std::string(info.param.what);
                         });

// Exit after another program changed the task: Exit shows nothing of the model, so it ends the
// program at once, with no word of the change and no second choice of the command.
TEST_F(UndoWindowQt, ExitAfterAnOutsideChangeEndsAtOnce) {
  std::vector<std::string> attention;
  hooks().message_box = [this, &attention](const MessageBoxRequest& r) {
    if (r.caption == "Attention!") attention.push_back(r.text);
    if (r.caption == "Error") errors.push_back(r.text);
    if (r.text.starts_with("Do you want to clean")) return clean_answer;
    return r.buttons == kYesNo ? kIdYes : kIdOk;
  };
  copy_task("alpha-fe", "t");
  open("t");
  std::string theirs = read_bytes(file("t.par"));
  const std::size_t level = theirs.find("B1R1     =");
  ASSERT_NE(level, std::string::npos);
  theirs.replace(level + 10, 14, " 1.000000     ");
  const auto time = std::filesystem::last_write_time(file("t.par"));
  write_bytes(file("t.par"), theirs);
  std::filesystem::last_write_time(file("t.par"), time + std::chrono::seconds(2));
  exit_program(kIdNo);
  EXPECT_TRUE(shell_state.exit_done);
  EXPECT_EQ(attention, std::vector<std::string>{});
  EXPECT_TRUE(read_bytes(file("t.par")) == theirs);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(UndoWindowQt, CleanThenUndoThenExitKeepsTheModel) {
  copy_task("alpha-fe", "c");
  open("c");
  menu(kCommandFitting);
  ASSERT_TRUE(enabled(kCommandUndo));
  menu(kCommandClean);
  ASSERT_FALSE(std::filesystem::exists(file("c.bak")));
  EXPECT_FALSE(enabled(kCommandUndo));
  EXPECT_FALSE(enabled(kCommandRedo));
  const auto kept = files();
  undo();
  EXPECT_EQ(changed_since(kept), std::vector<std::string>{});
  exit_program(kIdNo);
  for (const char* name : {"c.par", "c.exp"}) EXPECT_TRUE(read_bytes(file(name)) == kept.at(name)) << name;
  expect_no_redo_files();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Clean removes the backups and leaves the redo files: Redo stays offered while it can act and
// brings the fitted model back.  The evaluation that shows a state Undo or Redo restored names no
// stop reason beside the approximation of the run that made the state; the user's Zero does.
TEST_F(UndoWindowQt, AfterCleanRedoBringsTheFittedModelBackWithoutAStopReason) {
  copy_task("alpha-fe", "c");
  open("c");
  menu(kCommandFitting);
  const std::string fitted = read_bytes(file("c.par"));
  const auto stop_reason_pixels = [] {
    const QImage line = stop_line();
    return count(line, kStopReasonColour, line.rect());
  };
  ASSERT_GT(stop_reason_pixels(), 0);   // the fit's own stop
  undo();
  EXPECT_EQ(stop_reason_pixels(), 0);
  menu(kCommandClean);
  ASSERT_FALSE(std::filesystem::exists(file("c.bak")));
  ASSERT_TRUE(std::filesystem::exists(file("c.$$$")));
  EXPECT_FALSE(enabled(kCommandUndo));
  EXPECT_TRUE(enabled(kCommandRedo));
  redo();
  EXPECT_EQ(read_bytes(file("c.par")), fitted);
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
  EXPECT_EQ(stop_reason_pixels(), 0);
  EXPECT_FALSE(enabled(kCommandRedo));
  EXPECT_TRUE(enabled(kCommandUndo));
  zero();
  EXPECT_GT(stop_reason_pixels(), 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Title writes the title into the parameter file and the data file and shows it: Undo brings the
// old title back in all three, and Redo the new one.
TEST_F(UndoWindowQt, UndoOfATitleChangeRestoresTheParameterFileTheDataFileAndTheWindow) {
  copy_task("alpha-fe", "a");
  open("a");
  const auto before = files();
  const std::string old_title(fit_control.fit_title.trimmed());
  title("A new title");
  const auto titled = files();
  ASSERT_NE(titled.at("a.exp"), before.at("a.exp"));
  ASSERT_NE(titled.at("a.par"), before.at("a.par"));
  undo();
  for (const char* name : {"a.par", "a.exp"}) EXPECT_TRUE(read_bytes(file(name)) == before.at(name)) << name;
  EXPECT_EQ(std::string(fit_control.fit_title.trimmed()), old_title);
  EXPECT_EQ(std::string(series_files.titles(1).view().substr(0, trimmed_size(series_files.titles(1).view()))), old_title);
  redo();
  for (const char* name : {"a.par", "a.exp"}) EXPECT_TRUE(read_bytes(file(name)) == titled.at(name)) << name;
  EXPECT_EQ(std::string(fit_control.fit_title.trimmed()), "A new title");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Undo in the view of the splitting distribution: the window is back at the spectrum, with the
// Distr. button named as after its own way back and the component shown before the view.
// After a fit the whole model is deleted (the sextet, then the background) and the bare spectrum
// gets a title of its own.  Ctrl+Z brings the model back with its own title and Ctrl+Y takes it
// away again: the data file keeps the bare spectrum's title throughout.
TEST_F(UndoWindowQt, TheTitleOfTheBareSpectrumStaysThroughUndoAndRedo) {
  copy_task("alpha-fe", "b");
  open("b");
  menu(kCommandFitting);
  const std::string fitted = read_bytes(file("b.par"));
  key(Qt::Key_F, Qt::ControlModifier);  // Modify
  ASSERT_EQ(current_component_state.current_component, 1);
  key(Qt::Key_Delete, Qt::NoModifier);  // the sextet
  key(Qt::Key_Delete, Qt::NoModifier);  // the background: the whole model
  ASSERT_FALSE(std::filesystem::exists(file("b.par")));
  title("T");
  const std::string titled = read_bytes(file("b.exp"));
  ASSERT_TRUE(titled.substr(0, titled.find('\r')).ends_with(" T"));
  undo();
  const std::string background = read_bytes(file("b.par"));
  EXPECT_EQ(background.substr(0, 6), "000000");
  EXPECT_EQ(background.substr(22, fitted.find('\r', 22) - 22), fitted.substr(22, fitted.find('\r', 22) - 22));
  EXPECT_TRUE(read_bytes(file("b.exp")) == titled);
  redo();
  EXPECT_FALSE(std::filesystem::exists(file("b.par")));
  EXPECT_TRUE(read_bytes(file("b.exp")) == titled);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The bare spectrum shown (its model deleted) while another program rewrites the data file: the
// next command reads the points again and says so, once, and writes nothing; Title chosen again
// writes its title into the other program's file.
TEST_F(UndoWindowQt, TheBareSpectrumIsReadAgainAfterAnOutsideChange) {
  std::vector<std::string> attention;
  hooks().message_box = [this, &attention](const MessageBoxRequest& r) {
    if (r.caption == "Attention!") attention.push_back(r.text);
    if (r.caption == "Error") errors.push_back(r.text);
    return r.buttons == kYesNo ? kIdYes : kIdOk;
  };
  copy_task("alpha-fe", "e");
  open("e");
  key(Qt::Key_F, Qt::ControlModifier);   // Modify
  key(Qt::Key_Delete, Qt::NoModifier);   // the sextet
  key(Qt::Key_Delete, Qt::NoModifier);   // the background: the whole model
  ASSERT_TRUE(state_flags.experiment_only_mode);
  std::string theirs = read_bytes(file("e.exp"));
  const std::size_t count = theirs.find(" 1000869\r\n");
  ASSERT_NE(count, std::string::npos);
  theirs.replace(count, 8, " 1000870");
  const auto time = std::filesystem::last_write_time(file("e.exp"));
  write_bytes(file("e.exp"), theirs);
  std::filesystem::last_write_time(file("e.exp"), time + std::chrono::seconds(2));
  bool dialog = false;
  set_dialog_shown_callback([&dialog](RenderedDialog& d) {
    dialog = true;
    d.reject();
  });
  key(Qt::Key_T, Qt::ControlModifier);
  set_dialog_shown_callback({});
  EXPECT_FALSE(dialog);
  EXPECT_EQ(attention.size(), 1u);
  EXPECT_TRUE(read_bytes(file("e.exp")) == theirs);
  title("U");
  const std::string titled = read_bytes(file("e.exp"));
  EXPECT_TRUE(titled.substr(0, titled.find('\r')).ends_with(" U"));
  EXPECT_NE(titled.find(" 1000870\r\n"), std::string::npos);
  EXPECT_EQ(attention.size(), 1u);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(UndoWindowQt, UndoInTheDistributionViewReturnsToTheSpectrum) {
  copy_task("snp-doublet", "q");
  std::string par = read_bytes(file("q.par"));
  const std::size_t at = par.find("HI1D01S");
  ASSERT_NE(at, std::string::npos);
  par.insert(at,
             "DK1D01Q  = 1.000000     + 1.000000     ,   \r\n"
             "DK1D01S  = 0.000000     + 1.000000     ,   \r\n"
             "DS1D01S  =0.1000000     + 1.000000     ,   \r\n");
  write_bytes(file("q.par"), par);
  open("q");
  QPushButton* distr = main_window_host()->button(kCommandDistribution);
  ASSERT_TRUE(distr->isEnabled());
  const int shown = current_component_state.current_component;
  QTest::mouseClick(distr, Qt::LeftButton);
  settle();
  ASSERT_TRUE(state_flags.qs_distribution_view);
  QTest::mouseClick(distr, Qt::LeftButton);
  settle();
  ASSERT_FALSE(state_flags.qs_distribution_view);
  const std::string back = distr->text().toStdString();

  title("changed");
  QTest::mouseClick(distr, Qt::LeftButton);
  settle();
  ASSERT_TRUE(state_flags.qs_distribution_view);
  ASSERT_NE(distr->text().toStdString(), back);
  undo();
  EXPECT_FALSE(state_flags.qs_distribution_view);
  EXPECT_EQ(distr->text().toStdString(), back);
  EXPECT_EQ(current_component_state.current_component, shown);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A fit of a relative spectrum whose background level lies between 1 and 2 first brings the
// data file to level 1: Undo goes back to the start of that fit, no further.
TEST_F(UndoWindowQt, AFitThatRescalesTheDataFileIsUndoneOnlyToItsStart) {
  copy_task("alpha-fe", "l");
  std::string par = read_bytes(file("l.par"));
  const std::string level = "B1R1     =0.9980000 ";
  ASSERT_NE(par.find(level), std::string::npos);
  par.replace(par.find(level), level.size(), "B1R1     = 1.500000 ");
  write_bytes(file("l.par"), par);
  open("l");
  title("before the fit");
  const std::string data = read_bytes(file("l.exp"));
  menu(kCommandFitting);
  ASSERT_NE(read_bytes(file("l.exp")), data);
  undo();
  const std::string started = read_bytes(file("l.par"));
  EXPECT_NE(started.find("B1R1     = 1.000000 "), std::string::npos) << started;
  EXPECT_FALSE(enabled(kCommandUndo));
  const auto kept = files();
  undo();
  EXPECT_EQ(changed_since(kept), std::vector<std::string>{});
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Fitting offers Undo for the model its run keeps; a run refused at its start keeps none, and
// Undo stays greyed.
TEST_F(UndoWindowQt, AFittingRefusedAtItsStartOffersNoUndo) {
  copy_task("alpha-fe", "f");
  open("f");
  ASSERT_FALSE(enabled(kCommandUndo));
  std::string data = read_bytes(file("f.exp"));
  data.replace(data.find("\r\n 2 "), 6, "\r\n 9999 ");  // a point number the file cannot hold
  write_bytes(file("f.exp"), data);
  menu(kCommandFitting);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(enabled(kCommandUndo));
  const auto kept = files();
  undo();
  EXPECT_EQ(changed_since(kept), std::vector<std::string>{});
}

// The singlets summary of tin-oxides as the walk met it: an isomer shift applied, then cancelled
// in the table reopened by that run (which undoes it); a width changed with OK; then Undo, Redo,
// Redo.  The second Redo has nothing to bring back: the applied isomer shift was given up by the
// change after it.
class UndoOfSummaryTables : public UndoWindowQt {
 protected:
  static void singlets_summary(int c, const std::string& text, int button, int reopened) {
    summary_edit(kCommandSingletSummary, c, text, button, reopened);
  }
};

TEST_F(UndoOfSummaryTables, RedoDoesNotReplayAnAppliedChangeThatWasCancelled) {
  copy_task("tin-oxides", "t");
  open("t");
  const std::string original = read_bytes(file("t.par"));
  singlets_summary(3, "0.05", kSummaryApply, kIdCancel);
  ASSERT_EQ(read_bytes(file("t.par")), original);
  ASSERT_NE(read_bytes(file("t.$$$")).find("=0.5000000E-01"), std::string::npos);  // the applied state
  singlets_summary(4, "0.8", kIdOk, kIdOk);
  const std::string width = read_bytes(file("t.par"));
  ASSERT_NE(width, original);
  undo();
  EXPECT_EQ(read_bytes(file("t.par")), original);
  redo();
  EXPECT_EQ(read_bytes(file("t.par")), width);
  EXPECT_FALSE(enabled(kCommandRedo));
  redo();
  EXPECT_EQ(read_bytes(file("t.par")), width);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace pelmar::platform::qt
