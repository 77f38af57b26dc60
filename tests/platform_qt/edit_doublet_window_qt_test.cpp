// Editing a doublet in the real main window on a measurement series: the two Fe3+ spectra opened
// as the Settings dialog leaves a series and evaluated by Zero; Change on doublet 1 opens the
// doublet dialog, the "=" beside the splitting opens the series-link dialog, "Mean value for all
// spectra" and OK in both, then Fitting: both spectra end with one common splitting.  The two
// dialogs are saved as pictures beside the test output.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/command_enabling.h"
#include "app/command_table.h"
#include "app/message_loop.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "common/component_state.h"
#include "components/series_link_dialog.h"
#include "fit/stop_tests.h"
#include "model/compile_model.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/qt_fixture.h"
#include "resources/component_dialogs.h"
#include "spectra/spectrum_data.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

using namespace resources;

class EditDoubletWindowQt : public QtPlatform {
 protected:
  testing_support::TempDir dir;
  std::optional<std::string> saved_xdg;

  void SetUp() override {
    QtPlatform::SetUp();
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) saved_xdg = v;
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    for (const char* task : {"fe3-295k", "fe3-80k"})
      for (const char* ext : {".exp", ".par"})
        std::filesystem::copy_file(std::string(PELMAR_EXAMPLES) + "/" + task + ext,
                                   dir.file(std::string(task) + ext));
  }
  void TearDown() override {
    set_dialog_shown_callback({});
    run_to_end();
    reset_command_handlers();
    if (saved_xdg) setenv("XDG_CONFIG_HOME", saved_xdg->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    QtPlatform::TearDown();
  }
  static void run_to_end() {
    QElapsedTimer timer;
    timer.start();
    do {
      QCoreApplication::processEvents();
      idle_pass();
    } while ((run_state.fit_run_state == 1 || run_state.fit_run_state == 2) && timer.elapsed() < 120000);
  }
  // Compute with the approximation limit given (0: Zero), as the Fitting command starts it.
  static void compute(int approximations) {
    model_description.approximations_limit = approximations;
    int errors = 0, warnings = 0, comments = 0;
    ASSERT_EQ(compile_model(1, errors, warnings, comments, 99, tool_settings.accuracy_q,
                            tool_settings.accuracy_alpha),
              kCompileOk);
    ASSERT_EQ(errors, 0);
    finish_compute_command(fit_control.param_count, 1, 99);
    run_to_end();
    ASSERT_EQ(run_state.fit_run_state, 0);
  }
  // The series as the Settings dialog leaves it: both members' files, their data read.
  void open_series() {
    ASSERT_EQ(start_up({dir.file("fe3-295k.exp")}), 1);
    set_command_handler(98, [] {});
    state_flags.experiment_only_mode = false;
    run_state.run_counter = 1;
    series_files.task_names(2) = "fe3-80k";
    series_files.data_files(2) = dir.file("fe3-80k.exp");
    series_files.par_files(2) = dir.file("fe3-80k.par");
    fit_control.spectrum_count = 2;
    for (int k = 1; k <= 2; ++k) {
      RecordFile& data = unit(data_unit(k));
      ASSERT_EQ(data.open(series_files.data_files(k).str(), FileStatus::Old, FileAction::Read), kIoOk);
      read_spectrum_data(k);
      data.close();
      ASSERT_EQ(run_state.read_status, 0);
    }
    main_window_host()->resize(1200, 800);
    QCoreApplication::processEvents();
    shell.saved_approximations_limit = 50;
    compute(0);
  }
  static int slot_named(const char* name) {
    for (int i = 1; i <= fit_control.param_count; ++i)
      if (parameter_table.names(i).trimmed() == name) return i;
    return 0;
  }
};

TEST_F(EditDoubletWindowQt, ChangeLinksTheSplittingWithTheMeanAndFittingKeepsOneCommonSplitting) {
  open_series();
  const int q = slot_named("P01D01Q");
  ASSERT_GT(q, 0);
  const float mean = (parameter_table.values(q, 1) + parameter_table.values(q, 2)) / 2.0f;
  bool doublet_shown = false, links_shown = false;
  set_dialog_shown_callback([&](RenderedDialog& d) {
    if (d.windowTitle().startsWith("Doublet")) {
      doublet_shown = true;
      EXPECT_EQ(d.windowTitle().toStdString(), "Doublet 1");
      ASSERT_TRUE(d.control(kDoubletPosition2Link)->isEnabled());
      QTest::mouseClick(d.control(kDoubletPosition2Link), Qt::LeftButton);
      auto* field = qobject_cast<QLineEdit*>(d.control(kDoubletPosition2Field));
      EXPECT_NEAR(field->text().toDouble(), 2.0 * mean, 1e-5);
      d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/dublbox_edit.png"));
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    } else {
      links_shown = true;
      EXPECT_EQ(d.windowTitle().toStdString(), "Ztoto\u017en\u011bn\u00ed parametr\u016f");
      // A press on spectrum 2's value forms a group around the current spectrum; the mean then
      // ties both.
      QTest::mouseClick(d.control(kLinkValueBase + 2), Qt::LeftButton);
      QTest::mouseClick(d.control(kLinkMeanButton), Qt::LeftButton);
      d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/series_links.png"));
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    }
  });
  shell_state.current_spectrum = 1;
  current_component_state.current_component = 1;
  ASSERT_TRUE(run_command(111));
  ASSERT_TRUE(doublet_shown);
  ASSERT_TRUE(links_shown);
  EXPECT_EQ(parameter_table.series_link(q, 1), -1);
  EXPECT_EQ(parameter_table.series_link(q, 2), 1);
  run_to_end();   // the Zero the dialog's OK posted

  compute(50);
  EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << fit_control.stop_code;
  const int fitted = slot_named("P01D01Q");
  EXPECT_FLOAT_EQ(parameter_table.values(fitted, 1), parameter_table.values(fitted, 2));
  EXPECT_NE(parameter_table.values(fitted, 1), mean);   // fitted, not left at the start
}

}  // namespace
}  // namespace pelmar::platform::qt
