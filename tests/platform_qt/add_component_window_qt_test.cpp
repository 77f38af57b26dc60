// Adding a doublet or a sextet in the real main window as a new user does it: an example's data
// with a model of the background alone, evaluated by Zero; Model > Add > doublet (sextet), the
// dialog with the fields left to the mouse, then clicks near the line peaks of the graph.  The
// prompt asks for each next line, and after the last click the parameter file holds the
// component placed at the clicks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "model/compile_model.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/qt_fixture.h"
#include "resources/component_dialogs.h"
#include "spectra/spectrum_data.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

class AddComponentWindowQt : public QtPlatform {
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
    // A run that the test's last command started (a placement posts Zero) goes to its end, so the
    // next test starts with the buttons as start-up leaves them.
    QElapsedTimer run_end;
    run_end.start();
    do {
      QCoreApplication::processEvents();
      idle_pass();
    } while ((run_state.fit_run_state == 1 || run_state.fit_run_state == 2) && run_end.elapsed() < 60000);
    reset_command_handlers();
    if (saved_xdg) setenv("XDG_CONFIG_HOME", saved_xdg->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    QtPlatform::TearDown();
  }

  // The example's data as the task `name`, with a model of the background alone, opened as the
  // Settings dialog leaves a model task and evaluated by Zero through the loop.
  void open_and_zero(const char* example, const std::string& name) {
    std::filesystem::copy_file(std::string(PELMAR_EXAMPLES) + "/" + example, dir.file(name + ".exp"));
    std::ofstream(dir.file(name + ".par"), std::ios::binary)
        << "000000              \r\n" << name << "\r\nB1R1     =0.9980000     + 1.000000         \r\n@\r\n";
    ASSERT_EQ(start_up({dir.file(name + ".exp")}), 1);
    // Start-up posts Settings for a task named on the command line; this fixture sets the task
    // up as the dialog leaves it, so the posted command does nothing here.
    set_command_handler(98, [] {});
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
    QElapsedTimer timer;
    timer.start();
    while ((run_state.fit_run_state == 1 || run_state.fit_run_state == 2) && timer.elapsed() < 60000) {
      QCoreApplication::processEvents();
      idle_pass();
    }
    ASSERT_EQ(run_state.fit_run_state, 0);
    QCoreApplication::processEvents();
    main_window_host()->client()->update_now();
  }

  // The client pixel of the measured spectrum at the velocity x.
  static QPoint on_spectrum(float x) {
    int j = 1;
    while (j < fit_control.point_count && spectrum_points.x(1, j) < x) ++j;
    const PlotRanges& r = plot_ranges;
    return {value_to_pixel(r.x_min, r.x_max, plot_frame.plot_left, plot_frame.plot_right, x),
            value_to_pixel(r.y_min, r.y_max, plot_frame.map_bottom - 5, plot_frame.map_top,
                           spectrum_points.measured(1, j))};
  }
};

TEST_F(AddComponentWindowQt, AddDoubletThenTwoClicksOnTheLinesPlaceIt) {
  open_and_zero("snp-doublet.exp", "snp");
  set_dialog_shown_callback([](RenderedDialog& d) {
    set_dialog_shown_callback({});
    EXPECT_EQ(d.windowTitle().toStdString(), "Doublet 1");
    auto* width = qobject_cast<QLineEdit*>(d.control(resources::kDoubletWidthField));
    ASSERT_NE(width, nullptr);
    width->selectAll();
    QTest::keyClicks(width, "0.3");
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  ASSERT_TRUE(send_command(124));
  QCoreApplication::processEvents();
  ASSERT_EQ(placement_state.clicks_pending, 2);
  EXPECT_EQ(shell_state.prompt_text, "Click on the 1st line!   Esc - cancel");

  ClientWidget* client = main_window_host()->client();
  QTest::mouseClick(client, Qt::LeftButton, {}, on_spectrum(-1.05f));
  QCoreApplication::processEvents();
  EXPECT_EQ(placement_state.clicks_pending, 1);
  EXPECT_EQ(shell_state.prompt_text, "Click on the 2nd line!   Esc - cancel");
  client->update_now();
  client->grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/doublet_pick.png"));
  QTest::mouseClick(client, Qt::LeftButton, {}, on_spectrum(0.65f));
  QCoreApplication::processEvents();
  EXPECT_EQ(placement_state.clicks_pending, 0);

  std::ifstream in(dir.file("snp.par"), std::ios::binary);
  const std::string par{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(par.substr(0, 6), "000100");
  for (const char* name : {"HI1D01S", "P01D01S", "P01D01Q", "S01D01S"})
    EXPECT_NE(par.find(name), std::string::npos) << name;
  EXPECT_EQ(par.find("-99999"), std::string::npos);
  // The centre and the half splitting of the two clicks, within a pixel's width.
  const float pixel = (plot_ranges.x_max - plot_ranges.x_min) /
                      static_cast<float>(plot_frame.plot_right - plot_frame.plot_left);
  for (int i = 1; i <= fit_control.param_count; ++i) {
    if (parameter_table.names(i) == "P01D01S") {
      EXPECT_NEAR(parameter_table.values(i, 1), -0.2f, pixel);
    }
    if (parameter_table.names(i) == "P01D01Q") {
      EXPECT_NEAR(parameter_table.values(i, 1), 0.85f, pixel);
    }
  }
}

TEST_F(AddComponentWindowQt, AddSextetInTeslaThenThreeClicksOnTheAlphaIronLinesPlaceIt) {
  open_and_zero("alpha-fe.exp", "alpha");
  set_dialog_shown_callback([](RenderedDialog& d) {
    set_dialog_shown_callback({});
    EXPECT_EQ(d.windowTitle().toStdString(), "Sextet 1");
    QTest::mouseClick(d.control(resources::kSextetSplittingTesla), Qt::LeftButton);
    auto* width = qobject_cast<QLineEdit*>(d.control(resources::kSextetWidthField));
    ASSERT_NE(width, nullptr);
    width->selectAll();
    QTest::keyClicks(width, "0.3");
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  ASSERT_TRUE(send_command(123));
  QCoreApplication::processEvents();
  ASSERT_EQ(placement_state.clicks_pending, 3);
  EXPECT_EQ(shell_state.prompt_text, "Click on one outer line!   Esc - cancel");

  ClientWidget* client = main_window_host()->client();
  const struct {
    float x;
    const char* prompt;
  } clicks[] = {{-5.25f, "Click on another outer line!   Esc - cancel"},
                {5.36f, "Click on the 2nd or 5th line!   Esc - cancel"},
                {-3.05f, nullptr}};
  for (const auto& c : clicks) {
    QTest::mouseClick(client, Qt::LeftButton, {}, on_spectrum(c.x));
    QCoreApplication::processEvents();
    if (c.prompt != nullptr) {
      EXPECT_EQ(shell_state.prompt_text, c.prompt);
    }
  }
  EXPECT_EQ(placement_state.clicks_pending, 0);
  client->update_now();
  client->grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/sextet_placed.png"));

  std::ifstream in(dir.file("alpha.par"), std::ios::binary);
  const std::string par{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(par.substr(0, 6), "010000");
  for (const char* name : {"HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F", "P01S01Q", "S01S01I"})
    EXPECT_NE(par.find(name), std::string::npos) << name;
  EXPECT_EQ(par.find("-99999"), std::string::npos);
  // The splitting from the outer clicks: (5.36 + 5.25) / 2 / 1.35667 = 3.9103 mm/s, within the
  // width of two pixels.
  const float pixel = (plot_ranges.x_max - plot_ranges.x_min) /
                      static_cast<float>(plot_frame.plot_right - plot_frame.plot_left);
  for (int i = 1; i <= fit_control.param_count; ++i) {
    if (parameter_table.names(i) == "P01S01F") {
      EXPECT_NEAR(parameter_table.values(i, 1), 3.9103f, 2.0f * pixel);
    }
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
