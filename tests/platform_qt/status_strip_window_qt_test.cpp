// The status strip of the real main window where a run ended: the user's own Zero names its stop,
// with the sentence on marked errors while the statistics the reports print mark them; the Zero
// that redraws what Dropped down points or Edit changed names none.  And the report and picture
// of a task are proposed in the task's folder, whatever folder the program works in.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings_dialog.h"
#include "app/shell_state.h"
#include "app/window_painting.h"
#include "common/fit_control.h"
#include "fit/fit_statistics.h"
#include "platform/file_dialog.h"
#include "platform/hooks.h"
#include "platform/recording_canvas.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "resources/command_ids.h"
#include "support/temp_dir.h"
#include "support/thick_foil.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::read_bytes;
using testing_support::thick_foil_data;
using testing_support::thick_foil_par;
using testing_support::write_bytes;

using Texts = std::vector<std::string>;

class StatusStripWindowQt : public MainViewWindow {
 protected:
  Texts boxes;

  // The stop texts the window paints in its strip now.
  static Texts stop_texts() {
    RecordingCanvas canvas;
    run_state.display_state = kDisplayMain;
    paint_main_window(canvas, hooks().client_rect());
    Texts texts;
    for (const DrawOp& op : canvas.texts_containing("Stopped")) texts.push_back(op.text);
    return texts;
  }
  static Texts zero_text(const std::string& more = "") {
    return {std::string(stop_message(kStopZeroApproximation)) + more};
  }
  static void click(int button) {
    QTest::mouseClick(main_window_host()->button(button), Qt::LeftButton);
    settle();
  }
};

// The user's Zero names its stop; the Zero that Dropped down points posts once it has repaired a
// point, and the one the editor watch posts once the parameter file was edited, redraw what they
// changed and name none, as the redraw after Undo names none.
TEST_F(StatusStripWindowQt, TheRedrawsOfDroppedDownPointsAndEditNameNoStop) {
  std::string data = read_bytes(dir.file("alpha-fe.exp"));
  const std::string point = " 3 -10.16000 1.0023030 997702\r\n";
  ASSERT_NE(data.find(point), std::string::npos);
  data.replace(data.find(point), point.size(), " 3 -10.16000 0.9800000 997702\r\n");   // a dropped point
  write_bytes(dir.file("alpha-fe.exp"), data);
  open_and_zero();
  ASSERT_EQ(stop_texts(), zero_text());

  record_boxes(boxes, kIdYes);   // repair it, and keep the repair
  main_window_host()->menu_action(kCommandDroppedPoints)->trigger();
  settle();
  ASSERT_TRUE(std::filesystem::exists(dir.file("alpha-fe.bkd")));
  ASSERT_EQ(fit_control.stop_code, kStopZeroApproximation);
  EXPECT_EQ(stop_texts(), Texts{});
  click(kCommandZero);
  EXPECT_EQ(stop_texts(), zero_text());

  // Edit: the editor saves another background level and ends.
  int exit_code = kStillActive;
  hooks().start_process = [](const std::string&, const std::vector<std::string>&) { return 7; };
  hooks().process_exit_code = [&exit_code](int, int& code) {
    code = exit_code;
    return true;
  };
  ASSERT_TRUE(main_window_host()->button(kCommandEdit)->isEnabled());
  click(kCommandEdit);
  std::string par = read_bytes(dir.file("alpha-fe.par"));
  const std::string level = "B1R1     =0.9980000     ";
  ASSERT_NE(par.find(level), std::string::npos);
  par.replace(par.find(level), level.size(), "B1R1     =0.9990000     ");
  const auto time = std::filesystem::last_write_time(dir.file("alpha-fe.par"));
  write_bytes(dir.file("alpha-fe.par"), par);
  std::filesystem::last_write_time(dir.file("alpha-fe.par"), time + std::chrono::seconds(2));
  exit_code = 0;
  settle();
  run_to_end();
  ASSERT_FLOAT_EQ(parameter_table.values(1, 1), 0.999f);   // the edit is shown
  ASSERT_EQ(fit_control.stop_code, kStopZeroApproximation);
  EXPECT_EQ(stop_texts(), Texts{});
  click(kCommandZero);
  EXPECT_EQ(stop_texts(), zero_text());
  EXPECT_EQ(boxes, (Texts{"Question: Do you want to try repairing the jumped-out point?",
                          "Question: Continue?\nBackup in the file alpha-fe.bkd."}));
}

// A thick foil fitted at Q 4, Alpha 1 under the transmission integral: its statistics mark slots
// and ask for Alpha 2.  The user's Zero of the fitted model evaluates the model the fit judged: the
// reports print the same marks, and the strip goes on saying so beside the Zero's stop.
TEST_F(StatusStripWindowQt, AfterTheUsersZeroTheStripStillSaysTheErrorsAreMarked) {
  record_boxes(boxes, kIdOk);
  start_active();
  main_window_host()->resize(1200, 800);
  write_bytes(dir.file("foil.exp"), thick_foil_data());
  write_bytes(dir.file("foil.par"), thick_foil_par());
  settings_with({{kSetData, dir.file("foil.exp")}, {kSetPar, dir.file("foil.par")}, {kSetQ, "4"}, {kSetAlpha, "1"}});
  settle();
  click(kCommandFittingButton);
  const int fitted = fit_control.stop_code;
  ASSERT_TRUE(fitted == kStopRTest || fitted == kStopQTest) << fitted;
  const std::string sentence = " Errors marked: they need Q 4, Alpha 2.";
  ASSERT_EQ(stop_texts(), Texts{std::string(stop_message(fitted)) + sentence});

  click(kCommandZero);
  ASSERT_EQ(fit_control.stop_code, kStopZeroApproximation);
  ASSERT_GT(covariance_matrix(1).dropped_directions, 0);
  EXPECT_EQ(stop_texts(), zero_text(sentence));
  EXPECT_EQ(boxes, Texts{});
}

// Save RTF and Save BMP propose the task's name in the task's folder (that of its parameter file),
// not in the folder the program works in nor in the last folder of a text import.
TEST_F(StatusStripWindowQt, TheReportAndThePictureAreProposedInTheTasksFolder) {
  record_boxes(boxes, kIdNo);   // No to "clean after the last task?"
  start_active();
  main_window_host()->resize(1200, 800);
  const std::filesystem::path tasks = dir.path() / "tasks";
  std::filesystem::create_directory(tasks);
  for (const char* ext : {".exp", ".par"})
    write_bytes((tasks / (std::string("a") + ext)).string(), read_bytes(dir.file(std::string("alpha-fe") + ext)));
  settings_with({{kSetData, (tasks / "a.exp").string()}, {kSetPar, (tasks / "a.par").string()}});
  settle();
  ASSERT_NE(std::filesystem::current_path(), tasks);
  std::vector<FileDialogRequest> requests;
  hooks().file_dialog = [&requests](const FileDialogRequest& r) {
    requests.push_back(r);
    return FileDialogResult{};
  };
  const struct {
    int command;
    const char* file;
  } cases[] = {{kCommandSaveRtf, "a.rtf"}, {kCommandSaveBmp, "a.bmp"}};
  for (const auto& c : cases) {
    requests.clear();
    ASSERT_TRUE(main_window_host()->menu_action(c.command)->isEnabled()) << c.file;
    main_window_host()->menu_action(c.command)->trigger();
    settle();
    ASSERT_EQ(requests.size(), 1u) << c.file;
    EXPECT_EQ(requests[0].initial_folder, tasks.string() + "/") << c.file;
    EXPECT_EQ(requests[0].initial_file, c.file);
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
