// The distribution views in the real main window: inside the P(B) and the P(QS) view, Next and
// Previous (PgDn, PgUp) step through the distributed components alone, round the ends, and the
// current one's Gaussian is the dark-green curve; in the Sextet dialog the "[T]" switch of the
// distribution width shows it as a spread of the field in tesla and OK takes a width typed in
// tesla back to the model's units.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/state_records.h"
#include "components/component_records.h"
#include "graphs/distribution_graphs.h"
#include "graphs/handle_positions.h"
#include "graphs/plot_coordinates.h"
#include "platform/hooks.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/command_ids.h"
#include "resources/component_dialogs.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

using namespace resources;
using testing_support::read_bytes;
using testing_support::write_bytes;

constexpr double kTeslaPerMms = 8.427827;                 // 57Fe
constexpr QRgb kDarkGreen = 0x007F00, kGreen = 0x00FF00;  // the current Gaussian, the others

class DistributionWindowQt : public MainViewWindow {
 protected:
  void SetUp() override {
    MainViewWindow::SetUp();
    hooks().message_box = [](const MessageBoxRequest& r) {
      ADD_FAILURE() << r.caption << ": " << r.text;
      return kIdOk;
    };
  }
  // The example's data with the parameter file given, as the task `name`, opened and evaluated.
  void open_with(const std::string& example, const std::string& name, const std::string& par) {
    write_bytes(dir.file(name + ".exp"), read_bytes(testing_support::example(example + ".exp")));
    write_bytes(dir.file(name + ".par"), par);
    open_and_zero(name);
  }
  // The top row of a colour in a column of the graph (the highest point of a curve of that
  // colour there); INT_MAX when the column has none.
  static int top_row(int x, QRgb colour) {
    const QImage& image = main_window_host()->client()->surface();
    for (int y = plot_frame.frame_top; y < plot_frame.frame_bottom; ++y)
      if ((image.pixel(x, y) & 0xFFFFFF) == colour) return y;
    return INT_MAX;
  }
};

// Three components of a kind, the first without a distribution and the other two with
// overlapping ones (centres 5.75 and 5.40 mm/s in P(B), 0.6 and 0.9 mm/s in P(QS)): Distr. shows
// the view at the first distributed one; PgDn goes to the next and, past the last, back to the
// first distributed one, never to the plain one; PgUp goes round the other way.  The current
// component's Gaussian is dark green, the other one green: at the centre of the current one the
// dark-green curve stands above the green one, at the other centre below it.
TEST_F(DistributionWindowQt, NextAndPreviousStepThroughTheDistributedComponentsOfTheView) {
  const struct {
    const char* what;
    const char* example;
    std::string par;
    bool field;        // the P(B) view, else P(QS)
    int offset;        // the global number of the kind's component 0
    double centre[2];  // of components 2 and 3 on the view's axis
  } cases[] = {
      {"sextets", "magnetite",
       "030000\r\nthree sextets, two of them with field distributions\r\n"
       "B1R1 = 0.998 + 1,\r\n"
       "DK1S02F = 1.0 + 0,\r\nDK1S02I = 0.0 + 0,\r\nDK1S03I = 0.0 + 0,\r\n"
       "DS1S02I = 0.3 + 1,\r\nDS1S03I = 0.3 + 1,\r\n"
       "HI1S01I = 0.01 + 1,\r\nHI1S02I = 0.05 + 1,\r\nHI1S03I = 0.09 + 1,\r\n"
       "HP2S01S = 0.6 + 1,\r\nHP2S02S = 0.6 + 1,\r\nHP2S03S = 0.6 + 1,\r\n"
       "HP3S01S = 0.3 + 1,\r\nHP3S02S = 0.3 + 1,\r\nHP3S03S = 0.3 + 1,\r\n"
       "P01S01F = 4.0 + 1,\r\nP01S01I = 0.3 + 1,\r\nP01S02F = 5.75 + 1,\r\nP01S02I = 0.3 + 1,\r\n"
       "P01S03F = 5.4 + 1,\r\nP01S03I = 0.62 + 1,\r\n"
       "S01S01I = 0.3 + 1,\r\nS01S02I = 0.33 + 1,\r\nS01S03I = 0.4 + 1\r\n@\r\n",
       true,
       0,
       {5.75, 5.40}},
      {"doublets", "fe3-295k",
       "000300\r\nthree doublets, two of them with splitting distributions\r\n"
       "B1R1 = 1.0 + 1,\r\n"
       "DK1D02Q = 1.0 + 0,\r\nDK1D02S = 0.0 + 0,\r\nDK1D03S = 0.0 + 0,\r\n"
       "DS1D02S = 0.3 + 1,\r\nDS1D03S = 0.3 + 1,\r\n"
       "HI1D01S = 0.01 + 1,\r\nHI1D02S = 0.05 + 1,\r\nHI1D03S = 0.09 + 1,\r\n"
       "P01D01Q = 1.0 + 1,\r\nP01D01S = 0.3 + 1,\r\nP01D02Q = 0.3 + 1,\r\nP01D02S = 0.35 + 1,\r\n"
       "P01D03Q = 0.45 + 1,\r\nP01D03S = 0.35 + 1,\r\n"
       "S01D01S = 0.35 + 1,\r\nS01D02S = 0.35 + 1,\r\nS01D03S = 0.35 + 1\r\n@\r\n",
       false,
       0,
       {0.6, 0.9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open_with(c.example, c.what, c.par);
    ASSERT_GT(slot_named(c.field ? "DS1S03I" : "DS1D03S"), 0);
    QPushButton* distr = main_window_host()->button(kCommandDistribution);
    ASSERT_TRUE(distr->isEnabled());
    QTest::mouseClick(distr, Qt::LeftButton);
    settle();
    main_window_host()->client()->update_now();
    ASSERT_TRUE(c.field ? state_flags.field_distribution_view : state_flags.qs_distribution_view);
    EXPECT_TRUE(main_window_host()->menu_action(kCommandNextComponent)->isEnabled());
    EXPECT_TRUE(main_window_host()->menu_action(kCommandPreviousComponent)->isEnabled());
    const auto column_of = [&c](double v) {
      const PlotRanges& r = plot_ranges;
      return value_to_pixel(c.field ? r.field_range_low : r.splitting_range_low,
                            c.field ? r.field_range_high : r.splitting_range_high, plot_frame.plot_left,
                            plot_frame.plot_right - 1, static_cast<float>(v));
    };
    ASSERT_GT(std::abs(column_of(c.centre[0]) - column_of(c.centre[1])), 40);
    const auto expect_current = [&](int current) {
      EXPECT_EQ(current_component_state.current_component, c.offset + current);
      EXPECT_EQ(distribution_view_component, current);
      const int here = column_of(c.centre[current - 2]), there = column_of(c.centre[3 - current]);
      EXPECT_LT(top_row(here, kDarkGreen), top_row(here, kGreen));
      EXPECT_LT(top_row(there, kGreen), top_row(there, kDarkGreen));
      EXPECT_NE(top_row(there, kGreen), INT_MAX);
    };
    expect_current(2);
    const struct {
      Qt::Key key;
      int current;
    } steps[] = {{Qt::Key_PageDown, 3}, {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 3}, {Qt::Key_PageUp, 2}};
    for (const auto& step : steps) {
      key(step.key);
      main_window_host()->client()->update_now();
      SCOPED_TRACE(step.current);
      EXPECT_TRUE(c.field ? state_flags.field_distribution_view : state_flags.qs_distribution_view);
      expect_current(step.current);
    }
    // Back to the spectrum: the component shown before comes back.
    QTest::mouseClick(distr, Qt::LeftButton);
    settle();
    EXPECT_FALSE(state_flags.field_distribution_view || state_flags.qs_distribution_view);
  }
}

// α-iron with a field distribution (width 0.2 mm/s, coefficient for splitting 1.5, bounds 0.1 and
// 0.4): the width's "[T]" shows 0.2 × 1.5 × 8.427827 T and the bounds in tesla; unchecked it shows
// the stored width again.  A width of 3 T typed with the switch on is stored as 3 / (1.5 × 8.427827).
TEST_F(DistributionWindowQt, TheDistributionWidthsTeslaSwitchShowsAndTakesTheWidthInTesla) {
  open_with("alpha-fe", "fedist",
            "010000\r\nalpha-Fe foil with a field distribution\r\n"
            "B1R1 = 0.998 + 1,\r\n"
            "DK1S01F = 1.5 + 0,\r\nDK1S01I = 0.0 + 1,\r\nDS1S01I = 0.2 + 1 FROM 0.1 TO 0.4,\r\n"
            "HI1S01I = 0.15 + 1,\r\nHP2S01S = 0.6 + 1,\r\nHP3S01S = 0.3 + 1,\r\n"
            "P01S01F = 3.85 + 1,\r\nP01S01I = 0.03 + 1,\r\nS01S01I = 0.32 + 1\r\n@\r\n");
  key(Qt::Key_F, Qt::ControlModifier);  // Modify: the handles of the sextet
  ASSERT_TRUE(state_flags.component_mode);
  const double factor = 1.5 * kTeslaPerMms;
  std::vector<double> shown;   // the width field after each click of the switch
  std::vector<double> bounds;  // what the bounds dialog showed, lower and upper
  bool enabled = false, checked_at_opening = true;
  const auto open_dialog = [](const std::function<void(RenderedDialog&)>& user) {
    set_dialog_shown_callback(user);  // the Sextet dialog, and the bounds dialog it opens
    const QPoint handle(handle_positions.handle_x(1, 5, 1), handle_positions.handle_y(1, 5, 1));
    QTest::mouseDClick(main_window_host()->client(), Qt::LeftButton, {}, handle);
    settle();
  };
  open_dialog([&](RenderedDialog& d) {
    if (d.control(kBoundLowerField) != nullptr) {  // the bounds dialog of the width
      for (int id : {kBoundLowerField, kBoundUpperField})
        if (auto* f = qobject_cast<QLineEdit*>(d.control(id))) bounds.push_back(f->text().toDouble());
      d.reject();
      return;
    }
    auto* tesla = qobject_cast<QAbstractButton*>(d.control(kSextetDistributionTesla));
    auto* width = qobject_cast<QLineEdit*>(d.control(kSextetDistributionWidthField));
    if (!found_or_close(d, tesla) || !found_or_close(d, width)) return;
    enabled = tesla->isEnabled();
    checked_at_opening = tesla->isChecked();
    shown.push_back(width->text().toDouble());
    for (int click = 0; click < 3; ++click) {
      QTest::mouseClick(tesla, Qt::LeftButton, {}, QPoint(6, tesla->height() / 2));
      shown.push_back(width->text().toDouble());
      if (click == 0 && found_or_close(d, d.control(kSextetDistributionWidthBounds)))
        QTest::mouseClick(d.control(kSextetDistributionWidthBounds), Qt::LeftButton);
    }
    width->selectAll();
    QTest::keyClicks(width, "3.0");
    QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
  });
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(checked_at_opening);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NEAR(shown[0], 0.2, 1e-6);
  EXPECT_NEAR(shown[1], 0.2 * factor, 5e-6);
  EXPECT_NEAR(shown[2], 0.2, 1e-6);
  EXPECT_NEAR(shown[3], 0.2 * factor, 5e-6);
  ASSERT_EQ(bounds.size(), 2u);
  EXPECT_NEAR(bounds[0], 0.1 * factor, 5e-6);
  EXPECT_NEAR(bounds[1], 0.4 * factor, 5e-6);

  // The file holds the width in mm/s; the switch stays on for the next dialog.
  EXPECT_TRUE(component_flags.dist_width_in_tesla);
  const std::string par = read_bytes(dir.file("fedist.par"));
  const std::size_t at = par.find("DS1S01I  =");
  ASSERT_NE(at, std::string::npos) << par;
  EXPECT_NEAR(std::stod(par.substr(at + 10, 13)), 3.0 / factor, 1e-6) << par;
  const int slot = slot_named("DS1S01I");
  ASSERT_GT(slot, 0);
  EXPECT_NEAR(parameter_table.values(slot, 1), 3.0 / factor, 1e-6);

  shown.clear();
  open_dialog([&](RenderedDialog& d) {
    auto* tesla = qobject_cast<QAbstractButton*>(d.control(kSextetDistributionTesla));
    auto* width = qobject_cast<QLineEdit*>(d.control(kSextetDistributionWidthField));
    if (!found_or_close(d, tesla) || !found_or_close(d, width)) return;
    checked_at_opening = tesla->isChecked();
    shown.push_back(width->text().toDouble());
    d.reject();
  });
  EXPECT_TRUE(checked_at_opening);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NEAR(shown[0], 3.0, 5e-6);
}

// α-iron without a distribution: the "[T]" switch is locked until "yes" under distribution; then
// it shows the width offered, the line width 0.32 / 0.0977, times 8.427827 T (the coefficient for
// splitting being 1), and OK stores the width in mm/s with the new distribution's parameters.
TEST_F(DistributionWindowQt, TheTeslaSwitchOfANewDistributionTakesItsWidthBackInMms) {
  open_with("alpha-fe", "fe", read_bytes(testing_support::example("alpha-fe.par")));
  key(Qt::Key_F, Qt::ControlModifier);  // Modify: the handles of the sextet
  ASSERT_TRUE(state_flags.component_mode);
  const double width = 0.32 / 0.0977;
  std::vector<double> shown;
  bool locked = false;
  set_dialog_shown_callback([&](RenderedDialog& d) {
    auto* tesla = qobject_cast<QAbstractButton*>(d.control(kSextetDistributionTesla));
    auto* on = qobject_cast<QAbstractButton*>(d.control(kSextetDistribution));
    auto* field = qobject_cast<QLineEdit*>(d.control(kSextetDistributionWidthField));
    if (!found_or_close(d, tesla) || !found_or_close(d, on) || !found_or_close(d, field)) return;
    locked = !tesla->isEnabled();
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(6, on->height() / 2));
    EXPECT_TRUE(on->isChecked());
    EXPECT_TRUE(tesla->isEnabled());
    shown.push_back(field->text().toDouble());
    QTest::mouseClick(tesla, Qt::LeftButton, {}, QPoint(6, tesla->height() / 2));
    shown.push_back(field->text().toDouble());
    QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
  });
  const QPoint handle(handle_positions.handle_x(1, 5, 1), handle_positions.handle_y(1, 5, 1));
  QTest::mouseDClick(main_window_host()->client(), Qt::LeftButton, {}, handle);
  settle();
  EXPECT_TRUE(locked);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NEAR(shown[0], width, 1e-6);
  EXPECT_NEAR(shown[1], width * kTeslaPerMms, 5e-6);
  const std::string par = read_bytes(dir.file("fe.par"));
  for (const auto& [name, value] : {std::pair{"DS1S01I  =", width}, std::pair{"DK1S01F  =", 1.0}}) {
    const std::size_t at = par.find(name);
    ASSERT_NE(at, std::string::npos) << name << par;
    EXPECT_NEAR(std::stod(par.substr(at + 10, 13)), value, 2e-6 * value) << name << par;
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
