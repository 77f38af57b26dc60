// A new model begun in the real main window as a new user begins it: Settings opens the α-iron
// data without a parameter file (the measured spectrum alone), Model > Background chooses two
// levels, and a click on each half of the spectrum's background writes the parameter file of the
// background, which Zero then evaluates.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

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
  ASSERT_TRUE(main_window_host()->menu_action(kCommandBackground)->isEnabled());
  main_window_host()->menu_action(kCommandBackground)->trigger();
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

// The dialog shows beside each radio button the picture of its shape: a black sketch of the curve
// on white, 135 × 21 pixels, drawn from the shape's own function; no text stands there.
TEST_F(BackgroundWindowQt, EachShapeHasThePictureOfItsCurve) {
  open_data_only();
  // The topmost black row of each column of a picture (-1 where a column has none).
  using Profile = std::vector<int>;
  std::vector<Profile> profiles;
  set_dialog_shown_callback([&profiles](RenderedDialog& d) {
    set_dialog_shown_callback({});
    const QImage shot = d.grab().toImage();
    shot.save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/background_shapes.png"));
    for (int n = 1; n <= 8; ++n) {
      SCOPED_TRACE(n);
      auto* picture = qobject_cast<QLabel*>(d.control(resources::kBackgroundPicture1 + n - 1));
      if (!found_or_close(d, picture)) return;
      EXPECT_TRUE(picture->text().isEmpty());
      const QRect r = picture->geometry();
      EXPECT_EQ(r.size(), QSize(135, 21));
      if (r.size() != QSize(135, 21)) continue;
      // Right of its radio button, in the group box.
      EXPECT_GT(r.left(), d.control(resources::kBackgroundShape1 + n - 1)->geometry().left());
      Profile top(135, -1);
      int black = 0;
      for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 135; ++x) {
          const QRgb c = shot.pixel(r.left() + x, r.top() + y) & 0xFFFFFF;
          EXPECT_TRUE(c == 0xFFFFFF || c == 0x000000) << x << "," << y << " " << std::hex << c;
          if (c != 0xFFFFFF && c != 0x000000) {
            d.close();
            return;
          }
          if (c != 0) continue;
          ++black;
          if (top[static_cast<std::size_t>(x)] < 0) top[static_cast<std::size_t>(x)] = y;
        }
      }
      EXPECT_GT(black, 120);
      EXPECT_LT(black, 135 * 21 / 4);
      profiles.push_back(top);
    }
    QTest::mouseClick(d.control(platform::kIdCancel), Qt::LeftButton);
  });
  main_window_host()->menu_action(kCommandBackground)->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(profiles.size(), 8u);
  // Rows grow downwards: a smaller row is a higher value.  Columns 3 and 131 are the spectrum's
  // ends, 67 its middle; 29 and 105 lie at x = ∓0.59, near the extremes of x³ − x.
  auto at = [&profiles](int shape, int column) { return profiles[static_cast<std::size_t>(shape - 1)][static_cast<std::size_t>(column)]; };
  const int first = 3, middle = 67, last = 131;
  // 1: one level.
  for (int x = first; x <= last; ++x) EXPECT_EQ(at(1, x), at(1, first)) << x;
  // 2: a parabola: the ends above the middle.
  EXPECT_LT(at(2, first), at(2, middle));
  EXPECT_LT(at(2, last), at(2, middle));
  // 3: two levels, the left one higher, with no line joining them.
  EXPECT_LT(at(3, first), at(3, last));
  EXPECT_EQ(at(3, middle), at(3, first));
  EXPECT_EQ(at(3, middle + 1), at(3, last));
  // 4: two slopes from a common lowest point in the middle.
  EXPECT_LT(at(4, first), at(4, middle - 20));
  EXPECT_LT(at(4, last), at(4, middle + 20));
  EXPECT_EQ(at(4, first), at(4, last));
  // 5: two opposed parabolas through the middle: a hump left of it, a trough right of it.
  EXPECT_LT(at(5, 29), at(5, middle));
  EXPECT_GT(at(5, 105), at(5, middle));
  // 6: two lines apart in the middle.
  EXPECT_GT(std::abs(at(6, middle) - at(6, middle + 1)), 2);
  // 7: a cubic rising to its right end, its highest point.
  EXPECT_GT(at(7, first), at(7, last));
  for (int x = first; x <= last; ++x) EXPECT_GE(at(7, x), at(7, last)) << x;
  // 8: a straight line rising through the middle.
  for (int x = first + 1; x <= last; ++x) EXPECT_LE(at(8, x), at(8, x - 1)) << x;
  EXPECT_GT(at(8, first), at(8, last));
}

}  // namespace
}  // namespace pelmar::platform::qt
