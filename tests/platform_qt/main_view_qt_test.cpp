// The main view as a user meets it: the real main window under the offscreen platform opens the
// α-iron example, fits it one approximation per idle pass of the message loop, and shows the
// measured points, the fitted curve, the residual bars and the stop reason; the picture is kept
// as a PNG in the build folder.  A resize paints the view again at the new size.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <string>

#include "platform_qt/main_view_fixture.h"

namespace pelmar::platform::qt {
namespace {

constexpr QRgb kPoint = 0x00007F;      // dark blue
constexpr QRgb kModel = 0xFF0000;      // red
constexpr QRgb kResidual = 0x007F7F;   // teal
constexpr QRgb kStop = 0x7F007F;       // purple

class MainViewQt : public MainViewWindow {};

TEST_F(MainViewQt, TheFittedAlphaIronSpectrumShowsPointsFitResidualsAndTheStopReason) {
  open_task();
  MainWindowHost* w = main_window_host();
  w->resize(1200, 800);
  QCoreApplication::processEvents();
  compute(true);   // the model evaluated once, as opening a model task does
  EXPECT_EQ(fit_control.stop_code, kStopZeroApproximation);
  EXPECT_EQ(model_description.approximations_limit, 50);
  compute(false);
  EXPECT_GT(fit_control.stop_code, 0);
  EXPECT_LT(fit_control.stop_code, 6);
  EXPECT_FALSE(w->button(200)->isEnabled());
  EXPECT_TRUE(w->button(204)->isEnabled());
  EXPECT_TRUE(w->menu_action(101)->isEnabled());   // Print after a fit

  const QImage shot = w->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const std::string png = std::string(PELMAR_TEST_OUTPUT) + "/main_view_alpha_fe.png";
  ASSERT_TRUE(shot.save(QString::fromStdString(png)));
  const QRect area = plot_area();
  EXPECT_GT(count(shot, kPoint, area), 300);      // the measured points
  EXPECT_GT(count(shot, kModel, area), 500);      // the fitted curve
  const QRect band(0, plot_frame.frame_bottom, plot_frame.plot_right, plot_frame.axis_row - plot_frame.frame_bottom);
  EXPECT_GT(count(shot, kResidual, band), 200);   // the residual bars under the spectrum
  const QRect strip(0, ui_handles.status_line_top - ui_handles.line_height, shot.width() / 2, 2 * ui_handles.line_height);
  EXPECT_GT(count(shot, kStop, strip), 20);       // the stop reason

  // A smaller window: the view is painted again over the new width.
  w->resize(900, 700);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(plot_frame.plot_right, w->client()->width());
  const QImage smaller = w->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(smaller.save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/main_view_resized.png")));
  EXPECT_GT(count(smaller, kPoint, plot_area()), 300);
  EXPECT_GT(count(smaller, kModel, plot_area()), 500);
  EXPECT_GT(count(smaller, kPoint, QRect(plot_area().right() - 40, plot_area().top(), 40, plot_area().height())), 0);
}

}  // namespace
}  // namespace pelmar::platform::qt
