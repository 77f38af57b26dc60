// The real main window on copies of the examples (α-iron unless a test names another): the task
// opened as the Settings dialog leaves a model task, and computed (fitted, or evaluated by Zero)
// through the message loop.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/command_enabling.h"
#include "app/command_table.h"
#include "app/message_loop.h"
#include "app/shell_state.h"
#include "app/start_up.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "graphs/plot_coordinates.h"
#include "model/compile_model.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/qt_fixture.h"
#include "resources/command_ids.h"
#include "spectra/spectrum_data.h"
#include "support/examples.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {

// The program's window in a test: the settings folder in the test's own temporary folder.
class WindowTest : public QtPlatform {
 protected:
  testing_support::TempDir dir;
  std::optional<std::string> saved_xdg;

  void SetUp() override {
    QtPlatform::SetUp();
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) saved_xdg = v;
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  }
  void TearDown() override {
    // A run that the test's last command started (a placement posts Zero) goes to its end, so the
    // next test starts with the buttons as start-up leaves them; no stand-in of the test's user
    // acts in it.
    set_dialog_shown_callback({});
    run_to_end();
    reset_command_handlers();
    reset_fit_run_link();
    if (saved_xdg) setenv("XDG_CONFIG_HOME", saved_xdg->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    QtPlatform::TearDown();
  }

  // The program started without a task, its main window the active one.
  static void start_active() {
    ASSERT_EQ(start_up({}), 1);
    QMainWindow* w = main_window_host();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }

  // The message loop until the run in progress (if any) has ended.
  static void run_to_end() {
    QElapsedTimer timer;
    timer.start();
    do {
      QCoreApplication::processEvents();
      idle_pass();
    } while ((run_state.fit_run_state == 1 || run_state.fit_run_state == 2) && timer.elapsed() < 120000);
  }
  // Posted commands and the runs they start, to their end: the loop goes on until it has been
  // idle for a while (a command posted by a command arrives a pass later).
  static void settle() {
    QElapsedTimer timer;
    timer.start();
    int quiet = 0;
    while (quiet < 20 && timer.elapsed() < 60000) {
      QCoreApplication::processEvents();
      idle_pass();
      quiet = run_state.fit_run_state == 1 || run_state.fit_run_state == 2 ? 0 : quiet + 1;
    }
  }
  // The Fitting button, and the loop's first passes: the run is fitting.
  static void start_fitting() {
    QTest::mouseClick(main_window_host()->button(kCommandFittingButton), Qt::LeftButton);
    for (int pass = 0; pass < 3; ++pass) {
      hooks().pump_messages();
      idle_pass();
    }
    ASSERT_EQ(run_state.fit_run_state, 2);
  }
};

// The main view of a task: copies of the examples (α-iron's from the start) opened as the
// Settings dialog opens a model task, computed through the loop.
class MainViewWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    testing_support::copy_example(dir, "alpha-fe", "alpha-fe");
  }

  // The example's data and parameter files in the test's folder, as the task `name` (the
  // example's own name unless given; α-iron's are there already).
  void copy_example(const std::string& example, std::string name = "") {
    testing_support::copy_example(dir, example, name.empty() ? example : name);
  }

  // The task (an example, α-iron unless named; copied unless the test has put its files there) as
  // the Settings dialog leaves a model task: its data read, the run counter of a new fit sequence.
  void open_task(const std::string& task = "alpha-fe") {
    if (!std::filesystem::exists(dir.file(task + ".exp"))) copy_example(task);
    ASSERT_EQ(start_up({dir.file(task + ".exp")}), 1);
    // Start-up posts Settings for a task named on the command line; this fixture sets the task
    // up as the dialog leaves it, so the posted command does nothing here.
    set_command_handler(kCommandSettings, [] {});
    state_flags.experiment_only_mode = false;
    run_state.run_counter = 1;
    read_member(1);
  }
  // The data file of series member k read.
  static void read_member(int k) {
    RecordFile& data = unit(data_unit(k));
    ASSERT_EQ(data.open(series_files.data_files(k).str(), FileStatus::Old, FileAction::Read), kIoOk);
    read_spectrum_data(k);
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
    const int result = compile_model(1, errors, warnings, comments, 99, tool_settings.accuracy_q,
                                     tool_settings.accuracy_alpha);
    ASSERT_EQ(errors, 0);
    // A model of the background alone is compiled no further than its background.
    ASSERT_EQ(result, total_components > 0 ? kCompileOk : 0);
    finish_compute_command(fit_control.param_count, 1, 99);
    EXPECT_EQ(main_window_host()->button(kCommandStop)->isEnabled(), !zero);  // STOP during a fit
    run_to_end();
    ASSERT_EQ(run_state.fit_run_state, 0);
    QCoreApplication::processEvents();
  }

  // The tasks (their files in the test's folder) opened as the Settings dialog leaves a series of
  // them, in a window of 1200 × 800, evaluated by Zero; stepping through the members is open.
  void open_series(const std::vector<std::string>& members) {
    open_task(members.front());
    const int n = static_cast<int>(members.size());
    for (int k = 2; k <= n; ++k) {
      const std::string& task = members[static_cast<std::size_t>(k - 1)];
      series_files.task_names(k) = task;
      series_files.data_files(k) = dir.file(task + ".exp");
      series_files.par_files(k) = dir.file(task + ".par");
      read_member(k);
    }
    fit_control.spectrum_count = n;
    series_files.member_count = n;
    main_window_host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_window_host()));
    main_window_host()->resize(1200, 800);
    QCoreApplication::processEvents();
    compute(true);
    for (int id : {kCommandClean, kCommandPreviousSpectrum, kCommandNextSpectrum}) hooks().set_menu_enabled(id, true);
  }
  // A key pressed on the active main window, and the commands and runs it starts.
  static void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    main_window_host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_window_host()));
    QTest::keyClick(main_window_host()->client(), k, mods);
    settle();
  }
  // The slot of the parameter of that name, 0 when the model has none.
  static int slot_named(const char* name) {
    for (int i = 1; i <= fit_control.param_count; ++i)
      if (parameter_table.names(i).trimmed() == name) return i;
    return 0;
  }
  // The next member of the series by its accelerator (Ctrl+Alt+PgDn), and the evaluation it starts.
  static void next_member() { key(Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier); }

  // The task opened in a window of 1200 × 800 and evaluated by Zero, as opening a model task does.
  void open_and_zero(const std::string& task = "alpha-fe") {
    open_task(task);
    main_window_host()->resize(1200, 800);
    QCoreApplication::processEvents();
    compute(true);
    main_window_host()->client()->update_now();
  }

  // Settings from the menu as a user fills it in: each path typed into its field (a combo box or
  // an edit field of the dialog, by control id) in place of what it held, then OK.
  static void settings_with(std::vector<std::pair<int, std::string>> fields) {
    set_dialog_shown_callback([fields](RenderedDialog& d) {
      set_dialog_shown_callback({});
      d.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
      for (const auto& [id, path] : fields) {
        QWidget* field = d.control(id);
        auto* box = qobject_cast<QComboBox*>(field);
        auto* edit = box != nullptr ? box->lineEdit() : qobject_cast<QLineEdit*>(field);
        if (!found_or_close(d, field)) return;
        field->setFocus();
        if (edit != nullptr) edit->selectAll();
        if (path.empty() && edit != nullptr) QTest::keyClick(edit, Qt::Key_Delete);   // left empty
        QTest::keyClicks(field, QString::fromStdString(path));
      }
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    main_window_host()->menu_action(kCommandSettings)->trigger();
    QCoreApplication::processEvents();
  }

  // The client pixel of the measured count of spectrum 1 nearest the velocity x (the first point
  // at or right of it).
  static QPoint on_spectrum(float x) {
    int j = 1;
    while (j < fit_control.point_count && spectrum_points.x(1, j) < x) ++j;
    const PlotRanges& r = plot_ranges;
    return {value_to_pixel(r.x_min, r.x_max, plot_frame.plot_left, plot_frame.plot_right, x),
            value_to_pixel(r.y_min, r.y_max, plot_frame.map_bottom - 5, plot_frame.map_top,
                           spectrum_points.measured(1, j))};
  }

  // The line of the status strip where the stop reason stands, as the window shows it now.
  static QImage stop_line() {
    ClientWidget* client = main_window_host()->client();
    client->update_now();
    const int left = 18 * ui_handles.char_width;
    return client->grab().toImage().copy(left, ui_handles.status_line_top - ui_handles.line_height / 2,
                                         ui_handles.client_width / 2 - left, ui_handles.line_height);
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
