// A series of three α-iron spectra in the real main window, as a user goes through it: the stop
// reason of the fit stays shown while the user steps through the members, every member's protocol
// holds the last run only, Clean removes the auxiliary files of every member, and printing
// proposes member 1's PDF file in the task's folder and, after it, member 3's own.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/shell_state.h"
#include "app/window_painting.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/series_files.h"
#include "fit/stop_tests.h"
#include "platform/qt/main_window_host.h"
#include "platform/qt/printer.h"
#include "platform_qt/main_view_fixture.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::read_bytes;

class SeriesWindowQt : public MainViewWindow {
 protected:
  static constexpr const char* kMembers[] = {"a1", "a2", "a3"};

  // Three copies of the α-iron task opened as the Settings dialog leaves a series, evaluated by
  // Zero.
  void open_series() {
    for (const char* name : kMembers) copy_example("alpha-fe", name);
    open_task("a1");
    for (int k = 2; k <= 3; ++k) {
      series_files.task_names(k) = kMembers[k - 1];
      series_files.data_files(k) = dir.file(std::string(kMembers[k - 1]) + ".exp");
      series_files.par_files(k) = dir.file(std::string(kMembers[k - 1]) + ".par");
      read_member(k);
    }
    fit_control.spectrum_count = 3;
    series_files.member_count = 3;
    QMainWindow* w = main_window_host();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    main_window_host()->resize(1200, 800);
    QCoreApplication::processEvents();
    compute(true);
    // As Settings leaves a series: stepping through it and cleaning are open.
    for (int id : {kCommandClean, kCommandPreviousSpectrum, kCommandNextSpectrum}) hooks().set_menu_enabled(id, true);
  }
  void fit() {
    model_description.approximations_limit = 50;
    compute(false);
  }
  // The next (+1) or previous (-1) member by its accelerator, and the evaluation it starts.
  static void step(int direction) {
    // The window has the keyboard again (a window manager gives it back after a box closes).
    main_window_host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_window_host()));
    QTest::keyClick(main_window_host()->client(), direction > 0 ? Qt::Key_PageDown : Qt::Key_PageUp,
                    Qt::ControlModifier | Qt::AltModifier);
    settle();
  }
  // The stop lines ("STOPPED DUE TO") in a protocol.
  static int runs_in(const std::string& path) {
    const std::string text = read_bytes(path);
    int n = 0;
    for (std::size_t at = text.find("STOPPED DUE TO"); at != std::string::npos; at = text.find("STOPPED DUE TO", at + 1))
      ++n;
    return n;
  }
};

TEST_F(SeriesWindowQt, TheStopReasonOfTheFitStaysWhileTheUserStepsThroughTheMembers) {
  open_series();
  fit();
  const int stop = fit_control.stop_code;
  ASSERT_GT(stop, 0);
  ASSERT_NE(stop, kStopZeroApproximation);
  const QImage shown = stop_line();
  EXPECT_GT(count(shown, kStopReasonColour, shown.rect()), 0);
  for (int expected : {2, 3, 1}) {
    step(+1);
    EXPECT_EQ(shell_state.current_spectrum, expected);
    EXPECT_EQ(fit_control.stop_code, stop) << "member " << expected;
    EXPECT_EQ(stop_line(), shown) << "member " << expected;
  }
  step(-1);
  EXPECT_EQ(shell_state.current_spectrum, 3);
  EXPECT_EQ(fit_control.stop_code, stop);
  // Zero asked for by the user is a new run with its own stop.
  ASSERT_TRUE(run_command(kCommandZero));
  settle();
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
}

TEST_F(SeriesWindowQt, EveryProtocolHoldsTheLastRunAndCleanRemovesEveryMembersFiles) {
  open_series();
  fit();
  fit();
  for (const char* name : kMembers) {
    EXPECT_EQ(runs_in(dir.file(std::string(name) + ".pr")), 1) << name;
  }
  EXPECT_NE(read_bytes(dir.file("a2.pr")).find("alpha-Fe"), std::string::npos);
  // Fitting again without a compilation goes on in the fit sequence: every protocol adds the run.
  finish_compute_command(fit_control.param_count, 1, 99);
  run_to_end();
  ASSERT_EQ(run_state.fit_run_state, 0);
  for (const char* name : kMembers) {
    EXPECT_EQ(runs_in(dir.file(std::string(name) + ".pr")), 2) << name;
  }

  // The auxiliary files each member has after the fits: the zero-run protocol and the backup.
  for (const char* name : kMembers)
    for (const char* ending : {".pr1", ".bak"})
      ASSERT_TRUE(std::filesystem::exists(dir.file(std::string(name) + ending))) << name << ending;
  std::vector<std::string> questions;
  hooks().message_box = [&questions](const MessageBoxRequest& r) {
    questions.push_back(r.text);
    return kIdYes;
  };
  shell_state.current_spectrum = 2;
  ASSERT_TRUE(main_window_host()->menu_action(kCommandClean)->isEnabled());
  main_window_host()->menu_action(kCommandClean)->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Are you sure of deleting all auxiliary files?");
  for (const char* name : kMembers) {
    for (const char* ending : {".pr1", ".bak"})
      EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(name) + ending))) << name << ending;
    // The task's own files stay.
    for (const char* ending : {".exp", ".par", ".pr"})
      EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(name) + ending))) << name << ending;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("a1.m")));
}

TEST_F(SeriesWindowQt, PrintingMemberThreeProposesItsOwnPdfAndLeavesMemberOnesAlone) {
  open_series();
  std::vector<std::string> proposed, documents;
  const std::string first = dir.file("a1.pdf");
  std::vector<std::string> boxes;
  hooks().message_box = [&boxes](const MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return kIdOk;
  };
  // The user prints to a file and takes the file the dialog proposes.
  set_print_dialog_stand_in([&](QPrinter& printer) {
    proposed.push_back(printer.outputFileName().toStdString());
    documents.push_back(printer.docName().toStdString());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(proposed.back()));
    return true;
  });
  ClientWidget* client = main_window_host()->client();
  const auto print = [client] {
    when_modal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    QTest::keyClick(client, Qt::Key_P, Qt::ControlModifier);
    QCoreApplication::processEvents();
  };
  print();
  // The first printout of the run is proposed in the task's folder, not the home folder.
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_EQ(proposed[0], first);
  ASSERT_TRUE(std::filesystem::exists(first));
  const std::string member1 = read_bytes(first);
  step(-1);
  ASSERT_EQ(shell_state.current_spectrum, 3);
  print();
  ASSERT_EQ(proposed.size(), 2u);
  EXPECT_EQ(documents[1], "a3");
  EXPECT_EQ(proposed[1], dir.file("a3.pdf"));
  EXPECT_TRUE(std::filesystem::exists(dir.file("a3.pdf")));
  EXPECT_EQ(read_bytes(first), member1);
  EXPECT_EQ(boxes, std::vector<std::string>{});
}

}  // namespace
}  // namespace pelmar::platform::qt
