// A thick iron foil seen through the transmission integral on 256 points of 0.08 mm/s, fitted in
// the real main window at Q 4, Alpha 1: its narrowest lines span 1.5 data steps, so sampling the
// transmission once per step is too coarse and the statistics mark slots.  A Zero after the fit
// evaluates the same model at the fitted values: its statistics mark the same slots with the same
// advice, and the report saved after it names the same undetermined quantities as after the fit.
// A Zero of a model no fit judged leaves the judgement to the report, which still names them.
// The status strip says where a run's errors are marked and which accuracy they need.  While
// another program's run holds the task, the report leaves that run's work storage alone and says
// that its errors are not judged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/shell_state.h"
#include "app/window_painting.h"
#include "app/settings_dialog.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "fit/fit_statistics.h"
#include "fit/stop_tests.h"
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

class CoarseSamplingWindowQt : public MainViewWindow {
 protected:
  std::vector<std::string> boxes;

  void SetUp() override {
    MainViewWindow::SetUp();
    record_boxes(boxes, kIdOk);
    start_active();
    main_window_host()->resize(1200, 800);
  }

  // The foil's task opened through Settings at Q 4, Alpha 1, and the Zero that follows.
  void open_foil_at_q4_alpha1() {
    write_bytes(dir.file("foil.exp"), thick_foil_data());
    write_bytes(dir.file("foil.par"), thick_foil_par());
    settings_with({{kSetData, dir.file("foil.exp")}, {kSetPar, dir.file("foil.par")}, {kSetQ, "4"}, {kSetAlpha, "1"}});
    settle();
  }

  // What the statistics of spectrum 1 mark: the undetermined slots by name and the accuracy
  // the advice names.
  struct Marks {
    std::vector<std::string> slot_names;
    int q = 0, alpha = 0;
  };
  static Marks marks() {
    const CovarianceMatrix& c = covariance_matrix(1);
    Marks m;
    for (int i = 1; i <= fit_control.param_count; ++i)
      if (c.slot_undetermined(i)) m.slot_names.emplace_back(parameter_table.names(i).trimmed());
    m.q = c.resolving_q;
    m.alpha = c.resolving_alpha;
    return m;
  }

  // The report saved through Save RTF: its rows of quantities with undetermined errors.
  std::vector<std::string> report_rows() {
    hooks().file_dialog = [this](const FileDialogRequest&) {
      FileDialogResult result;
      result.chosen = true;
      result.paths = {dir.file("foil.rtf")};
      return result;
    };
    EXPECT_TRUE(run_command(kCommandSaveRtf));
    const std::string rtf = read_bytes(dir.file("foil.rtf"));
    std::vector<std::string> rows;
    for (std::size_t at = rtf.find("Errors undetermined: "); at != std::string::npos;
         at = rtf.find("Errors undetermined: ", at + 1))
      rows.push_back(rtf.substr(at, rtf.find('\r', at) - at));
    return rows;
  }

  // The text the window paints where the run ended (the status strip of the main view).
  static std::string run_end_line() {
    RecordingCanvas canvas;
    run_state.display_state = kDisplayMain;
    paint_main_window(canvas, hooks().client_rect());
    const std::vector<DrawOp> lines = canvas.texts_containing("Stopped due to");
    return lines.size() == 1 ? lines.front().text : "(" + std::to_string(lines.size()) + " stop lines)";
  }

  void fit() {
    QTest::mouseClick(main_window_host()->button(kCommandFittingButton), Qt::LeftButton);
    settle();
    ASSERT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << fit_control.stop_code;
  }

  // The foil fitted, then its fitted values at another accuracy Q (5), evaluated by the Zero that
  // Settings posts: a model the fit did not judge.
  void zero_at_q5_after_the_fit() {
    open_foil_at_q4_alpha1();
    fit();
    settings_with({{kSetQ, "5"}});
    settle();
    ASSERT_EQ(fit_control.stop_code, kStopZeroApproximation);
  }
};

TEST_F(CoarseSamplingWindowQt, AZeroAfterTheFitMarksTheSlotsTheFitMarked) {
  open_foil_at_q4_alpha1();
  ASSERT_EQ(fit_control.stop_code, kStopZeroApproximation);

  QTest::mouseClick(main_window_host()->button(kCommandFittingButton), Qt::LeftButton);
  settle();
  ASSERT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << fit_control.stop_code;
  const Marks fitted = marks();
  // The coarse sampling marks slots, and the advice asks for a finer one.
  ASSERT_FALSE(fitted.slot_names.empty());
  EXPECT_GE(fitted.q, 4);
  EXPECT_GT(fitted.alpha, 1);
  const std::vector<std::string> fitted_rows = report_rows();
  EXPECT_FALSE(fitted_rows.empty());

  // The fit's statistics put aside: what shows after the Zero is the Zero's own.
  covariance_matrix(1) = CovarianceMatrix{};
  QTest::mouseClick(main_window_host()->button(kCommandZero), Qt::LeftButton);
  settle();
  ASSERT_EQ(fit_control.stop_code, kStopZeroApproximation);
  const Marks zero = marks();
  EXPECT_EQ(zero.slot_names, fitted.slot_names);
  EXPECT_EQ(zero.q, fitted.q);
  EXPECT_EQ(zero.alpha, fitted.alpha);
  EXPECT_EQ(report_rows(), fitted_rows);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
}  // namespace pelmar::platform::qt

namespace pelmar::platform::qt {
namespace {

TEST_F(CoarseSamplingWindowQt, TheStatusStripSaysThatErrorsAreMarkedAndTheAccuracyTheyNeed) {
  open_foil_at_q4_alpha1();
  fit();
  // The protocol's advice, in the window's words beside the stop text.
  const std::string protocol = read_bytes(dir.file("foil.pr"));
  EXPECT_NE(protocol.find(" THEY NEED AN ACCURACY OF AT LEAST Q 4, ALPHA 2\r\n"), std::string::npos);
  EXPECT_EQ(run_end_line(), std::string(stop_message(fit_control.stop_code)) + " Errors marked: they need Q 4, Alpha 2.");
  EXPECT_TRUE(boxes.empty()) << boxes.front();

  // Fitted again at the accuracy named, nothing is marked and the stop text stands alone.
  settings_with({{kSetQ, "4"}, {kSetAlpha, "2"}});
  settle();
  fit();
  EXPECT_TRUE(marks().slot_names.empty());
  EXPECT_EQ(run_end_line(), stop_message(fit_control.stop_code));
}

TEST_F(CoarseSamplingWindowQt, AZeroOfAModelNoFitJudgedLeavesTheJudgementToTheReport) {
  // The fitted values at another accuracy Q: a model the fit did not judge.  The Zero has not
  // judged its statistics against the finer sampling; the report asks for the judgement, which
  // marks slots and asks for a finer Alpha.
  ASSERT_NO_FATAL_FAILURE(zero_at_q5_after_the_fit());
  EXPECT_LE(marks().alpha, 1);
  const std::vector<std::string> rows = report_rows();
  EXPECT_FALSE(rows.empty());
  const Marks judged = marks();
  EXPECT_FALSE(judged.slot_names.empty());
  EXPECT_EQ(judged.q, 5);
  EXPECT_EQ(judged.alpha, 2);
  // Judged once: the report saved again names the same quantities.
  EXPECT_EQ(report_rows(), rows);
}

TEST_F(CoarseSamplingWindowQt, AReportWhileAnotherRunHoldsTheTaskLeavesThatRunsStorage) {
  ASSERT_NO_FATAL_FAILURE(zero_at_q5_after_the_fit());
  // Another program's run of the task: it holds the parameter file and works in the folder's
  // work storage.
  const std::string storage = "the grid of another run";
  write_bytes(dir.file("qxwork.$$$"), storage);
  const int held = ::open(dir.file("foil.par").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  report_rows();
  EXPECT_EQ(read_bytes(dir.file("qxwork.$$$")), storage);
  EXPECT_LE(marks().alpha, 1);
  ::close(held);
  // That run over, the next report judges the Zero's statistics.
  EXPECT_FALSE(report_rows().empty());
  EXPECT_EQ(marks().q, 5);
  EXPECT_EQ(marks().alpha, 2);
}

// A report while another program's run holds the task cannot judge the Zero's statistics: it says
// on the page that their errors are not judged.  That run over, the next report judges them and
// says nothing of the kind.
TEST_F(CoarseSamplingWindowQt, AReportWhileAnotherRunHoldsTheTaskSaysItsErrorsAreNotJudged) {
  ASSERT_NO_FATAL_FAILURE(zero_at_q5_after_the_fit());
  const std::string note = "\\par Errors not judged: another run holds the task's files.\r\n";
  const int held = ::open(dir.file("foil.par").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  report_rows();
  EXPECT_NE(read_bytes(dir.file("foil.rtf")).find(note), std::string::npos);
  ::close(held);
  EXPECT_FALSE(report_rows().empty());
  EXPECT_EQ(read_bytes(dir.file("foil.rtf")).find("not judged"), std::string::npos);
}

}  // namespace
}  // namespace pelmar::platform::qt
