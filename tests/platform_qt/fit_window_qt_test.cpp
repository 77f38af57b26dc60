// Fitting in the real main window: Settings chooses the alpha-iron example, Zero evaluates the
// model at once, the Fitting button starts the fit, the loop steps it to its stop reason.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/message_loop.h"
#include "app/settings_dialog.h"
#include "app/start_up.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "fit/fit_statistics.h"
#include "results/physical_quantities.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform/window.h"
#include "platform_qt/main_view_fixture.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

const std::string kExamples = std::string(PELMAR_FIXTURES) + "/../../examples/";

class FitWindowQt : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start_active();
  }
  // The message loop's passes until the run is over (or a bound of passes).
  void run_loop() {
    for (int pass = 0; pass < 500; ++pass) {
      hooks().pump_messages();
      if (!idle_pass() && run_state.fit_run_state != 1 && pass > 0) return;
    }
  }
};

TEST_F(FitWindowQt, SettingsThenFittingFitsTheAlphaIronExample) {
  for (const char* ext : {".exp", ".par"})
    testing_support::write_bytes(dir.file(std::string("alpha-fe") + ext),
                                 testing_support::read_bytes(kExamples + "alpha-fe" + ext));
  hooks().message_box = [](const MessageBoxRequest& r) {
    ADD_FAILURE() << r.caption << ": " << r.text;
    return kIdOk;
  };
  bool shown = false;
  set_dialog_shown_callback([this, &shown](RenderedDialog& d) {
    shown = true;
    EXPECT_EQ(d.windowTitle(), "Settings");
    auto* data = qobject_cast<QComboBox*>(d.control(kSetData));
    ASSERT_NE(data, nullptr);
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    data->setFocus();
    QTest::keyClicks(data, QString::fromStdString(dir.file("alpha-fe.exp")));
    auto* par = qobject_cast<QComboBox*>(d.control(kSetPar));
    par->setFocus();
    QTest::keyClicks(par, QString::fromStdString(dir.file("alpha-fe.par")));
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  main_window_host()->menu_action(98)->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(shown);
  EXPECT_EQ(main_window_host()->windowTitle().toStdString(), "Task: alpha-fe");

  run_loop();   // Zero: compile and evaluate once
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
  QPushButton* fitting = main_window_host()->button(201);
  ASSERT_TRUE(fitting->isEnabled());
  QTest::mouseClick(fitting, Qt::LeftButton);
  EXPECT_TRUE(main_window_host()->button(200)->isEnabled());   // STOP while it runs
  run_loop();
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest)
      << fit_control.stop_code;
  // The stop reason is painted in the status strip (which leaves the main view's state once
  // painted): STOP off, Zero on.
  QCoreApplication::processEvents();
  EXPECT_TRUE(run_state.display_state == kDisplayFitFinished || run_state.display_state == kDisplayMain)
      << run_state.display_state;
  EXPECT_FALSE(main_window_host()->button(200)->isEnabled());
  EXPECT_TRUE(main_window_host()->button(204)->isEnabled());
  EXPECT_GT(parameter_table.approximation(1), 1);
  // The hyperfine field of the sextet is the generating 33 T.
  static PhysicalQuantities q;
  ASSERT_EQ(derive_physical_quantities(fit_control.param_count, 1, covariance_matrix(1), q),
            kQuantitiesDerived);
  ASSERT_GE(q.component_total, 1);
  EXPECT_NEAR(q.components[0].hyperfine_induction.value, 33.0, 0.02);
}

// The close box during a fit stops the run as STOP does: the parameter file keeps the fit
// sequence and the results table is written whole (not left empty by the end of the program).
TEST_F(FitWindowQt, TheCloseBoxDuringAFitStopsItAndFinishesItsFiles) {
  for (const char* ext : {".exp", ".par"})
    testing_support::write_bytes(dir.file(std::string("alpha-fe") + ext),
                                 testing_support::read_bytes(kExamples + "alpha-fe" + ext));
  testing_support::write_bytes(dir.file("alpha-fe.gr"), "results of an earlier fit\r\n");
  std::vector<std::string> questions;
  hooks().message_box = [&questions](const MessageBoxRequest& r) {
    questions.push_back(r.caption + ": " + r.text);
    return kIdNo;   // the cleaning of the task at the end: keep every file
  };
  set_dialog_shown_callback([this](RenderedDialog& d) {
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    auto* data = qobject_cast<QComboBox*>(d.control(kSetData));
    data->setFocus();
    QTest::keyClicks(data, QString::fromStdString(dir.file("alpha-fe.exp")));
    auto* par = qobject_cast<QComboBox*>(d.control(kSetPar));
    par->setFocus();
    QTest::keyClicks(par, QString::fromStdString(dir.file("alpha-fe.par")));
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  main_window_host()->menu_action(98)->trigger();
  QCoreApplication::processEvents();
  run_loop();   // Zero
  QTest::mouseClick(main_window_host()->button(201), Qt::LeftButton);
  for (int pass = 0; pass < 3; ++pass) {
    hooks().pump_messages();
    idle_pass();
  }
  ASSERT_EQ(run_state.fit_run_state, 2);
  main_window_host()->close();
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_EQ(fit_control.stop_code, kStopOperator);
  const std::string par = testing_support::read_bytes(dir.file("alpha-fe.par"));
  EXPECT_EQ(par.substr(20, 3), "  1") << par;   // the fit sequence goes on at the next Fitting
  const std::string results = testing_support::read_bytes(dir.file("alpha-fe.gr"));
  EXPECT_GT(results.size(), 100u);
  EXPECT_EQ(results.find("earlier fit"), std::string::npos);
  for (const std::string& q : questions) EXPECT_EQ(q.find("cannot be created"), std::string::npos) << q;
}

}  // namespace
}  // namespace pelmar::platform::qt
