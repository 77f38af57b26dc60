// The Fold command in the real main window: the accelerator opens the folding dialog on Qt, which
// proposes the sweep's middle in place of a stored point outside the sweep; the user asks for the
// search, and the data file is folded.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "resources/files_dialog.h"
#include "resources/fold_dialogs.h"
#include "resources/title_dialogs.h"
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
  hooks().set_menu_enabled(kCommandFold, true);  // as after an import

  std::vector<std::string> boxes;
  record_boxes(boxes, kIdYes);
  bool shown = false;
  set_dialog_shown_callback([&shown](RenderedDialog& d) {
    shown = true;
    EXPECT_EQ(d.windowTitle(), "Folding");
    auto* point = qobject_cast<QLineEdit*>(d.control(resources::kFoldPoint));
    if (!found_or_close(d, point)) return;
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
  EXPECT_FALSE(main_window_host()->menu_action(kCommandFold)->isEnabled());
  EXPECT_TRUE(main_window_host()->menu_action(kCommandReverse)->isEnabled());
}

// Fold with another member of a series shown: the user steps to the member, imports a sweep for
// it through Files and folds it.  The dialog loads the sweep of the member shown, the fold writes
// that member's data file with that member's title, and the series' own files keep their bytes.
class FoldInSeriesWindowQt : public MainViewWindow {
 protected:
  // The text of an edit field of the dialog replaced by typing.
  static void retype(RenderedDialog& d, int id, const std::string& text) {
    auto* field = qobject_cast<QLineEdit*>(d.control(id));
    ASSERT_NE(field, nullptr) << id;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(text));
  }
};

TEST_F(FoldInSeriesWindowQt, FoldsTheSweepOfTheMemberShown) {
  for (int current : {1, 2}) {
    SCOPED_TRACE("member " + std::to_string(current));
    const std::string prefix = "m" + std::to_string(current);   // the files of this row
    const auto file = [this, &prefix](const std::string& name) { return dir.file(prefix + name); };
    std::vector<std::string> members;
    for (const char* task : {"a1", "a2"}) {
      for (const char* ext : {".exp", ".par"})
        std::filesystem::copy_file(testing_support::example("alpha-fe" + std::string(ext)), file(task + std::string(ext)));
      members.push_back(prefix + task);
    }
    const std::string ws5 = file("sweep.ws5");
    std::filesystem::copy_file(testing_support::example("alpha-fe-sweep.ws5"), ws5);
    std::vector<std::string> before;
    for (const char* name : {"a1.exp", "a1.par", "a2.exp", "a2.par"}) before.push_back(testing_support::read_bytes(file(name)));

    open_series(members);
    for (int k = 2; k <= current; ++k) next_member();
    ASSERT_EQ(shell_state.current_spectrum, current);

    std::vector<std::string> boxes;
    record_boxes(boxes, kIdYes);
    std::vector<std::string> dialogs;
    const std::string exp = file("sweep.exp");
    set_dialog_shown_callback([&dialogs, &ws5, &exp](RenderedDialog& d) {
      dialogs.push_back(d.windowTitle().toStdString());
      if (d.windowTitle() == "Files") {
        retype(d, resources::kFilesTextField, ws5);
        retype(d, resources::kFilesExpField, exp);   // in place of the member's own data file
        QTest::mouseClick(d.control(1), Qt::LeftButton);
      } else if (d.windowTitle() == "Folding") {
        QTest::mouseClick(d.control(1), Qt::LeftButton);
        if (d.isVisible()) QTest::mouseClick(d.control(2), Qt::LeftButton);   // refused: give up
      } else {
        retype(d, resources::kTitleField, "Fe foil sweep");
        QTest::mouseClick(d.control(1), Qt::LeftButton);
      }
    });
    main_window_host()->menu_action(kCommandFiles)->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(series_files.data_files(current).str(), exp);
    ASSERT_TRUE(main_window_host()->menu_action(kCommandFold)->isEnabled());
    QTest::keyClick(main_window_host()->client(), Qt::Key_F, Qt::AltModifier);
    QCoreApplication::processEvents();
    set_dialog_shown_callback({});

    EXPECT_EQ(dialogs, (std::vector<std::string>{"Files", "Title of measurement", "Folding"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"M\xC3\xB6ssbauer spectra processing: File " + exp +
                                               " exists!\n\nOverwrite it?"}));
    // The 512 channels folded to 256 points, under the title given at the import.
    const std::string folded = testing_support::read_bytes(exp);
    EXPECT_EQ(folded.substr(0, folded.find('\r')), " 256 Fe foil sweep");
    EXPECT_EQ(raw_spectrum.point_count, 256);
    EXPECT_FALSE(main_window_host()->menu_action(kCommandFold)->isEnabled());
    std::size_t i = 0;
    for (const char* name : {"a1.exp", "a1.par", "a2.exp", "a2.par"})
      EXPECT_EQ(testing_support::read_bytes(file(name)), before[i++]) << name;
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
