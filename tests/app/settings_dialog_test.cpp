// The Settings dialog driven as a user drives it: the task chosen by typing, the checks of OK
// with a message for every failing field, Cancel, the counters of record 1, the calibration file
// chosen with Browse, and the Settings command opening the task in model mode.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/message_loop.h"
#include "app/settings_dialog.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/record_reset.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "common/write_errors.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "platform/frame.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/component_dialogs.h"
#include "resources/files_dialog.h"
#include "spectra/file_dialogs.h"
#include "support/examples.h"
#include "support/file_size_limit.h"
#include "support/folder_files.h"
#include "support/run_unprivileged.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::write_bytes;

const std::string kExamples = testing_support::example("");

class SettingsDialog : public AppStart {
 protected:
  void SetUp() override {
    AppStart::SetUp();
    ASSERT_EQ(start_up({}), 1);
    write_bytes(dir.file("alpha fe.exp"), read_bytes(kExamples + "alpha-fe.exp"));
    write_bytes(dir.file("alpha fe.par"), read_bytes(kExamples + "alpha-fe.par"));
  }
  // Opens the dialog, lets the user act, and returns the result.
  int run(const std::function<void(platform::Dialog&)>& user) {
    platform::push_dialog_user("SetBox", user);
    const int result = platform::run_dialog(settings_box_template(), settings_box_procedure());
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    return result;
  }
  std::string base() const { return dir.path().string() + "/alpha fe"; }
};

TEST_F(SettingsDialog, ATypedDataPathWithoutExtensionOpensTheTaskBesideIt) {
  const int result = run([this](platform::Dialog& d) {
    d.user_focus(kSetData);
    d.user_type(kSetData, base());
    d.user_focus(kSetTime);   // leaving the field adds the extensions
    EXPECT_EQ(d.item_text(kSetData), base() + ".exp");
    EXPECT_EQ(d.item_text(kSetPar), base() + ".par");
    d.user_type(kSetQ, "2");
    d.user_click(1);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(series_files.task_names(1).str(), "alpha fe");
  EXPECT_EQ(series_files.par_files(1).str(), base() + ".par");
  EXPECT_EQ(series_files.data_folder.str(), dir.path().string() + "/");
  EXPECT_FALSE(state_flags.experiment_only_mode);
  EXPECT_EQ(tool_settings.accuracy_q, 2);
  // The example's record 1 has blank counters: a new task, the run counter 0 + 1.
  EXPECT_TRUE(shell_state.force_recompile);
  EXPECT_EQ(run_state.run_counter, 1);
}

// After Files has imported the data of another task, Settings shows the parameter file beside the
// new data file, and OK opens that one, by a click or by Enter.
TEST_F(SettingsDialog, AfterFilesTheParameterFileShownIsTheOneOkOpens) {
  const std::string other = dir.file("second.exp");
  write_bytes(other, read_bytes(kExamples + "alpha-fe.exp"));
  for (const bool enter : {true, false}) {
    SCOPED_TRACE(enter ? "Enter" : "click");
    ASSERT_EQ(run([this](platform::Dialog& d) {
                d.user_type(kSetData, base() + ".exp");
                d.user_type(kSetPar, base() + ".par");
                d.user_click(1);
              }),
              1);
    platform::push_dialog_user("FileBox", [&other](platform::Dialog& d) {
      d.user_type(resources::kFilesExpField, other);
      d.user_click(1);
    });
    ASSERT_TRUE(run_command(kCommandFiles));
    ASSERT_EQ(series_files.data_files(1).str(), other);
    EXPECT_EQ(run([&](platform::Dialog& d) {
                EXPECT_EQ(d.item_text(kSetData), other);
                EXPECT_EQ(d.item_text(kSetPar), dir.file("second.par"));
                if (enter) {
                  d.user_enter();
                } else {
                  d.user_press(1);
                  d.user_click(1);
                }
              }),
              1);
    EXPECT_EQ(series_files.par_files(1).str(), dir.file("second.par"));
    EXPECT_TRUE(state_flags.experiment_only_mode);
  }
}

TEST_F(SettingsDialog, EveryFailingFieldIsReportedAndTheFocusGoesToTheLast) {
  ScriptedBoxes boxes;
  boxes.expect("Error", "Error in the value of computing time limit!")
      .expect("Error", "Error in the value of \"Q\" parameter!");
  const int result = run([this](platform::Dialog& d) {
    d.user_type(kSetData, base() + ".exp");
    d.user_type(kSetPar, base() + ".par");
    d.user_type(kSetTime, "0");
    d.user_type(kSetQ, "9");
    d.user_click(1);
    EXPECT_TRUE(d.is_open());
    EXPECT_EQ(d.focus(), kSetQ);
    EXPECT_EQ(fit_control.timlim, 0);   // stored before the test
    EXPECT_EQ(tool_settings.accuracy_q, 9);
    d.user_escape();
  });
  EXPECT_EQ(result, 0);
  // The failed values are not left in force after Cancel.
  EXPECT_EQ(fit_control.timlim, 600);
  EXPECT_EQ(tool_settings.accuracy_q, 1);
}

TEST_F(SettingsDialog, MissingFilesAndBadNumbersHaveTheirOwnMessages) {
  ScriptedBoxes boxes;
  boxes.expect("Error", "File of experimental data not found!")
      .expect("Error", "Error in the value of number of approximatíons limit!")
      .expect("Error", "Error in the value of \"Alpha\" parameter!")
      .expect("Error", "Calibration file not found!");
  run([this](platform::Dialog& d) {
    d.user_type(kSetData, base() + "-missing.exp");
    d.user_type(kSetApproximations, "x1");
    d.user_type(kSetAlpha, "0");
    d.user_type(kSetCalibration, base() + ".cal");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kSetCalibration);
    EXPECT_FALSE(state_flags.calibration_file_present);
    d.user_click(2);
  });
}

TEST_F(SettingsDialog, AMissingParameterFileOfASeriesIsReportedOnceAsNotFound) {
  // Member 2's parameter file does not exist: one "not found", and no question whether to use
  // a read-only file.
  write_bytes(dir.file("second.exp"), read_bytes(kExamples + "alpha-fe.exp"));
  fit_control.spectrum_count = 2;
  series_files.member_count = 2;
  series_files.data_files(1) = base() + ".exp";
  series_files.data_files(2) = dir.file("second.exp");
  series_files.par_files(1) = base() + ".par";
  series_files.par_files(2) = dir.file("second.par");
  ScriptedBoxes boxes;
  boxes.expect("Error", "File of fitting parameters \"" + dir.file("second.par") + "\" not found!");
  const int result = run([](platform::Dialog& d) {
    d.user_click(1);
    EXPECT_TRUE(d.is_open());
    EXPECT_EQ(d.focus(), kSetPar);
    d.user_click(2);
  });
  EXPECT_EQ(result, 0);
  fit_control.spectrum_count = 1;
  series_files.member_count = 1;
}

TEST_F(SettingsDialog, TheCountersOfRecordOneAdvanceTheRunOrStopTheDialog) {
  struct Case {
    std::string counters;
    int result;
    int run_counter;
    bool new_task = false;
  };
  // A sequence of fewer than 100 runs has a blank column 21: it goes on as the command line takes it.
  // A first counter of 0, or a blank one, is a new task whatever the second says.
  for (const Case& c : {Case{"100  3", 1, 101}, Case{"  2  4", 1, 3}, Case{"  0  3", 1, 1, true},
                        Case{"     3", 1, 1, true}, Case{"-01  3", 0, 0}, Case{"abc  3", 0, 0}}) {
    std::string par = read_bytes(kExamples + "alpha-fe.par");
    par.replace(20, 6, c.counters);
    write_bytes(base() + ".par", par);
    ScriptedBoxes boxes;
    if (c.result == 0) boxes.expect("Error", "Error in the first line of the parameter file!");
    const int result = run([this](platform::Dialog& d) {
      d.user_type(kSetData, base() + ".exp");
      d.user_type(kSetPar, base() + ".par");
      d.user_click(1);
    });
    EXPECT_EQ(result, c.result) << c.counters;
    if (c.result == 1) {
      EXPECT_EQ(run_state.run_counter, c.run_counter) << c.counters;
      EXPECT_EQ(shell_state.force_recompile, c.new_task) << c.counters;
    }
  }
}

// A parameter file named apart from its data file is a task of its own, named by the parameter
// file.  One whose work files beside the data file would be those of another task (run/y.exp,
// with the model models/y.par) is refused, nothing is written, and the task shown stays.
TEST_F(SettingsDialog, AParameterFileNamedApartFromItsDataFileNamesTheTask) {
  ScriptedBoxes boxes;
  const std::string run_folder = dir.file("run"), models = dir.file("models");
  for (const std::string& folder : {run_folder, models}) std::filesystem::create_directory(folder);
  write_bytes(run_folder + "/x.exp", read_bytes(kExamples + "alpha-fe.exp"));
  for (const std::string& par : {models + "/y.par", run_folder + "/z.par"})
    write_bytes(par, read_bytes(kExamples + "alpha-fe.par"));
  const auto open_pair = [this](const std::string& data, const std::string& par) {
    return run([&](platform::Dialog& d) {
      d.user_type(kSetData, data);
      d.user_type(kSetPar, par);
      d.user_click(1);
    });
  };
  ASSERT_EQ(open_pair(run_folder + "/x.exp", models + "/y.par"), 1);   // run/y.* belong to no other task
  EXPECT_EQ(series_files.task_names(1).str(), "y");
  ASSERT_EQ(open_pair(run_folder + "/x.exp", run_folder + "/z.par"), 1);
  EXPECT_EQ(series_files.task_names(1).str(), "z");

  write_bytes(run_folder + "/y.exp", read_bytes(kExamples + "alpha-fe.exp"));
  const auto before = testing_support::folder_files(run_folder);
  boxes.expect("Error", "The task of " + models + "/y.par would write its work files (" + run_folder +
                            "/y.*) over those of the task of " + run_folder +
                            "/y.exp: each spectrum needs files of its own.\n\nComputation will be terminated!");
  EXPECT_EQ(open_pair(run_folder + "/x.exp", models + "/y.par"), 0);
  EXPECT_EQ(testing_support::folder_files(run_folder), before);
  EXPECT_EQ(series_files.par_files(1).str(), run_folder + "/z.par");
  EXPECT_EQ(series_files.task_names(1).str(), "z");
}

// A second model of one data file (data x.exp, parameters y.par) opened again: leaving the data
// field as it stands (OK clicked, or the fields visited) keeps y.par; only a data file typed in
// its place brings the parameter file beside it.
TEST_F(SettingsDialog, ASecondModelStaysChosenUntilTheDataFileIsChanged) {
  const std::string x = dir.file("x"), y = dir.file("y"), z = dir.file("z");
  for (const std::string& task : {x, z}) write_bytes(task + ".exp", read_bytes(kExamples + "alpha-fe.exp"));
  for (const std::string& task : {x, y, z}) write_bytes(task + ".par", read_bytes(kExamples + "alpha-fe.par"));
  const struct {
    const char* what;
    std::function<void(platform::Dialog&)> user;
    std::string par;
  } cases[] = {
      {"OK clicked", [](platform::Dialog& d) { d.user_press(1); d.user_click(1); }, y + ".par"},
      {"Enter", [](platform::Dialog& d) { d.user_enter(); }, y + ".par"},
      {"the fields visited",
       [](platform::Dialog& d) {
         for (int id : {kSetPar, kSetData, kSetTime}) d.user_focus(id);
         d.user_press(1);
         d.user_click(1);
       },
       y + ".par"},
      {"another data file typed",
       [&z](platform::Dialog& d) {
         d.user_focus(kSetData);
         d.user_type(kSetData, z);
         d.user_press(1);
         EXPECT_EQ(d.item_text(kSetPar), z + ".par");
         d.user_click(1);
       },
       z + ".par"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run([&](platform::Dialog& d) {
                d.user_focus(kSetData);
                d.user_type(kSetData, x + ".exp");
                d.user_focus(kSetPar);
                d.user_type(kSetPar, y + ".par");
                d.user_click(1);
              }),
              1);
    ASSERT_EQ(series_files.task_names(1).str(), "y");
    EXPECT_EQ(run([&](platform::Dialog& d) {
                EXPECT_EQ(d.item_text(kSetPar), y + ".par");
                c.user(d);
              }),
              1);
    EXPECT_EQ(series_files.par_files(1).str(), c.par);
    EXPECT_EQ(series_files.task_names(1).str(), std::filesystem::path(c.par).stem().string());
  }
}

TEST_F(SettingsDialog, OldHistoryCopiesAreOfferedForDeletion) {
  // The fit run names its copies ".p00", ...; copies named in capitals are found as well.
  for (const char* copy : {".p00", ".P01", ".p02"}) write_bytes(base() + copy, "x");
  ScriptedBoxes boxes;
  boxes.expect("Question", "Delete old parameter files?", platform::kIdYes)
      .expect("Announcement:", "Files p00, p01, p02 deleted.");
  run([this](platform::Dialog& d) {
    d.user_type(kSetData, base() + ".exp");
    d.user_type(kSetPar, base() + ".par");
    d.user_click(1);
  });
  for (const char* copy : {".p00", ".P01", ".p02"}) EXPECT_FALSE(std::filesystem::exists(base() + copy));
}

// History: the file dialog of the task's parameter files, run until a file that is not a
// protocol is chosen or it is cancelled; OK then restores the chosen older state: the .bak goes
// over the .bk1, the .par over the .bak, the chosen file over the .par, and Undo is offered.
TEST_F(SettingsDialog, HistoryRestoresAnOlderParameterFileBehindTwoBackups) {
  // The history copy of an earlier run and the present file: counters in record 1 (runs 100 and
  // 101) and each its own intensity.
  std::string older = read_bytes(kExamples + "alpha-fe.par");
  older.replace(20, 0, "100 15");  // column 21 not blank: not a new task
  older.replace(older.find("0.1500000"), 9, "0.1234567");
  struct Case {
    const char* what;
    std::vector<const char*> chosen;  // per file dialog, in turn; empty: cancelled
    bool with_bak;                    // a .bak exists before
    const char* restored;             // the extension restored, or none
  } cases[] = {
      {"a history copy", {".p03"}, true, ".p03"},
      {"no .bak yet", {".p03"}, false, ".p03"},
      {"intermediate results", {".p"}, true, ".p"},
      {"a protocol first: the dialog again", {".pr1", ".P03"}, true, ".P03"},
      {"a protocol, then cancelled", {".pr", ""}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string par = std::string(older).replace(20, 6, "101 20").replace(older.find("0.1234567"), 9, "0.1500000");
    const std::string bak = "the state before the last change\r\n";
    const std::string bk1 = "the state before that\r\n";
    for (const char* ext : {".bak", ".bk1", ".p03", ".P03", ".p", ".pr", ".pr1"}) std::filesystem::remove(base() + ext);
    write_bytes(base() + ".par", par);
    if (c.with_bak) write_bytes(base() + ".bak", bak);
    write_bytes(base() + ".bk1", bk1);
    for (const char* ext : {".p03", ".P03", ".p"}) write_bytes(base() + ext, older);
    for (const char* ext : {".pr", ".pr1"}) write_bytes(base() + ext, "a protocol\r\n");
    std::size_t asked = 0;
    platform::hooks().file_dialog = [&](const platform::FileDialogRequest& r) {
      EXPECT_EQ(r.title, "Open fitting parameter file");
      const std::string ext = asked < c.chosen.size() ? c.chosen[asked] : "";
      ++asked;
      if (ext.empty()) return platform::FileDialogResult{};
      return platform::FileDialogResult{true, 0, {base() + ext}};
    };
    platform::hooks().set_menu_enabled(kCommandUndo, false);
    platform::push_dialog_user("SetBox", [&](platform::Dialog& d) {
      d.user_type(kSetData, base() + ".exp");
      d.user_type(kSetPar, base() + ".par");
      d.user_click(kSetHistory);
      EXPECT_EQ(d.item_text(kSetPar), base() + (c.restored ? c.restored : ".par"));
      d.user_click(1);
    });
    ASSERT_TRUE(run_command(kCommandSettings));
    EXPECT_EQ(asked, c.chosen.size());
    EXPECT_EQ(series_files.par_files(1).str(), base() + ".par");
    EXPECT_EQ(read_bytes(base() + ".par"), c.restored ? older : par);
    EXPECT_EQ(read_bytes(base() + ".bak"), c.restored ? par : c.with_bak ? bak
                                                                         : "");
    EXPECT_EQ(read_bytes(base() + ".bk1"), c.restored && c.with_bak ? bak : bk1);
    EXPECT_EQ(read_bytes(base() + ".p03"), older);  // the copy stays for a later choice
    EXPECT_EQ((platform::frame_state().menu_state(kCommandUndo) & platform::kMenuGrayed) == 0, c.restored != nullptr);
    EXPECT_EQ(run_state.run_counter, c.restored ? 101 : 102);  // that of the file opened, advanced
    int command = 0;
    while (platform::take_posted_command(command)) {
    }
  }
}

// A history copy chosen while another program holds a file the restore writes (the parameter file
// or one of its backups): the user gives up the wait, the dialog ends without success, and every
// file of the folder keeps its bytes, the oldest backup included.
TEST_F(SettingsDialog, ARestoreGivenUpKeepsEveryBackup) {
  std::string older = read_bytes(kExamples + "alpha-fe.par");
  older.replace(20, 0, "100 15");
  write_bytes(base() + ".p03", older);
  write_bytes(base() + ".bak", "the state before the last change\r\n");
  write_bytes(base() + ".bk1", "the state before that\r\n");
  for (const char* held : {".par", ".bak", ".bk1"}) {
    SCOPED_TRACE(held);
    const auto before = testing_support::folder_files(dir.path());
    const int holder = ::open((base() + held).c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    int result = -1;
    {
      ScriptedBoxes boxes;
      boxes.expect("Error", base() + held + " is in use by another application!", platform::kIdCancel);
      result = run([this](platform::Dialog& d) {
        d.user_type(kSetData, base() + ".exp");
        d.user_type(kSetPar, base() + ".p03");
        d.user_click(1);
      });
    }
    ::close(holder);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(testing_support::changed_files(before, testing_support::folder_files(dir.path())),
              std::vector<std::string>{});
  }
}

// A loaded series list keeps the task shown before it for the Settings dialog that follows; a
// program that starts over keeps none, so a dialog cancelled after that start leaves the task as
// the start made it instead of putting back one of a folder that may be gone.
TEST_F(SettingsDialog, AProgramThatStartsOverKeepsNoTaskFromAnEarlierSeriesList) {
  series_files.data_files(1) = "/gone/earlier.exp";
  series_files.model_spec_path_settings = "/gone/stdmx.qx";
  keep_task_before_series_list();
  reset_shared_records();
  ASSERT_EQ(start_up({}), 1);
  const std::string started = series_files.model_spec_path_settings.str();
  EXPECT_EQ(run([](platform::Dialog& d) { d.user_click(2); }), 0);
  EXPECT_EQ(series_files.model_spec_path_settings.str(), started);
  EXPECT_EQ(series_files.data_files(1).str(), "");
}

// A history copy that cannot be written over the parameter file (the disk is full for it, though
// not for the smaller backups written before it): the user is told, the dialog ends without
// success, and the .bak and .bk1 written first are put back (a .bak made where there was none is
// taken away again), so every file of the folder keeps its bytes.
TEST_F(SettingsDialog, ARestoreThatCannotWriteTheParameterFilePutsTheBackupsBack) {
  std::string older = read_bytes(kExamples + "alpha-fe.par");
  older.replace(20, 0, "100 15");
  ASSERT_GT(older.size(), 300u);
  for (const bool with_bak : {true, false}) {
    SCOPED_TRACE(with_bak ? "with a .bak" : "no .bak yet");
    write_bytes(base() + ".p03", older);
    write_bytes(base() + ".par", "the present state\r\n");
    std::filesystem::remove(base() + ".bak");
    if (with_bak) write_bytes(base() + ".bak", "the state before the last change\r\n");
    write_bytes(base() + ".bk1", "the state before that\r\n");
    const auto before = testing_support::folder_files(dir.path());
    int result = -1;
    {
      ScriptedBoxes boxes;
      boxes.expect("Error", "File " + base() + ".par cannot be created! Disk full?");
      const testing_support::FileSizeLimit full(300);
      result = run([this](platform::Dialog& d) {
        d.user_type(kSetData, base() + ".exp");
        d.user_type(kSetPar, base() + ".p03");
        d.user_click(1);
      });
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(testing_support::changed_files(before, testing_support::folder_files(dir.path())),
              std::vector<std::string>{});
  }
}

// A parameter file the user may not write (as a user without privileges meets it; the superuser
// writes through any mode): OK asks whether to use it anyway.  Yes opens the task with the file
// taken as read-only; No keeps the dialog open with the focus on the parameter file's Browse.
TEST_F(SettingsDialog, AReadOnlyParameterFileIsUsedOnlyWhenTheUserSaysSo) {
  ::chmod(dir.path().c_str(), 0755);
  const std::string question = "Question: File " + base() + ".par\nis of the read-only type!\n\nUse it anyway?\n";
  const struct {
    int answer;
    std::string outcome;
  } cases[] = {
      {platform::kIdYes, question + "ended with 1, read-only accepted 1\n"},
      {platform::kIdNo, question + "open, focus " + std::to_string(kSetParBrowse) + "\nended with 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const auto before = testing_support::folder_files(dir.path());
    const std::string outcome = testing_support::text_from_unprivileged(dir.path().string(), [&] {
      std::string said;
      platform::hooks().message_box = [&](const platform::MessageBoxRequest& r) {
        said += r.caption + ": " + r.text + "\n";
        return r.caption == "Question" ? c.answer : platform::kIdOk;
      };
      platform::push_dialog_user("SetBox", [&](platform::Dialog& d) {
        d.user_type(kSetData, base() + ".exp");
        d.user_type(kSetPar, base() + ".par");
        d.user_click(1);
        if (!d.is_open()) return;
        said += "open, focus " + std::to_string(d.focus()) + "\n";
        d.user_click(2);
      });
      const int result = platform::run_dialog(settings_box_template(), settings_box_procedure());
      said += "ended with " + std::to_string(result);
      if (result == 1) said += ", read-only accepted " + std::to_string(state_flags.par_read_only_accepted);
      return said + "\n";
    });
    if (outcome.empty()) GTEST_SKIP() << "no user without privileges can reach " << dir.path();
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(testing_support::changed_files(before, testing_support::folder_files(dir.path())),
              std::vector<std::string>{});
  }
}

// A parameter file the user may not write, accepted with Yes: the fit runs and leaves it as it
// was, and neither Undo nor Redo is offered after it, as neither could write the file.
TEST_F(SettingsDialog, AfterARunOnAReadOnlyParameterFileNoStepIsOffered) {
  ::chmod(dir.path().c_str(), 0777);
  const std::string par = read_bytes(base() + ".par");
  const std::string outcome = testing_support::text_from_unprivileged(dir.path().string(), [&] {
    std::string said;
    platform::hooks().message_box = [&](const platform::MessageBoxRequest& r) {
      said += r.caption + ": " + r.text + "\n";
      return r.caption == "Question" ? platform::kIdYes : platform::kIdOk;
    };
    platform::push_dialog_user("SetBox", [&](platform::Dialog& d) {
      d.user_type(kSetData, base() + ".exp");
      d.user_type(kSetPar, base() + ".par");
      d.user_click(1);
    });
    run_command(kCommandSettings);
    const auto run_posted = [] {
      for (int command = 0; platform::take_posted_command(command);) run_command(command);
      while (idle_pass()) {
      }
    };
    run_posted();
    said += "Fitting\n";
    run_command(kCommandFitting);
    run_posted();
    const auto offered = [](int id) { return (platform::frame_state().menu_state(id) & platform::kMenuGrayed) == 0; };
    const int stop = fit_control.stop_code;
    said += stop == kStopRTest || stop == kStopQTest ? "fitted" : "stop " + std::to_string(stop);
    return said + ", Undo " + std::to_string(offered(kCommandUndo)) + ", Redo " + std::to_string(offered(kCommandRedo)) +
           "\n";
  });
  if (outcome.empty()) GTEST_SKIP() << "no user without privileges can reach " << dir.path();
  EXPECT_EQ(outcome, "Question: File " + base() + ".par\nis of the read-only type!\n\nUse it anyway?\nFitting\n" +
                         "Attention!: It is not possible to write into the file " + base() + ".par!\n" +
                         "fitted, Undo 0, Redo 0\n");
  EXPECT_EQ(read_bytes(base() + ".par"), par);
}

// A restore that fails half-way on a disk that puts no more files in place: the first backup was
// kept in the second, the copy over the first fails, and putting the second back fails too.  Each
// file that could not be written is named with the reason, and the dialog ends without success.
int renames_until_failure = 0;
int renames_then_failure(const char* from, const char* to) {
  if (renames_until_failure-- > 0) return ::rename(from, to);
  errno = EIO;
  return -1;
}

TEST_F(SettingsDialog, APutBackThatFailsAfterAFailedRestoreIsNamed) {
  std::string older = read_bytes(kExamples + "alpha-fe.par");
  older.replace(20, 0, "100 15");
  write_bytes(base() + ".p03", older);
  write_bytes(base() + ".bak", "the state before the last change\r\n");
  write_bytes(base() + ".bk1", "the state before that\r\n");
  const std::string par = read_bytes(base() + ".par");
  renames_until_failure = 1;   // .bak to .bk1
  set_rename_call(renames_then_failure);
  int result = -1;
  {
    ScriptedBoxes boxes;
    boxes.expect("Error", "File " + base() + ".bak cannot be created! Input/output error.")
        .expect("Error", "File " + base() + ".bk1 cannot be created! Input/output error.");
    result = run([this](platform::Dialog& d) {
      d.user_type(kSetData, base() + ".exp");
      d.user_type(kSetPar, base() + ".p03");
      d.user_click(1);
    });
  }
  set_rename_call(nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read_bytes(base() + ".par"), par);
  EXPECT_EQ(read_bytes(base() + ".bak"), "the state before the last change\r\n");
}

// Browse beside the calibration field: the file dialog of calibration files, its Help, and the
// path chosen shown in the field; OK takes it as the task's calibration file, so that a spectrum
// in channels can be transformed to velocity.  A cancelled file dialog leaves the field as it was.
TEST_F(SettingsDialog, BrowseChoosesTheCalibrationFileThatOkPutsInForce) {
  for (const char* name : {"chan.exp", "chan.par", "chan.cal"})
    write_bytes(dir.file(name), read_bytes(kExamples + "alpha-fe-channels" + std::string(name).substr(4)));
  std::vector<std::string> helps;
  platform::hooks().help_popup = [&helps](std::string_view text, platform::Point) {
    helps.emplace_back(text);
    return 1;
  };
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "chosen" : "cancelled");
    helps.clear();
    int asked = 0;
    platform::hooks().file_dialog = [&](const platform::FileDialogRequest& r) {
      ++asked;
      EXPECT_EQ(r.title, "Open calibration file");
      EXPECT_EQ(r.filter_list, "calibration files (*.CAL)|*.CAL|all files (*.*)|*.*||");
      EXPECT_EQ(r.default_extension, "cal");
      EXPECT_FALSE(r.save);
      if (r.on_help) r.on_help();
      if (!chosen) return platform::FileDialogResult{};
      return platform::FileDialogResult{true, 0, {dir.file("chan.cal")}};
    };
    platform::push_dialog_user("SetBox", [&](platform::Dialog& d) {
      d.user_type(kSetData, dir.file("chan.exp"));
      d.user_type(kSetPar, dir.file("chan.par"));
      d.user_type(kSetCalibration, "");
      d.user_click(kSetCalibrationBrowse);
      EXPECT_EQ(d.item_text(kSetCalibration), chosen ? dir.file("chan.cal") : "");
      d.user_click(1);
    });
    ASSERT_TRUE(run_command(kCommandSettings));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(helps, std::vector<std::string>{"Opens file with calibration coefficients. Its specification is "
                                              "essential for the computing of final physical characteristics."});
    EXPECT_EQ(series_files.calibration_file.str(), chosen ? dir.file("chan.cal") : "");
    EXPECT_EQ(state_flags.calibration_file_present, chosen);
    if (chosen) {
      EXPECT_EQ(series_files.calibration_folder.str(), dir.path().string() + "/");
    }
    // Transform to velocity: offered for a task in channels with a calibration file.
    EXPECT_EQ((platform::frame_state().menu_state(kCommandTransform) & platform::kMenuGrayed) == 0, chosen);
    int command = 0;
    while (platform::take_posted_command(command)) {
    }
  }
}

TEST_F(SettingsDialog, TheCommandOpensTheTaskInModelModeAndPostsZero) {
  fit_control.point_count = 0;
  platform::push_dialog_user("SetBox", [this](platform::Dialog& d) {
    d.user_type(kSetData, base() + ".exp");
    d.user_type(kSetPar, base() + ".par");
    d.user_click(1);
  });
  run_command(98);
  EXPECT_EQ(platform::frame_state().caption(), "Task: alpha fe");
  EXPECT_TRUE(platform::frame_state().button_enabled(204));
  int command = 0;
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 204);
  EXPECT_EQ(fit_control.point_count, 512);   // the data file was read
}

TEST_F(SettingsDialog, WithoutAParameterFileTheCommandShowsTheMeasuredSpectrumForANewModel) {
  std::filesystem::remove(base() + ".par");
  background_model.background_shape = 6;   // the model of the task before
  background_model.background_param_count = 4;
  plot_ranges = PlotRanges{};
  platform::push_dialog_user("SetBox", [this](platform::Dialog& d) {
    d.user_type(kSetData, base() + ".exp");
    d.user_type(kSetPar, base() + ".par");
    d.user_click(1);
  });
  run_command(98);
  EXPECT_TRUE(state_flags.experiment_only_mode);
  int command = 0;
  EXPECT_FALSE(platform::take_posted_command(command));   // nothing to compile
  EXPECT_FALSE(platform::frame_state().button_enabled(204));
  // The graph spans every measured count, and the velocities from one step beyond either end.
  const int n = fit_control.point_count;
  ASSERT_EQ(n, 512);
  const float* counts = spectrum_points.measured.row(1);
  const auto [low, high] = std::minmax_element(counts, counts + n);
  EXPECT_EQ(plot_ranges.y_min, *low);
  EXPECT_EQ(plot_ranges.y_max, *high);
  EXPECT_LT(*low, *high);
  const auto x = [](int j) { return spectrum_points.x(1, j); };
  EXPECT_FLOAT_EQ(plot_ranges.x_min, 2.0f * x(1) - x(2));
  EXPECT_FLOAT_EQ(plot_ranges.x_max, 2.0f * x(n) - x(n - 1));
  // A model begun now starts from the relative background of one level.
  EXPECT_EQ(background_model.background_shape, 1);
  EXPECT_EQ(background_model.background_param_count, 1);
  EXPECT_EQ(background_model.background_mode, 1);
  EXPECT_TRUE(state_flags.component_mode);
}

// Zero runs the model with the time limit of its parameter file and leaves none in force when
// the file gives none: Settings opened afterwards shows the limit it accepted last, and its OK
// passes without a word.
TEST_F(SettingsDialog, AfterZeroTheDialogShowsTheTimeLimitItAcceptedLast) {
  platform::push_dialog_user("SetBox", [this](platform::Dialog& d) {
    d.user_type(kSetData, base() + ".exp");
    d.user_type(kSetPar, base() + ".par");
    d.user_type(kSetTime, "300");
    d.user_click(1);
  });
  run_command(kCommandSettings);
  for (int command = 0; platform::take_posted_command(command);) run_command(command);
  while (idle_pass()) {}
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
  ScriptedBoxes boxes;   // no message
  const int result = run([](platform::Dialog& d) {
    EXPECT_EQ(d.item_text(kSetTime), "300");
    d.user_click(1);
    if (d.is_open()) d.user_escape();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(fit_control.timlim, 300);
}

// A series of two members whose files are copies of the example, in the folders given.
class SettingsSeries : public SettingsDialog {
 protected:
  void TearDown() override {
    platform::reset_hooks();
    SettingsDialog::TearDown();
  }
  std::string member(const std::string& folder, const std::string& task) {
    std::filesystem::create_directories(dir.file(folder));
    const std::string path = dir.file(folder) + "/" + task;
    write_bytes(path + ".exp", read_bytes(kExamples + "alpha-fe.exp"));
    write_bytes(path + ".par", read_bytes(kExamples + "alpha-fe.par"));
    return path;
  }
  std::vector<std::pair<std::string, std::string>> members() const {
    std::vector<std::pair<std::string, std::string>> list;
    for (int k = 1; k <= fit_control.spectrum_count; ++k)
      list.emplace_back(series_files.data_files(k).str(), series_files.par_files(k).str());
    return list;
  }
  // A series list of the members a and b, which the file dialog of the next command chooses.
  void offer_series_list(const std::string& a, const std::string& b) {
    const std::string list = dir.file("series.srs");
    write_bytes(list, a + ".exp\r\n" + a + ".par\r\n" + b + ".exp\r\n" + b + ".par\r\n");
    platform::hooks().file_dialog = [list](const platform::FileDialogRequest&) {
      platform::FileDialogResult result;
      result.chosen = true;
      result.paths = {list};
      return result;
    };
  }
  // The members a and b, in one folder or in two, offered as a series list and loaded: Load Series
  // posts Settings.
  struct Folders {
    const char* first_folder;
    const char* second_folder;
  };
  static constexpr Folders kOneFolderAndTwo[] = {{"same", "same"}, {"one", "two"}};
  void load_members(const Folders& c, std::string& a, std::string& b) {
    a = member(c.first_folder, "a");
    b = member(c.second_folder, "b");
    offer_series_list(a, b);
    ASSERT_TRUE(run_command(kCommandLoadSeries));
    int posted = 0;
    ASSERT_TRUE(platform::take_posted_command(posted));
    EXPECT_EQ(posted, kCommandSettings);
  }
};

// Several data files chosen at once make a series whose parameter files lie beside them, in one
// folder or in two; OK (Enter in the data field, where Browse leaves the focus) opens each member
// with its own files, where they lie.
TEST_F(SettingsSeries, DataFilesChosenTogetherAreOpenedWithTheirParameterFiles) {
  struct Case {
    const char *folder_a, *a, *folder_b, *b;
  };
  for (const Case& c : {Case{"run", "a", "run", "b"}, Case{"A", "one", "B", "two"}}) {
    SCOPED_TRACE(c.folder_b);
    const std::string a = member(c.folder_a, c.a), b = member(c.folder_b, c.b);
    platform::hooks().file_dialog = [&](const platform::FileDialogRequest&) {
      platform::FileDialogResult result;
      result.chosen = true;
      result.paths = {a + ".exp", b + ".exp"};
      return result;
    };
    const int result = run([&](platform::Dialog& d) {
      d.user_click(kSetDataBrowse);
      EXPECT_EQ(d.focus(), kSetData);
      EXPECT_EQ(d.item_text(kSetPar), a + ".par");
      d.user_enter();
      if (d.is_open()) d.user_escape();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(members(), (std::vector<std::pair<std::string, std::string>>{
                             {a + ".exp", a + ".par"}, {b + ".exp", b + ".par"}}));
  }
}

// Record 1 of member 1 numbers the next run of a series as it does for one spectrum: a new
// sequence is run 1, one in progress goes on, and counters that cannot be read stop the dialog.
TEST_F(SettingsSeries, TheCountersOfMemberOneNumberTheRunOfTheSeries) {
  const struct {
    const char* counters;
    int result;
    int run_counter;
  } cases[] = {{"      ", 1, 1}, {"100  3", 1, 101}, {"abc  3", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counters);
    const std::string a = member("run", "a"), b = member("run", "b");
    const std::string par = read_bytes(a + ".par");
    write_bytes(a + ".par", par.substr(0, 20) + c.counters + par.substr(par.find("\r\n")));
    run_state.run_counter = 0;
    ScriptedBoxes boxes;
    if (c.result == 0) boxes.expect("Error", "Error in the first line of the parameter file!");
    platform::hooks().file_dialog = [&](const platform::FileDialogRequest&) {
      return platform::FileDialogResult{true, 0, {a + ".exp", b + ".exp"}};
    };
    const int result = run([](platform::Dialog& d) {
      d.user_click(kSetDataBrowse);
      d.user_click(1);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(run_state.run_counter, c.run_counter);
  }
}

// A parameter file chosen with Browse in a series is the file of the member chosen last in the
// parameter list, in the series' folder or another one; OK (a click, or Enter in the field) opens
// every member with its file, and so does the next Settings.
TEST_F(SettingsSeries, AParameterFileBrowsedForIsThatOfTheMemberChosenInTheList) {
  const std::string a = member("run", "a"), b = member("run", "b");
  const std::string b2 = member("run", "b2"), elsewhere = member("other", "b"), a_elsewhere = member("other", "a");
  struct Case {
    const char* what;
    int member;          // the list entry chosen before Browse (0-based)
    std::string chosen;  // the parameter file chosen
    bool enter;          // OK by Enter in the field, else by a click
    std::vector<std::pair<std::string, std::string>> opened;
  };
  const Case cases[] = {
      {"member 2, same folder, click", 1, b2 + ".par", false, {{a + ".exp", a + ".par"}, {b + ".exp", b2 + ".par"}}},
      {"member 2, same folder, Enter", 1, b2 + ".par", true, {{a + ".exp", a + ".par"}, {b + ".exp", b2 + ".par"}}},
      {"member 2, another folder", 1, elsewhere + ".par", false, {{a + ".exp", a + ".par"}, {b + ".exp", elsewhere + ".par"}}},
      {"member 1, another folder", 0, a_elsewhere + ".par", true, {{a + ".exp", a_elsewhere + ".par"}, {b + ".exp", b + ".par"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::hooks().file_dialog = [&](const platform::FileDialogRequest& request) {
      platform::FileDialogResult result;
      result.chosen = true;
      if (request.multi_select) result.paths = {a + ".exp", b + ".exp"};
      else result.paths = {c.chosen};
      return result;
    };
    ScriptedBoxes none;
    const int result = run([&c](platform::Dialog& d) {
      d.user_click(kSetDataBrowse);
      d.user_focus(kSetPar);
      d.user_drop_down(kSetPar);
      d.user_choose(kSetPar, c.member);
      d.user_press(kSetParBrowse);
      d.user_click(kSetParBrowse);
      EXPECT_EQ(d.item_text(kSetPar), c.chosen);
      if (c.enter) {
        d.user_enter();
      } else {
        d.user_press(1);
        d.user_click(1);
      }
      if (d.is_open()) d.user_escape();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(members(), c.opened);
    // Settings again: passing through the data list leaves each member its parameter file.
    EXPECT_EQ(run([](platform::Dialog& d) {
                d.user_focus(kSetData);
                d.user_press(1);
                d.user_click(1);
              }),
              1);
    EXPECT_EQ(members(), c.opened);
  }
}

// A history copy of member 2 of a series, chosen with History... after member 2 was chosen in the
// parameter list, or typed over member 2's entry of the list: OK restores it as member 2's
// parameter file (the one before to its backup), and member 1's files keep every byte.
TEST_F(SettingsSeries, AMembersHistoryCopyIsRestoredAsItsParameterFile) {
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed in the list" : "History...");
    const std::string a = member("run", "a"), b = member("run", "b");
    std::string older = read_bytes(b + ".par");
    older.replace(older.find("0.9980000"), 9, "0.9970000");
    write_bytes(b + ".p03", older);
    const std::string present = read_bytes(b + ".par");
    const auto before = testing_support::folder_files(dir.file("run"));
    std::vector<std::string> offered;
    platform::hooks().file_dialog = [&](const platform::FileDialogRequest& request) {
      platform::FileDialogResult result;
      result.chosen = true;
      if (request.multi_select) {
        result.paths = {a + ".exp", b + ".exp"};
      } else {
        offered.push_back(request.filter_list);
        result.paths = {b + ".p03"};
      }
      return result;
    };
    ScriptedBoxes none;
    const int result = run([&](platform::Dialog& d) {
      d.user_click(kSetDataBrowse);
      d.user_focus(kSetPar);
      d.user_drop_down(kSetPar);
      d.user_choose(kSetPar, 1);
      if (typed) {
        d.user_type(kSetPar, "b.p03");
      } else {
        d.user_click(kSetHistory);
      }
      d.user_click(1);
      if (d.is_open()) d.user_escape();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(offered, typed ? std::vector<std::string>{}
                             : std::vector<std::string>{"fitting parameter files (b.P*)|b.P*|all files (*.*)|*.*||"});
    EXPECT_EQ(series_files.par_files(2).str(), b + ".par");
    EXPECT_EQ(read_bytes(b + ".par"), older);
    EXPECT_EQ(read_bytes(b + ".bak"), present);
    for (const char* name : {"a.exp", "a.par", "b.exp", "b.p03"})
      EXPECT_EQ(read_bytes(dir.file("run") + "/" + name), before.at(name)) << name;
    std::filesystem::remove_all(dir.file("run"));
  }
}

// History for a member of a series opens the folder of that member's parameter file and proposes
// it, in one folder and in two, whichever member the parameter list shows.
TEST_F(SettingsSeries, HistoryOpensTheFolderOfTheMemberShown) {
  for (const Folders& c : kOneFolderAndTwo) {
    std::string a, b;
    ASSERT_NO_FATAL_FAILURE(load_members(c, a, b));
    std::vector<std::vector<std::string>> offered;
    platform::hooks().file_dialog = [&](const platform::FileDialogRequest& r) {
      offered.push_back({r.filter_list, r.initial_folder, r.initial_file});
      return platform::FileDialogResult{};
    };
    run([&](platform::Dialog& d) {
      d.user_focus(kSetPar);
      for (const int shown : {1, 0}) {
        d.user_drop_down(kSetPar);
        d.user_choose(kSetPar, shown);
        d.user_click(kSetHistory);
      }
      d.user_escape();
    });
    // The copies of the member's task (its path without the extension), in its folder.
    const auto history_of = [](const std::string& task) {
      const std::string name = task.substr(task.rfind('/') + 1);
      return std::vector<std::string>{"fitting parameter files (" + name + ".P*)|" + name + ".P*|all files (*.*)|*.*||",
                                      task.substr(0, task.rfind('/') + 1), task + ".par"};
    };
    EXPECT_EQ(offered, (std::vector<std::vector<std::string>>{history_of(b), history_of(a)})) << c.second_folder;
  }
}

// A series list names each member with its folder: members in other folders than the first are
// opened where they lie, and a list of one folder keeps the names behind that folder.
TEST_F(SettingsSeries, ALoadedListOpensEachMemberInItsOwnFolder) {
  for (const Folders& c : kOneFolderAndTwo) {
    std::string a, b;
    ASSERT_NO_FATAL_FAILURE(load_members(c, a, b));
    const int result = run([&](platform::Dialog& d) {
      if (a.substr(0, a.size() - 1) == b.substr(0, b.size() - 1)) {
        EXPECT_EQ(d.find(kSetData)->items, (std::vector<std::string>{"a.exp", "b.exp"}));
      }
      d.user_drop_down(kSetPar);   // the list refills itself and shows member 1's file
      EXPECT_EQ(d.item_text(kSetPar), a + ".par");
      d.user_focus(kSetPar);   // the parameter field visited: leaving it rewrites its text
      d.user_press(1);
      d.user_click(1);
      if (d.is_open()) d.user_escape();
    });
    EXPECT_EQ(result, 1) << c.second_folder;
    EXPECT_EQ(members(), (std::vector<std::pair<std::string, std::string>>{
                             {a + ".exp", a + ".par"}, {b + ".exp", b + ".par"}}))
        << c.second_folder;
  }
}

// A loaded list whose members would write their work files (named by the parameter file, beside
// the data file and beside the parameter file) where another member writes its own, or over those
// of another task, is refused at OK with the member named; no file changes.
TEST_F(SettingsSeries, AListWhoseMembersWorkFilesAreNotTheirOwnIsRefused) {
  const std::string one = member("run", "one"), two = member("run", "two"), c = member("run", "c");
  const std::string s_first = member("models-1", "s"), s_second = member("models-2", "s");
  const std::string elsewhere = member("models-1", "c");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> list;  // data and parameter file of each member
    std::string message;
  };
  const Case cases[] = {
      {"two models of one name for two spectra of one folder",
       {{one + ".exp", s_first + ".par"}, {two + ".exp", s_second + ".par"}},
       "Spectrum 2 of the series (" + s_second + ".par) would write its work files (" + dir.file("run") +
           "/s.*) where spectrum 1 (" + s_first + ".par) writes its own: each spectrum needs files of its own."},
      {"a model named as another task beside the spectrum",
       {{one + ".exp", one + ".par"}, {two + ".exp", elsewhere + ".par"}},
       "Spectrum 2 of the series (" + elsewhere + ".par) would write its work files (" + c +
           ".*) over those of the task of " + c + ".exp: each spectrum needs files of its own."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::string records;
    for (const auto& [data, par] : k.list) records += data + "\r\n" + par + "\r\n";
    const std::string list = dir.file("series.srs");
    write_bytes(list, records);
    platform::hooks().file_dialog = [list](const platform::FileDialogRequest&) {
      platform::FileDialogResult result;
      result.chosen = true;
      result.paths = {list};
      return result;
    };
    ASSERT_TRUE(run_command(kCommandLoadSeries));
    int posted = 0;
    ASSERT_TRUE(platform::take_posted_command(posted));
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file()) before[entry.path().string()] = read_bytes(entry.path().string());
    ScriptedBoxes boxes;
    boxes.expect("Error", k.message);
    EXPECT_EQ(run([](platform::Dialog& d) {
                d.user_click(1);
                if (d.is_open()) d.user_escape();
              }),
              0);
    std::map<std::string, std::string> after;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file()) after[entry.path().string()] = read_bytes(entry.path().string());
    EXPECT_TRUE(after == before);
  }
}

// The task in the window as the user sees it: its files, its numbers and its parameters.
struct ShownTask {
  std::vector<std::pair<std::string, std::string>> files;
  std::string task, calibration;
  int members = 0, approximations = 0, time_limit = 0, q = 0, alpha = 0, run_counter = 0;
  bool experiment_only = false;
  std::vector<float> values;
  bool operator==(const ShownTask&) const = default;
};

// Cancel after an OK that failed leaves the task the dialog found, whatever the OK stored before
// its checks (a series browsed for, the limits, a calibration file); an Add then goes on with that
// task in the window.
TEST_F(SettingsSeries, CancelAfterAFailedOkKeepsTheTaskTheDialogFound) {
  const std::string a = member("run", "a"), b = member("run", "b");
  platform::push_dialog_user("SetBox", [this](platform::Dialog& d) {
    d.user_type(kSetData, base() + ".exp");
    d.user_type(kSetPar, base() + ".par");
    d.user_type(kSetApproximations, "20");
    d.user_type(kSetTime, "300");
    d.user_click(1);
  });
  run_command(kCommandSettings);
  for (int command = 0; platform::take_posted_command(command);) run_command(command);
  while (idle_pass()) {}
  ASSERT_NE(run_state.display_state, kDisplayStart);
  auto shown = [this] {
    ShownTask t{members(), series_files.task_names(1).str(), series_files.calibration_file.str(), fit_control.spectrum_count, model_description.approximations_limit, fit_control.timlim, tool_settings.accuracy_q, tool_settings.accuracy_alpha, run_state.run_counter, state_flags.experiment_only_mode, {}};
    for (int i = 1; i <= fit_control.param_count; ++i) t.values.push_back(parameter_table.values(i, 1));
    return t;
  };
  const ShownTask before = shown();
  ASSERT_EQ(before.members, 1);
  ASSERT_GT(before.values.size(), 1u);

  struct Case {
    const char* what;
    std::function<void(platform::Dialog&)> user;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"a series browsed for, approximations 7, Q 9",
       [](platform::Dialog& d) {
         d.user_click(kSetDataBrowse);
         d.user_type(kSetApproximations, "7");
         d.user_type(kSetQ, "9");
       },
       {"Error in the value of \"Q\" parameter!"}},
      {"another task typed, time 0, a calibration file missing",
       [&a](platform::Dialog& d) {
         d.user_type(kSetData, a + ".exp");
         d.user_focus(kSetTime);
         d.user_type(kSetTime, "0");
         d.user_type(kSetAlpha, "7");
         d.user_type(kSetCalibration, a + ".cal");
       },
       {"Error in the value of computing time limit!", "Calibration file not found!"}},
      {"a data file missing, every number good",
       [&b](platform::Dialog& d) {
         d.user_type(kSetData, b + "-missing.exp");
         d.user_type(kSetApproximations, "5");
         d.user_type(kSetQ, "3");
       },
       {"File of experimental data not found!"}},
  };
  for (const Case& c : cases) {
    platform::hooks().file_dialog = [&](const platform::FileDialogRequest&) {
      platform::FileDialogResult result;
      result.chosen = true;
      result.paths = {a + ".exp", b + ".exp"};
      return result;
    };
    ScriptedBoxes boxes;
    for (const std::string& m : c.messages) boxes.expect("Error", m);
    const int result = run([&c](platform::Dialog& d) {
      c.user(d);
      d.user_click(1);
      EXPECT_TRUE(d.is_open());
      d.user_click(2);
    });
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(shown(), before) << c.what;
  }
  // A series list loaded and its Settings cancelled: the task shown before the list stays.
  offer_series_list(a, b);
  ASSERT_TRUE(run_command(kCommandLoadSeries));
  {
    ScriptedBoxes boxes;
    boxes.expect("Question", "Do you want to clean after the last task?", platform::kIdNo);
    platform::push_dialog_user("SetBox", [](platform::Dialog& d) { d.user_escape(); });
    for (int command = 0; platform::take_posted_command(command);) run_command(command);
  }
  EXPECT_EQ(shown(), before);

  // An Add goes on with the task shown: the component is placed, the model computed again, no
  // message, the window keeps the task.
  ScriptedBoxes none;
  platform::push_dialog_user("SINGLBOX", [](platform::Dialog& d) {
    d.user_type(resources::kSingletIntensityField, "0.05");
    d.user_type(resources::kSingletPositionField, "0.5");
    d.user_click(1);
  });
  ASSERT_TRUE(run_command(kCommandAddSinglet));
  for (int command = 0; platform::take_posted_command(command);) run_command(command);
  while (idle_pass()) {}
  EXPECT_NE(run_state.display_state, kDisplayStart);
  EXPECT_EQ(fit_control.spectrum_count, 1);
  EXPECT_EQ(series_files.data_files(1).str(), base() + ".exp");
  EXPECT_GT(fit_control.param_count, static_cast<int>(before.values.size()));   // the singlet's
}

}  // namespace
}  // namespace pelmar
