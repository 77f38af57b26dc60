// The real main window on a copy of the α-iron example: the task opened as the Settings dialog
// leaves a model task, and computed (fitted, or evaluated by Zero) through the message loop.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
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
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "model/compile_model.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/qt_fixture.h"
#include "spectra/spectrum_data.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {

class MainViewWindow : public QtPlatform {
 protected:
  testing_support::TempDir dir;
  std::optional<std::string> saved_xdg;

  void SetUp() override {
    QtPlatform::SetUp();
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) saved_xdg = v;
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    for (const char* ext : {".exp", ".par"})
      std::filesystem::copy_file(std::string(PELMAR_EXAMPLES) + "/alpha-fe" + ext, dir.file(std::string("alpha-fe") + ext));
  }
  void TearDown() override {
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

  // The task (an example, α-iron unless named) as the Settings dialog leaves a model task: its
  // data read, the run counter of a new fit sequence.
  void open_task(const std::string& task = "alpha-fe") {
    if (task != "alpha-fe")
      for (const char* ext : {".exp", ".par"})
        std::filesystem::copy_file(std::string(PELMAR_EXAMPLES) + "/" + task + ext, dir.file(task + ext));
    ASSERT_EQ(start_up({dir.file(task + ".exp")}), 1);
    // Start-up posts Settings for a task named on the command line; this fixture sets the task
    // up as the dialog leaves it, so the posted command does nothing here.
    set_command_handler(98, [] {});
    state_flags.experiment_only_mode = false;
    run_state.run_counter = 1;
    RecordFile& data = unit(data_unit(1));
    ASSERT_EQ(data.open(series_files.data_files(1).str(), FileStatus::Old, FileAction::Read), kIoOk);
    read_spectrum_data(1);
    data.close();
    ASSERT_EQ(run_state.read_status, 0);
  }

  // Compute > Fitting (Zero: with 0 approximations, the limit put aside): compiled, the commands
  // set, then the message loop until the run ends.
  void compute(bool zero) {
    if (zero) {
      shell.saved_approximations_limit = model_description.approximations_limit;
      model_description.approximations_limit = 0;
    }
    int errors = 0, warnings = 0, comments = 0;
    ASSERT_EQ(compile_model(1, errors, warnings, comments, 99, tool_settings.accuracy_q,
                            tool_settings.accuracy_alpha),
              kCompileOk);
    ASSERT_EQ(errors, 0);
    finish_compute_command(fit_control.param_count, 1, 99);
    EXPECT_EQ(main_window_host()->button(200)->isEnabled(), !zero);   // STOP during a fit
    QElapsedTimer timer;
    timer.start();
    while ((run_state.fit_run_state == 1 || run_state.fit_run_state == 2) && timer.elapsed() < 120000) {
      QCoreApplication::processEvents();
      idle_pass();
    }
    ASSERT_EQ(run_state.fit_run_state, 0);
    QCoreApplication::processEvents();
  }

  // Pixels of a colour inside a rectangle of a picture.
  static int count(const QImage& image, QRgb colour, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
  }
  static QRect plot_area() { return QRect(0, plot_frame.frame_top, plot_frame.plot_right, plot_frame.axis_row - plot_frame.frame_top); }
};

}  // namespace pelmar::platform::qt
