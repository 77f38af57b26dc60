// Transform in the real main window on a spectrum measured on the channel scale and opened without
// a model: Settings names the data and the calibration file, Compute > Transform rescales it, and
// the view then shows the transformed spectrum on the velocity axis, not the imported channels.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>

#include "app/settings_dialog.h"
#include "common/plot_ranges.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "platform_qt/main_view_fixture.h"

namespace pelmar::platform::qt {
namespace {

class TransformWindowQt : public MainViewWindow {};

TEST_F(TransformWindowQt, AfterTransformOfAMeasuredSpectrumTheViewShowsTheVelocityAxis) {
  for (const char* ext : {".exp", ".cal"})
    std::filesystem::copy_file(std::string(PELMAR_EXAMPLES) + "/alpha-fe-channels" + ext,
                               dir.file(std::string("foil") + ext));
  hooks().message_box = [](const MessageBoxRequest& r) {
    ADD_FAILURE() << r.caption << ": " << r.text;
    return r.buttons == kYesNo ? kIdYes : kIdOk;
  };
  start_active();
  main_window_host()->resize(1200, 800);
  settings_with({{kSetData, dir.file("foil.exp")}, {kSetPar, dir.file("foil.par")}, {kSetCalibration, dir.file("foil.cal")}});
  ASSERT_TRUE(state_flags.experiment_only_mode);
  ClientWidget* client = main_window_host()->client();
  client->update_now();
  // The channels and their counts before.
  EXPECT_GE(plot_ranges.x_min, 0.0f);
  EXPECT_GT(plot_ranges.y_min, 1000.0f);

  ASSERT_TRUE(main_window_host()->menu_action(113)->isEnabled());
  main_window_host()->menu_action(113)->trigger();
  QCoreApplication::processEvents();
  client->update_now();
  client->grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/transformed_view.png"));
  EXPECT_EQ(series_files.task_names(1).str(), "foilv");
  EXPECT_TRUE(state_flags.velocity_calibrated);
  EXPECT_EQ(run_state.display_state, kDisplayMain);
  // The painted window spans the velocities of the transformed points (from about -10 to 10 mm/s
  // for this calibration), and its y range is that of the transformed file, not the counts.
  EXPECT_LT(plot_ranges.x_min, -9.0f);
  EXPECT_GT(plot_ranges.x_max, 9.0f);
  EXPECT_LT(plot_ranges.x_max, 12.0f);
  float low = 1e30f, high = -1e30f;
  for (int i = 1; i <= fit_control.point_count; ++i) {
    low = std::min(low, spectrum_points.measured(1, i));
    high = std::max(high, spectrum_points.measured(1, i));
  }
  EXPECT_FLOAT_EQ(plot_ranges.y_min, low);
  EXPECT_FLOAT_EQ(plot_ranges.y_max, high);
  EXPECT_LT(spectrum_points.x(1, 1), 0.0f);
}

}  // namespace
}  // namespace pelmar::platform::qt
