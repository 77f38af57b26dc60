// The main view as a user meets it: the real main window under the offscreen platform opens the
// α-iron example, fits it one approximation per idle pass of the message loop, and shows the
// measured points, the fitted curve, the residual bars and the stop reason; the picture is kept
// as a PNG in the build folder.  A resize paints the view again at the new size.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "platform/file_dialog.h"
#include "platform/qt/printer.h"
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
  EXPECT_FALSE(w->button(kCommandStop)->isEnabled());
  EXPECT_TRUE(w->button(kCommandZero)->isEnabled());
  EXPECT_TRUE(w->menu_action(kCommandPrint)->isEnabled());  // Print after a fit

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

// A relative spectrum above 2 (α-iron's values ×2.5, its weights ÷6.25: what Recalculate leaves):
// the band of three standard deviations is as high as the weights the fit uses give it (the
// weight read over the count, a point's weight being one over its variance), at Zero and after
// the fit, and nothing of it lies outside the strip of the residuals.
TEST_F(MainViewQt, TheBandOfARelativeSpectrumAboveTwoIsSizedByItsWeightsInsideItsStrip) {
  const std::string exp = testing_support::read_bytes(dir.file("alpha-fe.exp"));
  std::istringstream in(exp);
  std::string line, scaled;
  std::vector<double> z, w;
  for (int row = 0; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    int j = 0;
    double x = 0.0, y = 0.0, weight = 0.0;
    if (++row > 2 && fields >> j >> x >> y >> weight) {
      z.push_back(2.5 * y);
      w.push_back(weight / 6.25);
      char text[80];
      std::snprintf(text, sizeof text, " %d %.5f %.7f %.0f", j, x, z.back(), w.back());
      line = text;
    }
    scaled += line + "\r\n";
  }
  const int n = static_cast<int>(z.size());
  ASSERT_EQ(n, 512);
  testing_support::write_bytes(dir.file("relative.exp"), scaled);
  std::string par = testing_support::read_bytes(dir.file("alpha-fe.par"));
  const std::string b1 = "B1R1     =0.9980000";
  ASSERT_NE(par.find(b1), std::string::npos);
  par.replace(par.find(b1), b1.size(), "B1R1     = 2.495000");
  testing_support::write_bytes(dir.file("relative.par"), par);

  // 3σ by hand: the mean weight of points 3..7 and N−6..N−2, each file weight over its value.
  double edge = 0.0;
  for (int j = 1; j <= n; ++j)
    if ((3 <= j && j <= 7) || (n - 6 <= j && j <= n - 2)) edge += w[static_cast<std::size_t>(j - 1)] / z[static_cast<std::size_t>(j - 1)];
  const double sigma3 = 3.0 / std::sqrt(edge / 10.0);
  ASSERT_LT(sigma3, 0.02);  // the count rule would give 3·√2.495 ≈ 4.7

  constexpr QRgb kBand = 0xFFFF7F;  // light yellow
  for (const bool fitted : {false, true}) {
    SCOPED_TRACE(fitted ? "after the fit" : "at Zero");
    if (fitted) compute(false);
    else open_and_zero("relative");
    ASSERT_GT(plot_ranges.y_min, 2.0f);
    main_window_host()->client()->update_now();
    const QImage shot = main_window_host()->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(shot.save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/main_view_relative_" +
                                                 (fitted ? "fitted" : "zero") + ".png")));
    // The residual strip maps the residuals' range onto [axis_row, frame_bottom].
    double low = 0.0, high = 0.0;
    for (int j = 1; j <= n; ++j) {
      const double r = static_cast<double>(spectrum_points.model(1, j)) - spectrum_points.measured(1, j);
      low = std::min(low, r);
      high = std::max(high, r);
    }
    const PlotFrame& f = plot_frame;
    const double per_unit = (f.axis_row - f.frame_bottom) / (high - low);
    const double zero = f.axis_row - (0.0 - low) * per_unit;
    const int top = std::max(f.frame_bottom, static_cast<int>(std::lround(zero - sigma3 * per_unit)));
    const int bottom = std::min(f.axis_row, static_cast<int>(std::lround(zero + sigma3 * per_unit)) - 1);
    int first = -1, last = -1, outside = 0;
    for (int y = 0; y < ui_handles.status_line_top; ++y) {
      const int in_row = count(shot, kBand, QRect(0, y, shot.width(), 1));
      if (in_row == 0) continue;
      if (first < 0) first = y;
      last = y;
      if (y < f.frame_bottom || y > f.axis_row) outside += in_row;
    }
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(first, top, 1);
    EXPECT_NEAR(last, bottom, 1);
  }
}

// The picture files of the fitted spectrum as a user saves them: Save BMP and Save RTF through
// the file dialog; the BMP opens as a picture of 1024 × 768 with the blue points and the red fit,
// in at most 16 colours; the RTF holds the report and the picture group.
TEST_F(MainViewQt, TheFittedSpectrumSavedAsBmpAndRtf) {
  open_task();
  compute(true);
  compute(false);
  hooks().file_dialog = [this](const FileDialogRequest& r) {
    FileDialogResult result;
    result.chosen = true;
    result.paths = {dir.file(r.initial_file)};
    return result;
  };
  ASSERT_TRUE(run_command(kCommandSaveBmp));
  const QImage bmp(QString::fromStdString(dir.file("alpha-fe.bmp")));
  ASSERT_FALSE(bmp.isNull());
  EXPECT_EQ(bmp.size(), QSize(1024, 768));
  const QImage rgb = bmp.convertToFormat(QImage::Format_RGB32);
  rgb.save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/alpha_fe_picture.png"));
  const QRect whole(0, 0, 1024, 768);
  EXPECT_GT(count(rgb, 0x0000FF, whole), 1000);   // the measured points
  EXPECT_GT(count(rgb, 0xFF0000, whole), 1000);   // the fitted curve
  EXPECT_GT(count(rgb, 0xFFFFFF, whole), 600000);
  EXPECT_GT(count(rgb, 0x00FF00, whole), 100);    // the residuals

  ASSERT_TRUE(run_command(kCommandSaveRtf));
  std::string rtf = testing_support::read_bytes(dir.file("alpha-fe.rtf"));
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("RESULTANT PHYSICAL QUANTITIES"), std::string::npos);
  const std::size_t picture = rtf.find("{\\pict\\wmetafile8");
  ASSERT_NE(picture, std::string::npos);
  EXPECT_EQ(rtf.substr(rtf.size() - 8), "\\par }\r\n");
  // Kept beside the screenshots for a look in a viewer and a word processor.
  for (const char* name : {"alpha-fe.bmp", "alpha-fe.rtf"})
    std::filesystem::copy_file(dir.file(name), std::string(PELMAR_TEST_OUTPUT) + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

// The Print command as a user meets it: the print selection (spectrum and results overview),
// then "Print to file (PDF)"; pdftotext finds the title, the overview and the fitted hyperfine
// field (about 33 T for α-iron) on page 1, and the errors with the correlations.
TEST_F(MainViewQt, TheFittedSpectrumPrintedToPdf) {
  open_task();
  compute(true);
  compute(false);
  // Printed in the test's own folder (the whole executable may run beside its suites), then kept
  // beside the screenshots.
  const std::string pdf = dir.file("alpha_fe_print.pdf");
  set_print_dialog_stand_in([&pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    return true;
  });
  when_modal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
  ASSERT_TRUE(run_command(kCommandPrint));
  set_print_dialog_stand_in(nullptr);
  EXPECT_TRUE(shell_state.print_spectrum);
  EXPECT_FALSE(shell_state.landscape_layout);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  std::error_code kept;
  std::filesystem::copy_file(pdf, std::string(PELMAR_TEST_OUTPUT) + "/alpha_fe_print.pdf",
                             std::filesystem::copy_options::overwrite_existing, kept);
  const std::string text_file = dir.file("page1.txt");
  ASSERT_EQ(std::system(("pdftotext -f 1 -l 1 -layout '" + pdf + "' '" + text_file + "'").c_str()), 0);
  const std::string page1 = testing_support::read_bytes(text_file);
  EXPECT_NE(page1.find("Measurement: alpha-Fe foil"), std::string::npos) << page1;
  EXPECT_NE(page1.find("*** RESULTANT PHYSICAL QUANTITIES ***"), std::string::npos) << page1;
  EXPECT_NE(page1.find("S = 6-line-component"), std::string::npos) << page1;
  EXPECT_NE(page1.find("\xC2\xB1"), std::string::npos) << page1;   // the errors
  // The hyperfine induction of the sextet, in column Hyp.I. of its block.
  const std::size_t block = page1.find("S 1:");
  ASSERT_NE(block, std::string::npos) << page1;
  const std::string values = page1.substr(block, page1.find('\n', block) - block);
  EXPECT_NE(values.find(" 32.99"), std::string::npos) << values;
}

}  // namespace
}  // namespace pelmar::platform::qt
