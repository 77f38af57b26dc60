// Every command of the real main window (its menu, context menu, toolbar, push buttons and keys,
// and the commands only posted) sent while the window's fit iterates: each is refused with the
// message that names it, unless the command table lets it run, and then it does what the table
// below expects of it.  No file of the task's folder changes, and the run goes on, until STOP and
// Exit end it.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/settings_dialog.h"
#include "common/fit_control.h"
#include "common/series_files.h"
#include "platform/file_dialog.h"
#include "platform/help_window.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/accelerators.h"
#include "resources/command_ids.h"
#include "resources/main_menu.h"
#include "resources/toolbar.h"
#include "support/folder_files.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::folder_files;
using testing_support::read_bytes;
using testing_support::write_bytes;

// The commands of the menus, the toolbar, the push buttons and the keys, and every number of the
// command table, ascending.
std::set<int> every_command() {
  std::set<int> ids(command_ids().begin(), command_ids().end());
  for (int id : menu_commands(resources::main_menu())) ids.insert(id);
  for (int id : menu_commands(resources::context_menu())) ids.insert(id);
  for (const ToolbarButton& b : resources::main_toolbar())
    if (b.command != 0) ids.insert(b.command);
  for (const auto& b : resources::push_buttons()) ids.insert(b.id);
  for (const Accelerator& a : resources::main_accelerators()) ids.insert(a.command);
  return ids;
}

// What each command that may run during a fit shows: its boxes (by caption), dialogs (by caption,
// each closed with Cancel or OK), file dialogs, page setups and printouts, the programs it starts
// and the help it opens.  Every other command is refused.
const std::map<int, std::vector<std::string>>& left_to_run() {
  static const std::map<int, std::vector<std::string>> table = {
      {kCommandQuality, {"box Characteristics"}},
      {kCommandComparison, {"file dialog"}},
      {kCommandHideComparison, {}},
      {kCommandPageSetup, {"page setup"}},
      {kCommandEditorChoice, {"dialog Editor"}},
      {kCommandIron57, {}},
      {kCommandTin119, {}},
      {kCommandDecimalPoint, {}},
      {kCommandDecimalComma, {}},
      {kCommandSaveResults, {"file dialog"}},
      {kCommandSaveBmp, {"file dialog"}},
      {kCommandSeriesSummaryGraph, {}},
      {kCommandSaveSeries, {"file dialog"}},
      {kCommandLogfile, {"program"}},
      {kCommandZero, {}},   // ignored without a message
      {kCommandFullLevel, {}},
      {kCommandAbout, {"dialog About Pelmar"}},
      {kCommandHelpTopics, {"help"}},
      // These two end the run; the test sends them last.
      {kCommandStop, {}},
      {kCommandExit, {}},
  };
  return table;
}

class CommandsDuringAFitQt : public MainViewWindow {
 protected:
  std::filesystem::path tasks;
  std::vector<std::string> trace;

  void SetUp() override {
    MainViewWindow::SetUp();
    tasks = dir.path() / "tasks";
    std::filesystem::create_directory(tasks);
    for (const char* ext : {".exp", ".par"})
      write_bytes((tasks / (std::string("a") + ext)).string(),
                  read_bytes(std::string(PELMAR_EXAMPLES) + "/alpha-fe" + ext));
    hooks().message_box = [this](const MessageBoxRequest& r) {
      trace.push_back("box " + r.caption + (r.caption == "Attention!" ? ": " + r.text : ""));
      return r.buttons == kYesNo ? kIdNo : kIdOk;   // No to "clean after the last task?"
    };
    start_active();
    main_window_host()->resize(1200, 800);
    settings_with({{kSetData, (tasks / "a.exp").string()}, {kSetPar, (tasks / "a.par").string()}});
    settle();
    ASSERT_EQ(series_files.par_files(1).str(), (tasks / "a.par").string());
    trace.clear();
    hooks().file_dialog = [this](const FileDialogRequest&) {
      trace.push_back("file dialog");
      return FileDialogResult{};
    };
    hooks().page_setup = [this](PageValues&, const std::function<void(Canvas&, const Rect&)>&) {
      trace.push_back("page setup");
      return false;
    };
    hooks().print = [this](const PrintRequest&, const std::function<bool(PrintJob&)>&) {
      trace.push_back("print");
      return PrintOutcome{};
    };
    hooks().start_process = [this](const std::string&, const std::vector<std::string>&) {
      trace.push_back("program");
      return 7;
    };
    hooks().end_process = [](int) {};
    set_help_document_viewer([this](const std::string&) {
      trace.push_back("help");
      return true;
    });
  }
  void TearDown() override {
    set_help_document_viewer({});
    MainViewWindow::TearDown();
  }

  std::map<std::string, std::string> files() const { return folder_files(tasks); }

  // The Fitting button (Start, should the model's check ask), and the loop until the run iterates.
  void start_fit() {
    set_dialog_shown_callback([](RenderedDialog& d) { QTest::mouseClick(d.control(kIdOk), Qt::LeftButton); });
    QTest::mouseClick(main_window_host()->button(kCommandFittingButton), Qt::LeftButton);
    set_dialog_shown_callback({});
    for (int pass = 0; pass < 3 && run_state.fit_run_state != 2; ++pass) {
      hooks().pump_messages();
      idle_pass();
    }
    ASSERT_EQ(run_state.fit_run_state, 2);
    ASSERT_EQ(fit_control.stop_code, 0);
    trace.clear();
  }

  // The command as the window receives it from a menu item, a button or a key (greyed or not),
  // and the commands it posts; the trace it left.
  std::vector<std::string> send(int id) {
    trace.clear();
    set_dialog_shown_callback([this](RenderedDialog& d) {
      trace.push_back("dialog " + d.windowTitle().toStdString());
      QWidget* cancel = d.control(kIdCancel);
      QTest::mouseClick(cancel != nullptr ? cancel : d.control(kIdOk), Qt::LeftButton);
    });
    send_command(id);
    hooks().pump_messages();
    set_dialog_shown_callback({});
    return trace;
  }
};

TEST_F(CommandsDuringAFitQt, EachIsRefusedUnlessTheTableLetsItRun) {
  start_fit();
  const auto kept = files();
  for (const int id : every_command()) {
    SCOPED_TRACE(id);
    const CommandEntry* entry = command_entry(id);
    ASSERT_NE(entry, nullptr) << "a command without an entry in the command table";
    const auto expected = left_to_run().find(id);
    if (expected == left_to_run().end()) {
      EXPECT_EQ(entry->during_fit, DuringFit::kRefused);
    } else {
      EXPECT_NE(entry->during_fit, DuringFit::kRefused);
      EXPECT_GT(std::string(entry->reason != nullptr ? entry->reason : "").size(), 10u) << "a reason";
    }
    if (id == kCommandStop || id == kCommandExit) continue;
    const std::vector<std::string> seen = send(id);
    if (expected == left_to_run().end()) {
      EXPECT_EQ(seen, std::vector<std::string>{"box Attention!: A fit is running: " + std::string(entry->name) +
                                               " is not started.\n\nStop the fit with STOP, or let it end, and "
                                               "choose the command again."});
    } else {
      EXPECT_EQ(seen, expected->second);
    }
    EXPECT_EQ(files(), kept);
    ASSERT_EQ(run_state.fit_run_state, 2);
    ASSERT_EQ(fit_control.stop_code, 0);
  }

  // STOP ends the run at the next pass, as the user asked.
  EXPECT_EQ(send(kCommandStop), std::vector<std::string>{});
  idle_pass();
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_EQ(fit_control.stop_code, kStopOperator);

  // Exit during the next run ends it the same way, then the program.
  start_fit();
  EXPECT_EQ(send(kCommandExit), std::vector<std::string>{"box Question"});
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_EQ(fit_control.stop_code, kStopOperator);
  EXPECT_TRUE(quit_requested());
}

// Save results, Save measurement series, the decimal separator and the isotope chosen while the fit
// iterates, right before the approximation that ends it: the run ends as the same run without
// them ends (every file of the task equal, the run's date and time aside), and the files the user
// named hold the parameters and the list.  The isotope chosen, 119Sn, is not the one the model's
// field names give: the results the run ends with convert its field for 57Fe all the same.
TEST_F(CommandsDuringAFitQt, TheCommandsLeftToRunLeaveTheRunAsItWouldBe) {
  const std::filesystem::path out = dir.path() / "out";
  std::filesystem::create_directory(out);
  const auto start = files();
  std::map<std::string, std::string> ended[2];
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "alone" : "with the commands");
    for (const auto& [name, bytes] : files()) std::filesystem::remove(tasks / name);
    for (const auto& [name, bytes] : start) write_bytes((tasks / name).string(), bytes);
    settings_with({{kSetData, (tasks / "a.exp").string()},
                   {kSetPar, (tasks / "a.par").string()},
                   {kSetApproximations, "1"}});
    settle();
    ASSERT_NO_FATAL_FAILURE(start_fit());
    if (pass == 1) {
      hooks().file_dialog = [this, &out](const FileDialogRequest& r) {
        trace.push_back("file dialog");
        FileDialogResult result;
        result.chosen = true;
        result.paths = {(out / ("x." + r.default_extension)).string()};
        return result;
      };
      for (int id : {kCommandSaveResults, kCommandSaveSeries, kCommandDecimalComma, kCommandDecimalPoint,
                     kCommandTin119}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(send(id), left_to_run().at(id));
        ASSERT_EQ(run_state.fit_run_state, 2);
      }
      EXPECT_TRUE(main_window_host()->menu_action(kCommandTin119)->isChecked());
      EXPECT_TRUE(main_window_host()->menu_action(kCommandDecimalPoint)->isChecked());
    }
    idle_pass();   // the approximation that ends the run
    run_to_end();
    ASSERT_EQ(fit_control.stop_code, kStopApproximations);
    ended[pass] = files();
    // The protocol and the results table date the run; the protocol holds the listing of the
    // compilation before the run when Fitting compiled the model again (as the files' times say).
    for (auto& [name, bytes] : ended[pass])
      for (std::size_t at = bytes.find("DATE: "); at != std::string::npos; at = bytes.find("DATE: ", at + 1))
        bytes.erase(at, bytes.find('\n', at) - at);
    std::string& protocol = ended[pass].at("a.pr");
    protocol.erase(0, protocol.find(" APPROXIMATION:   0"));
  }
  EXPECT_TRUE(ended[1] == ended[0]);
  for (const auto& [name, bytes] : ended[0]) EXPECT_EQ(ended[1][name], bytes) << name;

  const std::string saved = read_bytes((out / "x.p").string());
  EXPECT_EQ(saved.substr(0, saved.find("\r\n")), start.at("a.par").substr(0, start.at("a.par").find("\r\n")));
  EXPECT_EQ(saved.substr(saved.size() - 3), "@\r\n");
  const std::string list = read_bytes((out / "x.srs").string());
  EXPECT_EQ(list.substr(0, list.find('\0')), (tasks / "a.exp").string());
}

// Ctrl+P during a fit: the Print item is offered then, but the printout would show the
// unfinished fit as its result; the key is refused, and no print box, printer or file is met.
TEST_F(CommandsDuringAFitQt, PrintingByCtrlPIsRefused) {
  start_fit();
  ASSERT_TRUE(main_window_host()->menu_action(kCommandPrint)->isEnabled());
  const auto kept = files();
  set_dialog_shown_callback([this](RenderedDialog& d) {
    trace.push_back("dialog " + d.windowTitle().toStdString());
    QTest::mouseClick(d.control(kIdCancel), Qt::LeftButton);
  });
  QTest::keyClick(main_window_host()->client(), Qt::Key_P, Qt::ControlModifier);
  hooks().pump_messages();
  set_dialog_shown_callback({});
  EXPECT_EQ(trace, std::vector<std::string>{"box Attention!: A fit is running: Print is not started.\n\nStop the "
                                            "fit with STOP, or let it end, and choose the command again."});
  EXPECT_EQ(files(), kept);
  EXPECT_EQ(run_state.fit_run_state, 2);
}

}  // namespace
}  // namespace pelmar::platform::qt
