// The Fold command in the real main window: the accelerator opens the folding dialog on Qt, which
// proposes the sweep's middle in place of a stored point outside the sweep; the user asks for the
// search, and the data file is folded.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/fold_dialogs.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

class FoldWindowQt : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start_active();
  }
};

TEST_F(FoldWindowQt, AltFFoldsTheSweepAtTheSearchedPoint) {
  // 600 channels mirror-symmetric about 300.5: pair m holds 90000 - 100 m in both channels.
  std::string text = " 600 sweep\r\n 1\r\n";
  for (int i = 1; i <= 600; ++i)
    text += " " + std::to_string(i) + " " + std::to_string(i) + " " +
            std::to_string(90000 - 100 * std::min(i, 601 - i)) + "\r\n";
  const std::string path = dir.file("sweep.exp");
  testing_support::write_bytes(path, text + " 0\r\n 0\r\n");
  series_files.data_files(1) = path;
  series_files.task_names(1) = "sweep";
  series_files.titles(1) = "sweep";
  tool_settings.fold_points(1) = 640.5f;   // stored for a longer sweep: outside this one
  hooks().set_menu_enabled(83, true);   // as after an import

  std::vector<std::string> boxes;
  hooks().message_box = [&boxes](const MessageBoxRequest& r) {
    boxes.push_back(r.caption + ": " + r.text);
    return r.buttons == kYesNo ? kIdYes : kIdOk;
  };
  bool shown = false;
  set_dialog_shown_callback([&shown](RenderedDialog& d) {
    shown = true;
    EXPECT_EQ(d.windowTitle(), "Folding");
    auto* point = qobject_cast<QLineEdit*>(d.control(resources::kFoldPoint));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->text(), "   300.500");   // the sweep's middle proposed, taken as it is
    QTest::mouseClick(d.control(resources::kFoldComputeYes), Qt::LeftButton);
    EXPECT_TRUE(d.control(resources::kFoldStepCount)->isEnabled());
    QTest::mouseClick(d.control(1), Qt::LeftButton);
  });
  QTest::keyClick(main_window_host()->client(), Qt::Key_F, Qt::AltModifier);
  QCoreApplication::processEvents();

  EXPECT_TRUE(shown);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "M\xC3\xB6ssbauer spectra processing: File " + path + " exists!\n\nOverwrite it?");
  EXPECT_EQ(boxes[1], "Folding: Resulting folding point:  300.500");
  EXPECT_FLOAT_EQ(tool_settings.fold_points(1), 300.5f);
  const std::string folded = testing_support::read_bytes(path);
  EXPECT_EQ(folded.substr(0, 29), " 300 sweep\r\n 1\r\n 1 1 179800\r\n");
  EXPECT_EQ(run_state.display_state, kDisplayImported);
  EXPECT_FALSE(main_window_host()->menu_action(83)->isEnabled());
  EXPECT_TRUE(main_window_host()->menu_action(85)->isEnabled());
}

}  // namespace
}  // namespace pelmar::platform::qt
