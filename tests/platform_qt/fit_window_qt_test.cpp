// Fitting in the real main window: Settings chooses the alpha-iron example, Zero evaluates the
// model at once, the Fitting button starts the fit, the loop steps it to its stop reason; the
// iron foil on channels calibrates the velocity scale and is fitted again after Transform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/command_table.h"
#include "app/message_loop.h"
#include "app/settings_dialog.h"
#include "app/start_up.h"
#include "common/field_format.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "platform/file_dialog.h"
#include "treatment/calibration_file.h"
#include "fit/fit_statistics.h"
#include "results/physical_quantities.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform/window.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"
#include "support/thick_foil.h"

namespace pelmar::platform::qt {
namespace {

const std::string kExamples = testing_support::example("");

class FitWindowQt : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start_active();
  }
  // Settings with the data file `data` and the parameter file `par` ("" for none), typed into
  // emptied fields, then OK.
  void open_task(const std::string& data, const std::string& par) {
    bool shown = false;
    set_dialog_shown_callback([&](RenderedDialog& d) {
      shown = true;
      d.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
      for (const auto& [id, text] : {std::pair{kSetData, data}, std::pair{kSetPar, par}}) {
        auto* field = qobject_cast<QComboBox*>(d.control(id));
        if (!found_or_close(d, field)) return;
        field->setFocus();
        field->setEditText("");
        QTest::keyClicks(field, QString::fromStdString(text));
      }
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    main_window_host()->menu_action(kCommandSettings)->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown);
  }
  // The message loop's passes until the run is over (or a bound of passes).
  void run_loop() {
    for (int pass = 0; pass < 500; ++pass) {
      hooks().pump_messages();
      if (!idle_pass() && run_state.fit_run_state != 1 && pass > 0) return;
    }
  }
  // The Fitting button, and the loop until the run has ended by a stop test.
  void fitting() {
    QPushButton* button = main_window_host()->button(kCommandFittingButton);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    run_loop();
    EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest)
        << fit_control.stop_code;
  }
  // Zero and Fitting of the task fe on channels, then Calibration > with iron (with SNP greyed),
  // saved as fe.cal where the save dialog offers it: the numbers of the file, the text of the
  // result box in result (any other box fails).
  CalibrationValues fit_and_calibrate_with_iron(std::string& result) {
    hooks().message_box = [&result](const MessageBoxRequest& r) {
      if (r.caption == "Result") result = r.text;
      else ADD_FAILURE() << r.caption << ": " << r.text;
      return kIdOk;
    };
    run_loop();  // Zero
    fitting();
    QAction* iron = main_window_host()->menu_action(kCommandCalibrationIron);
    EXPECT_TRUE(iron->isEnabled());
    EXPECT_FALSE(main_window_host()->menu_action(kCommandCalibrationSnp)->isEnabled());
    int dialogs = 0;
    hooks().file_dialog = [this, &dialogs](const FileDialogRequest& r) {
      ++dialogs;
      EXPECT_EQ(r.title, "Save in the calibration file");
      EXPECT_EQ(r.initial_file, "fe.cal");
      FileDialogResult chosen;
      chosen.chosen = true;
      chosen.paths = {dir.file("fe.cal")};
      return chosen;
    };
    iron->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    CalibrationValues v;
    EXPECT_EQ(read_calibration_values(dir.file("fe.cal"), v), kCalibrationRead);
    return v;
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
    if (!found_or_close(d, data)) return;
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    data->setFocus();
    QTest::keyClicks(data, QString::fromStdString(dir.file("alpha-fe.exp")));
    auto* par = qobject_cast<QComboBox*>(d.control(kSetPar));
    par->setFocus();
    QTest::keyClicks(par, QString::fromStdString(dir.file("alpha-fe.par")));
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  main_window_host()->menu_action(kCommandSettings)->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(shown);
  EXPECT_EQ(main_window_host()->windowTitle().toStdString(), "Task: alpha-fe");

  run_loop();   // Zero: compile and evaluate once
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
  QPushButton* fitting = main_window_host()->button(kCommandFittingButton);
  ASSERT_TRUE(fitting->isEnabled());
  QTest::mouseClick(fitting, Qt::LeftButton);
  EXPECT_TRUE(main_window_host()->button(kCommandStop)->isEnabled());  // STOP while it runs
  run_loop();
  EXPECT_EQ(run_state.fit_run_state, 0);
  EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest)
      << fit_control.stop_code;
  // The stop reason is painted in the status strip (which leaves the main view's state once
  // painted): STOP off, Zero on.
  QCoreApplication::processEvents();
  EXPECT_TRUE(run_state.display_state == kDisplayFitFinished || run_state.display_state == kDisplayMain)
      << run_state.display_state;
  EXPECT_FALSE(main_window_host()->button(kCommandStop)->isEnabled());
  EXPECT_TRUE(main_window_host()->button(kCommandZero)->isEnabled());
  EXPECT_GT(parameter_table.approximation(1), 1);
  // The hyperfine field of the sextet is the generating 33 T.
  static PhysicalQuantities q;
  ASSERT_EQ(derive_physical_quantities(fit_control.param_count, 1, covariance_matrix(1), q),
            kQuantitiesDerived);
  ASSERT_GE(q.component_total, 1);
  EXPECT_NEAR(q.components[0].hyperfine_induction.value, 33.0, 0.02);
}

// A second model y.par of the data file x.exp, chosen in Settings: Settings opened again and OK
// clicked with the mouse (the focus leaves the data field as it stood) goes on with y, and Fitting
// fits y and leaves every file of x as it was.
TEST_F(FitWindowQt, SettingsReopenedOnASecondModelKeepsItWhenOkIsClicked) {
  testing_support::write_bytes(dir.file("x.exp"), testing_support::read_bytes(kExamples + "alpha-fe.exp"));
  for (const char* task : {"x", "y"})
    testing_support::write_bytes(dir.file(std::string(task) + ".par"),
                                 testing_support::read_bytes(kExamples + "alpha-fe.par"));
  hooks().message_box = [](const MessageBoxRequest& r) {
    if (r.text == "Do you want to clean after the last task?") return kIdNo;
    ADD_FAILURE() << r.caption << ": " << r.text;
    return kIdOk;
  };
  open_task(dir.file("x.exp"), dir.file("y.par"));
  ASSERT_EQ(main_window_host()->windowTitle().toStdString(), "Task: y");
  run_loop();  // Zero
  const auto files_of_x = [this] {
    auto files = testing_support::folder_files(dir.path());
    std::erase_if(files, [](const auto& file) { return file.first.rfind("x.", 0) != 0; });
    return files;
  };
  const auto x_before = files_of_x();
  const std::string y_before = testing_support::read_bytes(dir.file("y.par"));

  bool shown = false;
  set_dialog_shown_callback([&shown](RenderedDialog& d) {
    shown = true;
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    QCoreApplication::processEvents();
    // The dialog opens with the keyboard in the data field, which the click on OK leaves.
    EXPECT_EQ(QApplication::focusWidget(), d.control(kSetData));
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  main_window_host()->menu_action(kCommandSettings)->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(shown);
  EXPECT_EQ(main_window_host()->windowTitle().toStdString(), "Task: y");
  EXPECT_EQ(series_files.par_files(1).str(), dir.file("y.par"));
  run_loop();  // Zero
  fitting();
  EXPECT_EQ(testing_support::changed_files(x_before, files_of_x()), std::vector<std::string>{});
  EXPECT_NE(testing_support::read_bytes(dir.file("y.par")), y_before);
}

// The close box during a fit stops the run as STOP does: the parameter file keeps the fit
// sequence and the results table is written whole (not left empty by the end of the program).
TEST_F(FitWindowQt, TheCloseBoxDuringAFitStopsItAndFinishesItsFiles) {
  for (const char* ext : {".exp", ".par"})
    testing_support::write_bytes(dir.file(std::string("alpha-fe") + ext),
                                 testing_support::read_bytes(kExamples + "alpha-fe" + ext));
  testing_support::write_bytes(dir.file("alpha-fe.gr"), "results of an earlier fit\r\n");
  std::vector<std::string> questions;
  record_boxes(questions, kIdNo);  // the cleaning of the task at the end: keep every file
  open_task(dir.file("alpha-fe.exp"), dir.file("alpha-fe.par"));
  run_loop();  // Zero
  ASSERT_NO_FATAL_FAILURE(start_fitting());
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

// STOP after a few approximations, then Save RTF: the report prints the values the run stopped at
// with the errors the parameter file keeps for them, not those of the start values.  The thick
// foil is seen through the transmission integral: its report judges the statistics on demand,
// which leaves their errors as they are.
TEST_F(FitWindowQt, AReportAfterStopPrintsTheErrorsTheParameterFileKeeps) {
  struct Case {
    const char* task;
    std::string data, par;
    std::vector<std::pair<const char*, int>> entries;  // parameter, report entry of its quantity
  };
  // The parameters of the velocity scale give the quantities with their own errors: the isomer
  // shift (entry 3) and the width of lines 1 and 6 (entry 9).
  const Case cases[] = {
      {"alpha-fe", testing_support::read_bytes(kExamples + "alpha-fe.exp"), testing_support::read_bytes(kExamples + "alpha-fe.par"), {{"P01S01I", 3}, {"S01S01I", 9}}},
      {"foil", testing_support::thick_foil_data(), testing_support::thick_foil_par(), {{"P01S01I", 3}}},
  };
  hooks().message_box = [](const MessageBoxRequest& r) {
    EXPECT_EQ(r.text, "Do you want to clean after the last task?");
    return kIdNo;
  };
  hooks().file_dialog = [this](const FileDialogRequest&) {
    FileDialogResult result;
    result.chosen = true;
    result.paths = {dir.file("stopped.rtf")};
    return result;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    const std::string task = dir.file(c.task);
    testing_support::write_bytes(task + ".exp", c.data);
    testing_support::write_bytes(task + ".par", c.par);
    open_task(task + ".exp", task + ".par");
    run_loop();  // Zero
    ASSERT_NO_FATAL_FAILURE(start_fitting());
    QTest::mouseClick(main_window_host()->button(kCommandStop), Qt::LeftButton);
    run_loop();
    ASSERT_EQ(fit_control.stop_code, kStopOperator);

    ASSERT_TRUE(run_command(kCommandSaveRtf));
    const std::string rtf = testing_support::read_bytes(dir.file("stopped.rtf"));
    const std::size_t values = rtf.find("\\par S1:");
    ASSERT_NE(values, std::string::npos) << rtf;
    const std::size_t errors = rtf.find("\\par ", values + 1);
    std::vector<std::string> cells;  // the error row's cells by entry, from 1
    const std::string row = rtf.substr(errors, rtf.find('\r', errors) - errors);
    for (std::size_t at = row.find("\\tab "); at != std::string::npos;) {
      const std::size_t next = row.find("\\tab ", at + 5);
      cells.push_back(row.substr(at + 5, next == std::string::npos ? std::string::npos : next - at - 5));
      at = next;
    }

    const std::string par = testing_support::read_bytes(task + ".par");
    for (const auto& [name, entry] : c.entries) {
      SCOPED_TRACE(name);
      const std::size_t at = par.find(name);
      ASSERT_NE(at, std::string::npos) << par;
      float value = 0, error = 0;
      ASSERT_EQ(std::sscanf(par.c_str() + at + 8, " =%f + %f", &value, &error), 2) << par;
      ASSERT_GE(cells.size(), static_cast<std::size_t>(entry)) << row;
      // A value within 0.01 of 0 shows its error with four decimals.
      const bool small = std::fabs(value) < 0.01f;
      const std::string expected = (small ? "\\'b1" : "  \\'b1") + format_fixed(error, small ? 7 : 6, small ? 4 : 3);
      EXPECT_EQ(cells[static_cast<std::size_t>(entry - 1)], expected) << row << "\n"
                                                                      << par;
    }
  }
}

// A task opened after another starts from the start state: the approximation number of the fitted
// task and the line width its component dialogs left do not carry over into a spectrum without a
// parameter file.
TEST_F(FitWindowQt, ANewTaskStartsFromTheDefaults) {
  for (const char* ext : {".exp", ".par"})
    testing_support::write_bytes(dir.file(std::string("alpha-fe") + ext),
                                 testing_support::read_bytes(kExamples + "alpha-fe" + ext));
  testing_support::write_bytes(dir.file("bare.exp"), testing_support::read_bytes(kExamples + "alpha-fe.exp"));
  hooks().message_box = [](const MessageBoxRequest& r) {
    ADD_FAILURE() << r.caption << ": " << r.text;
    return kIdOk;
  };
  const float start_width = ComponentDialogValues{}.default_line_width;
  open_task(dir.file("alpha-fe.exp"), dir.file("alpha-fe.par"));
  run_loop();
  QTest::mouseClick(main_window_host()->button(kCommandFittingButton), Qt::LeftButton);
  run_loop();
  ASSERT_GT(parameter_table.approximation(1), 1);
  component_dialog_values.default_line_width = 0.31f;   // as an Add dialog of the task leaves it

  std::vector<std::string> shown;
  hooks().message_box = [&shown](const MessageBoxRequest& r) {
    shown.push_back(r.text);
    return kIdNo;
  };
  // A parameter file that is not there: the data alone, as a new task is begun.
  open_task(dir.file("bare.exp"), dir.file("bare.par"));
  // Leaving the fitted task offers to clean its auxiliary files; no other message.
  EXPECT_EQ(shown, std::vector<std::string>{"Do you want to clean after the last task?"});
  EXPECT_EQ(main_window_host()->windowTitle().toStdString(), "Task: bare");
  EXPECT_TRUE(state_flags.experiment_only_mode);
  EXPECT_EQ(parameter_table.approximation(1), 0);
  EXPECT_EQ(parameter_table.values(1, 1), 0.0f);
  EXPECT_EQ(component_dialog_values.default_line_width, start_width);
}

// The components of a fitted task looked at one by one (Show, then Select of each, which draws
// the model of the selected components, and Save of their curves) leave the protocol of the fit
// with its results as the fit wrote it.
TEST_F(FitWindowQt, SelectingComponentsAfterAFitKeepsTheFitProtocol) {
  for (const char* ext : {".exp", ".par"})
    testing_support::write_bytes(dir.file(std::string("tin") + ext),
                                 testing_support::read_bytes(kExamples + "tin-oxides" + ext));
  hooks().message_box = [](const MessageBoxRequest& r) {
    ADD_FAILURE() << r.caption << ": " << r.text;
    return kIdOk;
  };
  open_task(dir.file("tin.exp"), dir.file("tin.par"));
  run_loop();   // Zero
  fitting();
  const std::string protocol = testing_support::read_bytes(dir.file("tin.pr"));
  ASSERT_NE(protocol.find("RESULTANT PHYSICAL QUANTITIES"), std::string::npos);

  QWidget* client = main_window_host()->client();
  QTest::keyClick(client, Qt::Key_O, Qt::ControlModifier);   // Compute > Components > Show
  run_loop();
  for (int c = 1; c <= 2; ++c) {
    QTest::keyClick(client, Qt::Key_Space);   // Select: the model of the selected components
    run_loop();
    EXPECT_TRUE(state_flags.partial_model_shown) << c;
    QTest::keyClick(client, Qt::Key_PageDown);   // the next component
    run_loop();
  }
  hooks().file_dialog = [this](const FileDialogRequest&) {
    FileDialogResult chosen;
    chosen.chosen = true;
    chosen.paths = {dir.file("tin.bln")};
    return chosen;
  };
  QTest::keyClick(client, Qt::Key_S, Qt::ControlModifier);   // Save: the components' curves
  run_loop();
  EXPECT_TRUE(std::filesystem::exists(dir.file("tin.bln")));
  EXPECT_EQ(testing_support::read_bytes(dir.file("tin.pr")), protocol);
}

// The iron foil measured on channels (0.04 mm/s per channel, zero velocity at channel 257) as
// a user calibrates with it: Settings, Fitting, Calibration > with iron, the file saved, Transform
// and Fitting on the velocity scale give 33.0 T and IS 0.
TEST_F(FitWindowQt, TheIronFoilOnChannelsCalibratesTheScaleAndFitsAfterTransform) {
  for (const char* ext : {".exp", ".par"})
    testing_support::write_bytes(dir.file(std::string("fe") + ext),
                                 testing_support::read_bytes(kExamples + "alpha-fe-channels" + ext));
  open_task(dir.file("fe.exp"), dir.file("fe.par"));
  // The component dialogs offer the width of a line on the channel scale.
  EXPECT_FLOAT_EQ(component_dialog_values.default_line_width, 2.94f);
  std::string result;
  const CalibrationValues v = fit_and_calibrate_with_iron(result);
  EXPECT_NE(result.find("Calibration with iron"), std::string::npos) << result;
  EXPECT_NEAR(v.constant, 0.04, v.constant_error);
  EXPECT_NEAR(v.zero_channel, 257.0, v.zero_channel_error);

  QAction* transform = main_window_host()->menu_action(kCommandTransform);
  ASSERT_TRUE(transform->isEnabled());
  transform->trigger();
  QCoreApplication::processEvents();
  run_loop();   // the Zero that Transform posts
  EXPECT_EQ(main_window_host()->windowTitle().toStdString(), "Task: fev");
  EXPECT_TRUE(state_flags.velocity_calibrated);
  // Converted once: 2.94 channels at the calibrated constant.
  EXPECT_NEAR(component_dialog_values.default_line_width, 2.94 * v.constant, 1e-6);
  fitting();

  static PhysicalQuantities q;
  ASSERT_EQ(derive_physical_quantities(fit_control.param_count, 1, covariance_matrix(1), q),
            kQuantitiesDerived);
  const ComponentQuantities& c = q.components[0];
  EXPECT_NEAR(c.hyperfine_induction.value, 33.0, c.hyperfine_induction.error);
  EXPECT_NEAR(c.isomer_shift.value, 0.0, c.isomer_shift.error);
}

// The iron foil on channels fitted as six singlets, one at each line: Calibration > with iron is
// enabled (with SNP, for two singlets, is not) and sets the fitted positions against the six
// α-iron lines: the scale the example was drawn with comes back.
TEST_F(FitWindowQt, TheIronFoilFittedAsSixSingletsCalibratesTheScale) {
  testing_support::write_bytes(dir.file("fe.exp"), testing_support::read_bytes(kExamples + "alpha-fe-channels.exp"));
  testing_support::write_bytes(
      dir.file("fe.par"), testing_support::read_bytes(std::string(PELMAR_FIXTURES) + "/model/alpha-fe-six-singlets.par"));
  open_task(dir.file("fe.exp"), dir.file("fe.par"));
  std::string result;
  const CalibrationValues v = fit_and_calibrate_with_iron(result);
  EXPECT_NE(result.find("Fitted as six singlets: lines 1 to 6"), std::string::npos) << result;
  EXPECT_NEAR(v.constant, 0.04, v.constant_error);
  EXPECT_NEAR(v.zero_channel, 257.0, v.zero_channel_error);
  // The file written is the task's calibration from now on: Transform is offered.
  EXPECT_TRUE(main_window_host()->menu_action(kCommandTransform)->isEnabled());
}

}  // namespace
}  // namespace pelmar::platform::qt
