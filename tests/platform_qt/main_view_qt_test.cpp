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
#include <cstdlib>
#include <filesystem>
#include <string>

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
