// The settings through Exit and the next start, as a user meets them: what Settings showed and
// took is what the exit saves, whatever a run did to the fit's own limits; every field of the
// settings file comes back as it was left; and every value the file holds is one its dialog takes
// again, because the dialogs take no value the file cannot hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/main_window.h"
#include "app/message_loop.h"
#include "app/settings_dialog.h"
#include "app/settings_file.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/record_reset.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "fit/stop_tests.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/command_ids.h"
#include "resources/fold_dialogs.h"
#include "spectra/file_dialogs.h"
#include "support/examples.h"
#include "support/scripted_boxes.h"
#include "treatment/fold_dialog.h"

namespace pelmar {
namespace {

using platform::Dialog;
using testing_support::example;
using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::write_bytes;
namespace r = resources;

class SettingsRoundTrip : public AppStart {
 protected:
  void SetUp() override {
    AppStart::SetUp();
    ASSERT_EQ(start_up({}), 1);
    copy_example("alpha-fe", "alpha fe");
  }
  void TearDown() override {
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    AppStart::TearDown();
  }
  void copy_example(const std::string& example_name, const std::string& task) {
    for (const char* extension : {".exp", ".par"})
      write_bytes(dir.file(task + extension), read_bytes(example(example_name + extension)));
  }

  // Exit (the files of the task kept), then the program started again from the start state of
  // every record, as a new process starts.
  void exit_and_start() {
    {
      ScriptedBoxes boxes;
      boxes.expect("Question", "Do you want to clean after the last task?", platform::kIdNo);
      ASSERT_TRUE(main_window_command(kCommandExit));
    }
    reset_shared_records();
    ASSERT_EQ(start_up({}), 1);
  }

  // The commands posted (Zero after Settings) and the runs they start, to their end.
  static void run_posted() {
    for (int command = 0; platform::take_posted_command(command);) run_command(command);
    while (idle_pass()) {}
  }

  // The Settings dialog as the user acts in it; its result.
  static int settings(const std::function<void(Dialog&)>& user) {
    platform::push_dialog_user("SetBox", user);
    return platform::run_dialog(settings_box_template(), settings_box_procedure());
  }

  std::vector<std::string> records() const {
    const std::string bytes = read_bytes(settings_path());
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
      out.push_back(bytes.substr(start, end - start));
    return out;
  }
};

// From an empty configuration: Settings shows the time limit 600 and takes it; the Zero that
// follows leaves the fit with the parameter file's time limit (none); the exit saves 600, and at
// the next start Settings shows it again and its OK passes.  A file an earlier version left with
// a time limit of 0 starts with the default in its place.
TEST_F(SettingsRoundTrip, TheTimeLimitSettingsShowedIsTheOneSavedAndTakenAgain) {
  platform::push_dialog_user("SetBox", [this](Dialog& d) {
    EXPECT_EQ(d.item_text(kSetTime), "600");
    EXPECT_EQ(d.item_text(kSetApproximations), "50");
    d.user_type(kSetData, dir.file("alpha fe.exp"));
    d.user_type(kSetPar, dir.file("alpha fe.par"));
    d.user_click(1);
  });
  ASSERT_TRUE(run_command(kCommandSettings));
  run_posted();
  ASSERT_EQ(fit_control.stop_code, kStopZeroApproximation);

  exit_and_start();
  std::vector<std::string> saved = records();
  ASSERT_GE(saved.size(), 18u);
  EXPECT_EQ(saved[3], "   600");
  EXPECT_EQ(saved[4], "    50");
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ScriptedBoxes boxes;   // no message
    EXPECT_EQ(settings([](Dialog& d) {
                EXPECT_EQ(d.item_text(kSetTime), "600");
                EXPECT_EQ(d.item_text(kSetApproximations), "50");
                d.user_click(1);
                if (d.is_open()) d.user_escape();
              }),
              1);
    EXPECT_EQ(fit_control.timlim, 600);
    // The records as an earlier version wrote them after a run.
    saved[3] = "     0";
    std::string bytes;
    for (const std::string& record : saved) bytes += record + "\r\n";
    write_bytes(settings_path(), bytes);
    reset_shared_records();
    ASSERT_EQ(start_up({}), 1);
    EXPECT_EQ(series_files.data_files(1).str(), dir.file("alpha fe.exp"));   // the records after it
  }
}

// Every field set as the dialogs take it, at the edges of what they take, comes back at the next
// start as it was left (the series members, the titles, the limits, the accuracy, the calibration
// file, the editor, the last imported files, the spectrometer with its folding point and search,
// the decimal comma), and Settings and the folding dialog show it again and take it.
TEST_F(SettingsRoundTrip, EveryFieldComesBackThroughExitAndStartAndItsDialogTakesItAgain) {
  copy_example("alpha-fe", "second");
  write_bytes(dir.file("foilv.cal"), "    0.080000 0.000000\r\n    256.0000   0.0000\r\n");
  platform::push_dialog_user("SetBox", [this](Dialog& d) {
    d.user_type(kSetData, dir.file("alpha fe.exp"));
    d.user_type(kSetPar, dir.file("alpha fe.par"));
    d.user_type(kSetTime, "999999");
    d.user_type(kSetApproximations, "999999");
    d.user_type(kSetQ, "8");
    d.user_type(kSetAlpha, "8");
    d.user_type(kSetCalibration, dir.file("foilv.cal"));
    d.user_click(1);
  });
  ASSERT_TRUE(run_command(kCommandSettings));
  run_posted();
  ASSERT_EQ(fit_control.stop_code, kStopZeroApproximation);
  {
    // The fold refuses the point on this spectrum, and what was typed stays.
    ScriptedBoxes boxes;
    boxes.expect("Error", "lies too far from the middle");
    platform::push_dialog_user("FoldBox", [](Dialog& d) {
      d.user_type(r::kFoldLetter, "Z");
      d.user_type(r::kFoldPoint, "9999.999");
      d.user_click(r::kFoldComputeYes);
      d.user_type(r::kFoldStep, "-99.9999");
      d.user_type(r::kFoldStepCount, "10000");
      d.user_click(1);
      d.user_escape();
    });
    EXPECT_EQ(folding_dialog(), 0);
  }
  // The second member of a series, the editor, the files of the last imports and the decimal
  // comma, as their commands leave them.
  fit_control.spectrum_count = 2;
  series_files.task_names(2) = "second";
  series_files.data_files(2) = dir.file("second.exp");
  series_files.par_files(2) = dir.file("second.par");
  series_files.titles(2) = "Fe3+ oxide-hydroxide, 295 K";
  series_files.editor_path = "/usr/bin/mousepad";
  series_files.last_text_file = dir.file("raw sweep.txt");
  file_dialog_paths.last_binary_file = dir.file("raw sweep.ms3");
  state_flags.decimal_comma = true;

  exit_and_start();
  const SettingsValues v = settings_from_records();
  EXPECT_EQ(v.spectrum_count, 2);
  EXPECT_EQ(v.members(1).task.view(), "alpha fe");
  EXPECT_EQ(v.members(1).data.view(), dir.file("alpha fe.exp"));
  EXPECT_EQ(v.members(1).par.view(), dir.file("alpha fe.par"));
  EXPECT_EQ(v.members(1).title.view(), "alpha-Fe foil 25 um, 295 K, 57Fe, velocity scale (synthetic)");
  EXPECT_EQ(v.members(2).task.view(), "second");
  EXPECT_EQ(v.members(2).data.view(), dir.file("second.exp"));
  EXPECT_EQ(v.members(2).par.view(), dir.file("second.par"));
  EXPECT_EQ(v.members(2).title.view(), "Fe3+ oxide-hydroxide, 295 K");
  EXPECT_EQ(v.timlim, 999999);
  EXPECT_EQ(v.approximations_limit, 999999);
  EXPECT_EQ(v.accuracy_q, 8);
  EXPECT_EQ(v.accuracy_alpha, 8);
  EXPECT_EQ(v.calibration_file.view(), dir.file("foilv.cal"));
  EXPECT_EQ(v.editor_path.view(), "/usr/bin/mousepad");
  EXPECT_EQ(v.last_text_file.view(), dir.file("raw sweep.txt"));
  EXPECT_EQ(v.last_binary_file.view(), dir.file("raw sweep.ms3"));
  EXPECT_EQ(v.spectrometer_index, 26);
  EXPECT_EQ(v.fold_points[25], 9999.999f);
  EXPECT_EQ(v.fold_step, -99.9999f);
  EXPECT_EQ(v.fold_step_count, 10000);
  EXPECT_TRUE(v.decimal_comma);
  EXPECT_EQ(fit_control.timlim, 999999);
  EXPECT_EQ(model_description.approximations_limit, 999999);

  ScriptedBoxes boxes;   // no message
  EXPECT_EQ(settings([](Dialog& d) {
              EXPECT_EQ(d.item_text(kSetTime), "999999");
              EXPECT_EQ(d.item_text(kSetApproximations), "999999");
              EXPECT_EQ(d.item_text(kSetQ), "8");
              EXPECT_EQ(d.item_text(kSetAlpha), "8");
              d.user_click(1);
              if (d.is_open()) d.user_escape();
            }),
            1);
  platform::push_dialog_user("FoldBox", [](Dialog& d) {
    EXPECT_EQ(d.item_text(r::kFoldLetter), "Z");
    EXPECT_EQ(d.item_text(r::kFoldStep), "  -99.9999");
    EXPECT_EQ(d.item_text(r::kFoldStepCount), "10000");
    d.user_escape();
  });
  EXPECT_EQ(folding_dialog(), 0);
}

// The first number past what the file holds is refused by the dialog that takes it, with the
// dialog's own message, and nothing of it is kept.
TEST_F(SettingsRoundTrip, ANumberTheFileCannotHoldIsRefusedByItsDialog) {
  struct Case {
    const char* box;
    int field;
    const char* typed;
    const char* message;
    double (*kept)(const SettingsValues&);   // the value of the field that the exit would save
  };
  const auto time = [](const SettingsValues& v) -> double { return v.timlim; };
  const auto approximations = [](const SettingsValues& v) -> double { return v.approximations_limit; };
  const auto point = [](const SettingsValues& v) -> double { return v.fold_points[0]; };
  const auto step = [](const SettingsValues& v) -> double { return v.fold_step; };
  const Case cases[] = {
      {"SetBox", kSetTime, "1000000", "Error in the value of computing time limit!", time},
      {"SetBox", kSetApproximations, "1000000", "Error in the value of number of approximatíons limit!",
       approximations},
      {"FoldBox", r::kFoldPoint, "10000", "Error in folding point data!", point},
      {"FoldBox", r::kFoldPoint, "0.0004", "Error in folding point data!", point},
      {"FoldBox", r::kFoldStep, "1000", "Error in step length data!", step},
      {"FoldBox", r::kFoldStep, "-100", "Error in step length data!", step},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const SettingsValues before = settings_from_records();
    ScriptedBoxes boxes;
    boxes.expect("Error", c.message);
    const std::string box = c.box;
    platform::push_dialog_user(box, [this, &c, &box](Dialog& d) {
      if (box == "SetBox") {
        d.user_type(kSetData, dir.file("alpha fe.exp"));
        d.user_type(kSetPar, dir.file("alpha fe.par"));
      } else {
        d.user_click(r::kFoldComputeYes);
      }
      d.user_type(c.field, c.typed);
      d.user_click(1);
      EXPECT_TRUE(d.is_open());
      d.user_escape();
    });
    if (box == "SetBox") {
      EXPECT_EQ(platform::run_dialog(settings_box_template(), settings_box_procedure()), 0);
    } else {
      series_files.data_files(1) = dir.file("alpha fe.exp");
      EXPECT_EQ(folding_dialog(), 0);
    }
    EXPECT_EQ(c.kept(settings_from_records()), c.kept(before));
  }
}

}  // namespace
}  // namespace pelmar
