// Changes of the model that write the user's parameter files, made in the real main window as a
// user makes them: the background changed by a double click on its handle rewrites the file of
// every member of a series after its backup; Shift Down and Shift Up swap two sextets in the file
// and keep the two levels of backup; an Add doublet tied to a doublet whose structure differs is
// refused and leaves the file alone, and an Add singlet tied in both relations takes the one
// singlet that can determine them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "graphs/handle_positions.h"
#include "model/model_columns.h"
#include "platform/hooks.h"
#include "platform/qt/dialog_renderer.h"
#include "platform/qt/main_window_host.h"
#include "platform_qt/main_view_fixture.h"
#include "platform_qt/recorded_boxes.h"
#include "resources/command_ids.h"
#include "resources/component_dialogs.h"
#include "resources/model_option_dialogs.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"

namespace pelmar::platform::qt {
namespace {

using namespace resources;
using testing_support::changed_files;
using testing_support::folder_files;
using testing_support::read_bytes;

class ModelChangeWindowQt : public MainViewWindow {
 protected:
  std::vector<std::string> boxes;  // caption and text of every message box shown

  void SetUp() override {
    MainViewWindow::SetUp();
    record_boxes(boxes, kIdNo);
  }

  std::string file(const std::string& name) const { return read_bytes(dir.file(name)); }
  std::map<std::string, std::string> files() const { return folder_files(dir.path()); }

  static bool enabled(int id) { return main_window_host()->menu_action(id)->isEnabled(); }
  // Model > Modify by its accelerator, and the Zero it posts.
  static void modify() { key(Qt::Key_F, Qt::ControlModifier); }
};

// The Fe3+ series of two members, each with its own values (background level included) under the
// same names.  Modify, PgUp to the background, a double click on its handle: the background
// dialog.  Cancel changes no file; the shape "level and slope" with OK rewrites both members'
// files, each after its backup, and Zero recompiles.
TEST_F(ModelChangeWindowQt, ChangeOnTheBackgroundRewritesEveryMemberWithItsBackup) {
  copy_example("fe3-295k");
  copy_example("fe3-80k");
  // Member 2 with a background level of its own.
  const std::string level = "B1R1     = 1.000000     + 1.000000     ,   \r\n";
  std::string par2 = file("fe3-80k.par");
  ASSERT_NE(par2.find(level), std::string::npos);
  par2.replace(par2.find(level), level.size(), "B1R1     =0.9950000     + 1.000000     ,   \r\n");
  testing_support::write_bytes(dir.file("fe3-80k.par"), par2);
  open_series({"fe3-295k", "fe3-80k"});
  modify();
  ASSERT_TRUE(state_flags.component_mode);
  ASSERT_EQ(current_component_state.current_component, 1);
  key(Qt::Key_PageUp);  // Previous: in component mode the background is one of the cycle
  ASSERT_EQ(current_component_state.current_component, 0);
  main_window_host()->client()->update_now();
  const auto before = files();
  const std::string first = before.at("fe3-295k.par"), second = before.at("fe3-80k.par");

  // The dialog as the user answers it: another shape, then OK or Cancel.
  int shown = 0;
  const auto change = [&shown](int button) {
    set_dialog_shown_callback([&shown, button](RenderedDialog& d) {
      ++shown;
      QWidget* shape = d.control(kBackgroundShape1 + 1);
      if (!found_or_close(d, shape)) return;
      EXPECT_TRUE(qobject_cast<QAbstractButton*>(d.control(kBackgroundShape1))->isChecked());
      QTest::mouseClick(shape, Qt::LeftButton);
      QTest::mouseClick(d.control(button), Qt::LeftButton);
    });
    const QPoint handle(handle_positions.handle_x(0, 1, 1), handle_positions.handle_y(0, 1, 1));
    QTest::mouseDClick(main_window_host()->client(), Qt::LeftButton, {}, handle);
    settle();
  };
  change(kIdCancel);
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(changed_files(before, files()), std::vector<std::string>{});
  EXPECT_EQ(background_model.background_shape, 1);
  change(kIdOk);
  ASSERT_EQ(shown, 2);

  // Each member's level becomes the first of the three coefficients, the slope and curvature 0;
  // every other record of each member stays as it was, its own values with it.
  const std::string slope_and_curvature =
      "B2       = 0.000000     + 1.000000     ,   \r\n"
      "B3       = 0.000000     + 1.000000     ,   \r\n";
  const struct {
    std::string name, old, level;
  } members[] = {{"fe3-295k", first, " 1.000000"}, {"fe3-80k", second, "0.9950000"}};
  for (const auto& [name, old, value] : members) {
    SCOPED_TRACE(name);
    std::string expected = old;
    const std::string was = "B1R1     =" + value + "     + 1.000000     ,   \r\n";
    const std::size_t at = expected.find(was);
    ASSERT_NE(at, std::string::npos) << old;
    expected.replace(at, was.size(), "B1R2     =" + value + "     + 1.000000     ,   \r\n" + slope_and_curvature);
    EXPECT_EQ(file(name + ".par"), expected);
    EXPECT_EQ(file(name + ".bak"), old);  // the file as it was, for Undo
    EXPECT_FALSE(std::filesystem::exists(dir.file(name + ".bk1")));
  }
  EXPECT_NE(first.find("HI1D01S  =0.7000000E-01"), std::string::npos);
  EXPECT_NE(second.find("HI1D01S  =0.8000000E-01"), std::string::npos);
  // The Zero that the change posted compiled the new background.
  EXPECT_EQ(background_model.background_shape, 2);
  EXPECT_EQ(background_model.background_param_count, 3);
  EXPECT_TRUE(main_window_host()->button(kCommandZero)->isEnabled());
  EXPECT_TRUE(main_window_host()->button(kCommandEdit)->isEnabled());
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Magnetite's two independent sextets: with sextet 1 current, Ctrl+PgDn (Shift Down) renames the
// two sextets into each other, so that the sorted file holds the B site's values under 01 and the
// A site's under 02; the toolbar's Shift Up puts them back.  Each move keeps the file before it
// in the backup and the one before that in the second backup.
TEST_F(ModelChangeWindowQt, ShiftDownAndUpSwapTheSextetsInTheFileWithTheirBackups) {
  copy_example("magnetite");
  open_and_zero("magnetite");
  modify();
  ASSERT_EQ(current_component_state.current_component, 1);
  EXPECT_TRUE(enabled(kCommandShiftDown));
  EXPECT_FALSE(enabled(kCommandShiftUp));  // the first sextet
  const std::string original = file("magnetite.par");
  const std::string swapped =
      "020000              \r\n"
      "Fe3O4-like absorber, 295 K, 57Fe, two sextets (synthetic)\r\n"
      "B1R1     =0.9980000     + 1.000000     ,   \r\n"
      "HI1S01I  =0.9000000E-01 + 1.000000     ,   \r\n"
      "HI1S02I  =0.5000000E-01 + 1.000000     ,   \r\n"
      "HP2S01S  =0.6000000     + 1.000000     ,   \r\n"
      "HP2S02S  =0.6000000     + 1.000000     ,   \r\n"
      "HP3S01S  =0.3000000     + 1.000000     ,   \r\n"
      "HP3S02S  =0.3000000     + 1.000000     ,   \r\n"
      "P01S01F  = 5.400000     + 1.000000     ,   \r\n"
      "P01S01I  =0.6200000     + 1.000000     ,   \r\n"
      "P01S02F  = 5.750000     + 1.000000     ,   \r\n"
      "P01S02I  =0.3000000     + 1.000000     ,   \r\n"
      "S01S01I  =0.4000000     + 1.000000     ,   \r\n"
      "S01S02I  =0.3300000     + 1.000000         \r\n"
      "@\r\n";
  ASSERT_EQ(original, read_bytes(testing_support::example("magnetite.par")));

  key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(file("magnetite.par"), swapped);
  EXPECT_EQ(file("magnetite.bak"), original);
  EXPECT_FALSE(std::filesystem::exists(dir.file("magnetite.bk1")));
  // The sextet moved with the selection: it is current as number 2, the last one.
  EXPECT_EQ(current_component_state.current_component, 2);
  EXPECT_TRUE(enabled(kCommandShiftUp));
  EXPECT_FALSE(enabled(kCommandShiftDown));
  // The Zero it posted compiled the file: sextet 1 is now the B site.
  const int slot = slot_named("P01S01F");
  ASSERT_GT(slot, 0);
  EXPECT_FLOAT_EQ(parameter_table.values(slot, 1), 5.4f);
  EXPECT_TRUE(enabled(kCommandUndo));

  QAction* up = main_window_host()->toolbar_action(kCommandShiftUp);
  ASSERT_TRUE(up->isEnabled());
  up->trigger();
  settle();
  EXPECT_EQ(file("magnetite.par"), original);
  EXPECT_EQ(file("magnetite.bak"), swapped);
  EXPECT_EQ(file("magnetite.bk1"), original);
  EXPECT_EQ(current_component_state.current_component, 1);
  EXPECT_FLOAT_EQ(parameter_table.values(slot, 1), 5.75f);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Tin oxides: one doublet with one width for both lines.  Modify, then Add doublet (Alt+D) with individual
// widths and the intensity by ratio to a determining doublet asks for a doublet with two widths:
// there is none, OK says so, the dialog ends and no file changes.
TEST_F(ModelChangeWindowQt, AnAddDoubletTiedToNoCompatibleDoubletIsRefusedAndChangesNoFile) {
  copy_example("tin-oxides", "tin");
  open_and_zero("tin");
  modify();
  const auto before = files();
  const int parameters = fit_control.param_count;
  bool shown = false;
  set_dialog_shown_callback([&shown](RenderedDialog& d) {
    shown = true;
    QWidget* individual = d.control(kDoubletWidthsIndividual);
    QWidget* ratio = d.control(kDoubletByRatio);
    if (!found_or_close(d, individual) || !found_or_close(d, ratio)) return;
    EXPECT_TRUE(individual->isEnabled());
    QTest::mouseClick(individual, Qt::LeftButton);
    EXPECT_TRUE(ratio->isEnabled());
    QTest::mouseClick(ratio, Qt::LeftButton);
    for (const auto& [id, text] : {std::pair{kDoubletIntensityField, "0.5"}, std::pair{kDoubletPositionField, "0.1"},
                                   std::pair{kDoubletPosition2Field, "1.2"}}) {
      auto* field = qobject_cast<QLineEdit*>(d.control(id));
      if (!found_or_close(d, field)) return;
      QTest::keyClicks(field, text);
    }
    QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
    if (d.isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      d.reject();
    }
  });
  key(Qt::Key_D, Qt::AltModifier);
  ASSERT_TRUE(shown);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Determining: No doublet can be the determining one for this relation!"}));
  EXPECT_EQ(changed_files(before, files()), std::vector<std::string>{});
  EXPECT_EQ(component_counts.doublets(), 1);
  EXPECT_EQ(fit_control.param_count, parameters);
  EXPECT_EQ(placement_state.clicks_pending, 0);
}

// Tin oxides' one singlet is free in both relations.  Modify, then Add singlet (Alt+L) with its intensity by
// ratio and the same width asks for a singlet that determines both: singlet 1 is the only one,
// taken without the table; every value typed, OK writes the tie into the file after its backup.
TEST_F(ModelChangeWindowQt, AnAddSingletTiedInBothRelationsTakesTheOnlyCompatibleSinglet) {
  copy_example("tin-oxides", "tin");
  open_and_zero("tin");
  modify();
  const std::string original = file("tin.par");
  std::vector<std::string> titles;
  set_dialog_shown_callback([&titles](RenderedDialog& d) {
    titles.push_back(d.windowTitle().toStdString());
    if (titles.size() > 1) {  // the singlets summary that the redraw reopens, or a choice table
      d.reject();
      return;
    }
    for (int id : {kSingletByRatio, kSingletWidthSame}) {
      QWidget* radio = d.control(id);
      if (!found_or_close(d, radio)) return;
      EXPECT_TRUE(radio->isEnabled()) << id;
      QTest::mouseClick(radio, Qt::LeftButton);
    }
    EXPECT_FALSE(d.control(kSingletWidthField)->isEnabled());
    for (const auto& [id, text] : {std::pair{kSingletIntensityField, "0.5"}, std::pair{kSingletPositionField, "3.0"}}) {
      auto* field = qobject_cast<QLineEdit*>(d.control(id));
      if (!found_or_close(d, field)) return;
      QTest::keyClicks(field, text);
    }
    QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
  });
  key(Qt::Key_L, Qt::AltModifier);
  // No choice table: the summary of the singlets follows the dialog, as after every Add.
  EXPECT_EQ(titles, (std::vector<std::string>{"Singlet 2", "Singlets summary: links"}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(file("tin.bak"), original);
  const std::string par = file("tin.par");
  EXPECT_EQ(par.substr(0, 6), "000102");
  for (const char* record : {"HI1L01O  =0.9000000E-01 + 1.000000     ,   \r\n",
                             "S01L01O  =0.9500000     + 1.000000         \r\n",
                             "HR1L02N  =0.5000000     + 1.000000     ,   \r\n",
                             "P01L02N  = 3.000000     + 1.000000     ,   \r\n"})
    EXPECT_NE(par.find(record), std::string::npos) << record << par;
  EXPECT_EQ(par.find("S01L02"), std::string::npos) << par;
  EXPECT_EQ(component_relations.IntensityRef(2, kKindSinglet), 1);
  EXPECT_EQ(component_relations.WidthRef(2, kKindSinglet), 1);
}

// Two singlets behind the tin oxides' doublet, tied in one relation.  The Add singlet dialog lets
// the new singlet be tied only to a singlet that can determine it: "independent" width with no
// singlet free to give its intensity (the first row), or "independent" intensity with no singlet
// free to give its width (the second row), makes the other relation independent too and locks it.
// OK then adds singlet 3 free of both ties.
TEST_F(ModelChangeWindowQt, AnAddSingletLocksARelationThatNoSingletCanDetermine) {
  const std::string head =
      "000102\r\nSnO2 + SnO mixture, two singlets\r\nB1R1 = 0.999 + 1,\r\nHI1D01S = 0.06 + 1,\r\n"
      "P01D01Q = 0.65 + 1,\r\nP01D01S = 2.6 + 1,\r\nS01D01S = 1.0 + 1,\r\n";
  const struct {
    const char* what;
    std::string singlets;
    int opened_intensity, opened_width;  // the radios checked at opening
    int click;                           // the relation made independent
    int forced;                          // the other relation's radio then checked and locked
    const char* width;                   // the width the new singlet takes
  } cases[] = {
      {"width tied",
       "HI1L01N = 0.05 + 1,\r\nHI1L02N = 0.04 + 1,\r\nP01L01N = 0.0 + 1,\r\nP01L02N = -0.5 + 1,\r\n"
       "S01L01O = 0.95 + 1\r\n@\r\n",
       kSingletIntensityIndependent, kSingletWidthSame, kSingletWidthOwn, kSingletIntensityIndependent,
       "S01L03N  =0.9500000     + 1.000000"},
      {"intensity tied",
       "HI1L01O = 0.05 + 1,\r\nHR1L02N = 0.5 + 1,\r\nP01L01N = 0.0 + 1,\r\nP01L02N = -0.5 + 1,\r\n"
       "S01L01N = 0.95 + 1,\r\nS01L02N = 0.9 + 1\r\n@\r\n",
       kSingletByRatio, kSingletWidthOwn, kSingletIntensityIndependent, kSingletWidthOwn,
       "S01L03N  =0.9000000     + 1.000000"},
  };
  copy_example("tin-oxides", "tin");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::write_bytes(dir.file("tin.par"), head + c.singlets);
    open_and_zero("tin");
    modify();
    ASSERT_EQ(component_counts.singlets(), 2);
    const std::string before = file("tin.par");
    int shown = 0;
    set_dialog_shown_callback([&c, &shown](RenderedDialog& d) {
      if (++shown > 1) {  // the singlets summary that the redraw reopens
        d.reject();
        return;
      }
      const auto radio = [&d](int id) { return qobject_cast<QAbstractButton*>(d.control(id)); };
      if (!found_or_close(d, radio(c.click)) || !found_or_close(d, radio(c.forced))) return;
      EXPECT_TRUE(radio(c.opened_intensity)->isChecked());
      EXPECT_TRUE(radio(c.opened_width)->isChecked());
      // On the button's circle: its label is shorter than the control.
      QTest::mouseClick(radio(c.click), Qt::LeftButton, {}, QPoint(6, radio(c.click)->height() / 2));
      EXPECT_TRUE(radio(c.click)->isChecked());
      EXPECT_TRUE(radio(c.forced)->isChecked());
      const bool width = c.forced == kSingletWidthOwn;
      for (int id : width ? std::vector<int>{kSingletWidthSame, kSingletWidthOwn}
                          : std::vector<int>{kSingletByRatio, kSingletIntensityIndependent})
        EXPECT_FALSE(radio(id)->isEnabled()) << id;
      for (const auto& [id, text] :
           {std::pair{kSingletIntensityField, "0.02"}, std::pair{kSingletPositionField, "1.0"}}) {
        auto* field = qobject_cast<QLineEdit*>(d.control(id));
        if (!found_or_close(d, field)) return;
        QTest::keyClicks(field, text);
      }
      QTest::mouseClick(d.control(kIdOk), Qt::LeftButton);
    });
    key(Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(file("tin.bak"), before);
    const std::string par = file("tin.par");
    EXPECT_EQ(par.substr(0, 6), "000103");
    for (const char* record : {"HI1L03N  =0.2000000E-01 + 1.000000", "P01L03N  = 1.000000     + 1.000000", c.width})
      EXPECT_NE(par.find(record), std::string::npos) << record << par;
    EXPECT_EQ(par.find("HR1L03"), std::string::npos) << par;
    EXPECT_EQ(component_relations.IntensityRef(3, kKindSinglet), 0);
    EXPECT_EQ(component_relations.WidthRef(3, kKindSinglet), 0);
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
