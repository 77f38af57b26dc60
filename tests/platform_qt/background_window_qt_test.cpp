// A new model begun in the real main window as a new user begins it: Settings opens the α-iron
// data without a parameter file (the measured spectrum alone), Model > Background chooses two
// levels, and a click on each half of the spectrum's background writes the parameter file of the
// background, which Zero then evaluates.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/settings_dialog.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/spectrum_records.h"
#include "fit/stop_tests.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/model_option_dialogs.h"

namespace pelmar::platform::qt {
namespace {

using testing_support::read_bytes;

class BackgroundWindowQt : public MainViewWindow {
 protected:
  // Settings with the example's data file and a parameter file that does not exist yet.
  void open_data_only() {
    hooks().message_box = [](const MessageBoxRequest& r) {
      ADD_FAILURE() << r.caption << ": " << r.text;
      return kIdOk;
    };
    std::filesystem::remove(dir.file("alpha-fe.par"));
    start_active();
    main_window_host()->resize(1200, 800);
    settings_with({{kSetData, dir.file("alpha-fe.exp")}, {kSetPar, dir.file("alpha-fe.par")}});
  }
  // The level that a row of the graph stands for (y_min at row map_bottom − 5, y_max at row
  // map_top).
  static float level_at(int row) {
    const PlotRanges& r = plot_ranges;
    const PlotFrame& f = plot_frame;
    return r.y_min + (r.y_max - r.y_min) * static_cast<float>(f.map_bottom - 5 - row) /
                         static_cast<float>(f.map_bottom - 5 - f.map_top);
  }
};

TEST_F(BackgroundWindowQt, TwoClicksOnTheBackgroundOfTheMeasuredSpectrumStartTheModel) {
  open_data_only();
  ASSERT_TRUE(state_flags.experiment_only_mode);
  ClientWidget* client = main_window_host()->client();
  client->update_now();
  // The measured spectrum fills the graph.
  EXPECT_LT(plot_ranges.y_min, plot_ranges.y_max);
  EXPECT_LT(plot_ranges.x_min, spectrum_points.x(1, 1));

  set_dialog_shown_callback([](RenderedDialog& d) {
    set_dialog_shown_callback({});
    EXPECT_EQ(d.windowTitle().toStdString(), "Background");
    QTest::mouseClick(d.control(resources::kBackgroundShape1 + 2), Qt::LeftButton);
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  ASSERT_TRUE(main_window_host()->menu_action(121)->isEnabled());
  main_window_host()->menu_action(121)->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(placement_state.clicks_pending, 2);
  EXPECT_EQ(shell_state.prompt_text, "Click on the left half!   Esc - cancel");

  const QPoint left = on_spectrum(-8.0f), right = on_spectrum(8.5f);
  QTest::mouseClick(client, Qt::LeftButton, {}, left);
  QCoreApplication::processEvents();
  EXPECT_EQ(shell_state.prompt_text, "Click on the right half!   Esc - cancel");
  EXPECT_FALSE(std::filesystem::exists(dir.file("alpha-fe.par")));
  QTest::mouseClick(client, Qt::LeftButton, {}, right);
  settle();
  EXPECT_EQ(placement_state.clicks_pending, 0);
  EXPECT_FALSE(state_flags.experiment_only_mode);
  client->update_now();
  client->grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/background_placed.png"));

  const std::string par = read_bytes(dir.file("alpha-fe.par"));
  EXPECT_EQ(par.substr(0, 22), "000000              \r\n");
  ASSERT_NE(par.find("B1R3     ="), std::string::npos);
  ASSERT_NE(par.find("B2       ="), std::string::npos);
  EXPECT_EQ(fit_control.param_count, 2);
  // The levels of the two clicked rows, up to the file's seven digits.
  EXPECT_NEAR(parameter_table.values(1, 1), level_at(left.y()), 1e-6f * level_at(left.y()));
  EXPECT_NEAR(parameter_table.values(2, 1), level_at(right.y()), 1e-6f * level_at(right.y()));
  // Zero has evaluated the model of the background alone.
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
  int errors = 0, warnings = 0, comments = 0;
  EXPECT_EQ(compile_model(1, errors, warnings, comments, 0, tool_settings.accuracy_q, tool_settings.accuracy_alpha), 0);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(background_model.background_shape, 3);
}

}  // namespace
}  // namespace pelmar::platform::qt
