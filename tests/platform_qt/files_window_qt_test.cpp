// Files in the real main window: the user opens the dialog from the Experiment menu, names the WS5
// sweep of the α-iron example, confirms its title, and the window shows the raw spectrum of 512
// channels with the task in its caption; the picture is kept as a PNG in the build folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/start_up.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/plot_ranges.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/files_dialog.h"
#include "resources/title_dialogs.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

constexpr QRgb kPoint = 0x00007F;   // dark blue

class FilesWindowQt : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start_active();
  }
};

TEST_F(FilesWindowQt, AWs5SweepImportedThroughFilesIsShownAsItsRawSpectrum) {
  const std::string ws5 = dir.file("alpha-fe-sweep.ws5");
  std::filesystem::copy_file(testing_support::example("alpha-fe-sweep.ws5"), ws5);
  MainWindowHost* w = main_window_host();
  w->resize(1200, 800);
  QCoreApplication::processEvents();

  std::vector<std::string> dialogs;
  set_dialog_shown_callback([&](RenderedDialog& d) {
    dialogs.push_back(d.windowTitle().toStdString());
    if (d.windowTitle() == "Files") {
      auto* text = qobject_cast<QLineEdit*>(d.control(resources::kFilesTextField));
      if (!found_or_close(d, text)) return;
      QTest::mouseClick(text, Qt::LeftButton);
      QTest::keyClicks(text, QString::fromStdString(ws5));
      QTest::mouseClick(d.control(1), Qt::LeftButton);   // leaving the field names the EXP file
    } else {
      auto* title = qobject_cast<QLineEdit*>(d.control(resources::kTitleField));
      if (!found_or_close(d, title)) return;
      EXPECT_EQ(title->text(), "ALPHA-FE-SWEEP");
      title->selectAll();
      QTest::keyClicks(title, "Fe foil sweep");
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    }
  });
  ASSERT_TRUE(w->menu_action(kCommandFiles)->isEnabled());
  w->menu_action(kCommandFiles)->trigger();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();

  EXPECT_EQ(dialogs, (std::vector<std::string>{"Files", "Title of measurement"}));
  const std::string exp = dir.file("alpha-fe-sweep.exp");
  ASSERT_TRUE(std::filesystem::exists(exp));
  EXPECT_EQ(series_files.data_files(1).view(), exp);
  EXPECT_EQ(w->windowTitle().toStdString(), "Task: alpha-fe-sweep");
  EXPECT_EQ(run_state.display_state, kDisplayImported);
  EXPECT_EQ(raw_spectrum.point_count, 512);
  EXPECT_TRUE(w->menu_action(kCommandFold)->isEnabled());      // Fold
  EXPECT_FALSE(w->menu_action(kCommandFitting)->isEnabled());  // Fitting waits for a model

  const QImage shot = w->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(shot.save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/raw_view_ws5.png")));
  int points = 0;
  for (int y = plot_frame.frame_top; y < plot_frame.frame_bottom; ++y)
    for (int x = 0; x < shot.width(); ++x) points += (shot.pixel(x, y) & 0xFFFFFF) == kPoint;
  EXPECT_GT(points, 512);   // every channel a square of at least 2 × 2 pixels
  EXPECT_EQ(plot_ranges.x_max, 513.0f);
}

}  // namespace
}  // namespace pelmar::platform::qt
