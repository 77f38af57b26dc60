// The sextet summary table in the real main window, as a new user meets it on the magnetite
// example: Summary > Sextets shows both sextets; in editing mode a width typed into its cell and
// Apply rewrite the parameter file, the main window recomputes (Zero) and the table reopens at the
// start of that run, where OK confirms the change and enables Undo.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/command_table.h"
#include "app/command_enabling.h"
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
#include "components/component_records.h"
#include "model/model_columns.h"
#include "model/compile_model.h"
#include "platform/frame.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/qt_fixture.h"
#include "spectra/spectrum_data.h"
#include "summary/summary_records.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

class SummaryWindowQt : public QtPlatform {
 protected:
  testing_support::TempDir dir;
  std::optional<std::string> saved_xdg;

  void SetUp() override {
    QtPlatform::SetUp();
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) saved_xdg = v;
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  }
  void TearDown() override {
    set_dialog_shown_callback({});
    run_to_end();
    reset_command_handlers();
    reset_fit_run_link();
    reset_summary_host();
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
    } while ((run_state.fit_run_state == 1 || run_state.fit_run_state == 2) && timer.elapsed() < 60000);
  }

  // The example task opened and evaluated by Zero through the loop.
  void open_example(const char* example, const std::string& name) {
    for (const char* ext : {".exp", ".par"})
      std::filesystem::copy_file(std::string(PELMAR_EXAMPLES) + "/" + example + ext, dir.file(name + ext));
    ASSERT_EQ(start_up({dir.file(name + ".exp")}), 1);
    reset_component_records();   // as a fresh start: the splitting shown in mm/s
    set_command_handler(98, [] {});   // the task is set up here as the Settings dialog leaves it
    state_flags.experiment_only_mode = false;
    run_state.run_counter = 1;
    RecordFile& data = unit(data_unit(1));
    ASSERT_EQ(data.open(series_files.data_files(1).str(), FileStatus::Old, FileAction::Read), kIoOk);
    read_spectrum_data(1);
    data.close();
    main_window_host()->resize(1200, 800);
    QCoreApplication::processEvents();
    shell.saved_approximations_limit = model_description.approximations_limit;
    model_description.approximations_limit = 0;
    int errors = 0, warnings = 0, comments = 0;
    compile_model(1, errors, warnings, comments, 99, tool_settings.accuracy_q, tool_settings.accuracy_alpha);
    ASSERT_EQ(errors, 0);
    finish_compute_command(fit_control.param_count, 1, 99);
    run_to_end();
    ASSERT_EQ(run_state.fit_run_state, 0);
  }

  static QLineEdit* cell(RenderedDialog& d, int c, int i) {
    return qobject_cast<QLineEdit*>(d.control(std::abs(summary_table.cell(c, i))));
  }
};

TEST_F(SummaryWindowQt, SextetsSummaryEditAWidthApplyRecomputeAndConfirm) {
  open_example("magnetite", "mag");
  int shown = 0;
  set_dialog_shown_callback([&shown](RenderedDialog& d) {
    ++shown;
    if (shown == 1) {
      EXPECT_EQ(d.windowTitle().toStdString(), "Sextets summary: links");
      QLineEdit* width = cell(d, 8, 1);
      ASSERT_NE(width, nullptr);
      EXPECT_EQ(width->text().toStdString(), "    0.330000");
      EXPECT_EQ(cell(d, 5, 2)->text().toStdString(), "    5.400000");
      d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/sextets_summary.png"));
      QTest::mouseClick(d.control(kSummaryMode), Qt::LeftButton);
      EXPECT_EQ(d.windowTitle().toStdString(), "Sextets summary: editing");
      width = cell(d, 8, 1);   // the cells are made again to take the focus and typing
      width->selectAll();
      QTest::keyClicks(width, "0.2875");
      QTest::mouseClick(d.control(kSummaryApply), Qt::LeftButton);
    } else {
      // Reopened at the start of the run Apply caused: only OK and Cancel.
      EXPECT_FALSE(d.control(kSummaryApply)->isEnabled());
      EXPECT_EQ(cell(d, 8, 1)->text().toStdString(), "    0.287500");
      QTest::mouseClick(d.control(platform::kIdOk), Qt::LeftButton);
    }
  });
  ASSERT_TRUE(send_command(93));
  EXPECT_TRUE(shell_state.show_sextets_summary);
  // Zero posts Fitting, whose run reopens the table when it starts.
  QElapsedTimer timer;
  timer.start();
  while ((shown < 2 || run_state.fit_run_state == 1 || run_state.fit_run_state == 2) && timer.elapsed() < 60000) {
    QCoreApplication::processEvents();
    idle_pass();
  }
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(shell_state.show_sextets_summary);
  EXPECT_EQ(frame_state().menu_state(115) & kMenuGrayed, 0);   // Undo offered
  const std::string par = testing_support::read_bytes(dir.file("mag.par"));
  EXPECT_NE(par.find("S01S01I  =0.2875000     + 1.000000"), std::string::npos) << par;
  EXPECT_NE(testing_support::read_bytes(dir.file("mag.bak")).find("S01S01I  =0.3300000"), std::string::npos);
}

// Links mode with the mouse: a press on the intensity cell of sextet 1 ties it to sextet 2 (the
// only candidate), shows it below sextet 2 with the intensity-ratio column, and OK writes the tie
// with the sextets numbered as shown.
TEST_F(SummaryWindowQt, SextetsSummaryTieAnIntensityWithTheMouse) {
  open_example("magnetite", "mag");
  int shown = 0;
  set_dialog_shown_callback([&shown](RenderedDialog& d) {
    if (++shown != 1) return;
    const int narrow = d.width();
    QLineEdit* intensity = cell(d, 1, 1);
    ASSERT_NE(intensity, nullptr);
    QTest::keyClick(intensity, Qt::Key_Tab);   // the keyboard ties nothing
    QTest::mouseClick(intensity, Qt::LeftButton);
    EXPECT_EQ(component_relations.IntensityRef(1, 1), 2);
    EXPECT_GT(d.width(), narrow);
    QLineEdit* moved = cell(d, 1, 1);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->isReadOnly());
    EXPECT_GT(moved->y(), cell(d, 1, 2)->y());   // shown below its determiner
    d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/sextets_summary_links.png"));
    QTest::mouseClick(d.control(platform::kIdOk), Qt::LeftButton);
  });
  ASSERT_TRUE(send_command(93));
  EXPECT_EQ(shown, 1);
  const std::string par = testing_support::read_bytes(dir.file("mag.par"));
  EXPECT_NE(par.find("HI1S01J  =0.9000000E-01"), std::string::npos) << par;
  EXPECT_NE(par.find("HR1S02I  =0.5555556"), std::string::npos) << par;
}

}  // namespace
}  // namespace pelmar::platform::qt
