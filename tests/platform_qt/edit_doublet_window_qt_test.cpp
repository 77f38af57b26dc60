// Editing a doublet in the real main window on a measurement series: the two Fe3+ spectra opened
// as the Settings dialog leaves a series and evaluated by Zero; Change on doublet 1 opens the
// doublet dialog, the "=" beside the splitting opens the series-link dialog, "Mean value for all
// spectra" and OK in both, then Fitting: both spectra end with one common splitting.  The two
// dialogs are saved as pictures beside the test output.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <string>

#include "common/component_state.h"
#include "common/parameter_table.h"
#include "components/series_link_dialog.h"
#include "fit/stop_tests.h"
#include "platform/qt/dialog_renderer.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/component_dialogs.h"

namespace pelmar::platform::qt {
namespace {

using namespace resources;

class EditDoubletWindowQt : public MainViewWindow {
 protected:
  // The two Fe3+ spectra as the Settings dialog leaves a series, evaluated by Zero.
  void open_series() {
    copy_example("fe3-80k");
    open_task("fe3-295k");
    series_files.task_names(2) = "fe3-80k";
    series_files.data_files(2) = dir.file("fe3-80k.exp");
    series_files.par_files(2) = dir.file("fe3-80k.par");
    fit_control.spectrum_count = 2;
    read_member(2);
    main_window_host()->resize(1200, 800);
    QCoreApplication::processEvents();
    compute(true);
  }
  static int slot_named(const char* name) {
    for (int i = 1; i <= fit_control.param_count; ++i)
      if (parameter_table.names(i).trimmed() == name) return i;
    return 0;
  }
};

TEST_F(EditDoubletWindowQt, ChangeLinksTheSplittingWithTheMeanAndFittingKeepsOneCommonSplitting) {
  open_series();
  const int q = slot_named("P01D01Q");
  ASSERT_GT(q, 0);
  const float mean = (parameter_table.values(q, 1) + parameter_table.values(q, 2)) / 2.0f;
  bool doublet_shown = false, links_shown = false;
  set_dialog_shown_callback([&](RenderedDialog& d) {
    if (d.windowTitle().startsWith("Doublet")) {
      doublet_shown = true;
      EXPECT_EQ(d.windowTitle().toStdString(), "Doublet 1");
      EXPECT_TRUE(d.control(kDoubletPosition2Link)->isEnabled());
      QTest::mouseClick(d.control(kDoubletPosition2Link), Qt::LeftButton);
      auto* field = qobject_cast<QLineEdit*>(d.control(kDoubletPosition2Field));
      EXPECT_NEAR(field->text().toDouble(), 2.0 * mean, 1e-5);
      d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/dublbox_edit.png"));
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    } else {
      links_shown = true;
      EXPECT_EQ(d.windowTitle().toStdString(), "Parameter links");
      // A press on spectrum 2's value forms a group around the current spectrum; the mean then
      // ties both.
      QTest::mouseClick(d.control(kLinkValueBase + 2), Qt::LeftButton);
      QTest::mouseClick(d.control(kLinkMeanButton), Qt::LeftButton);
      d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/series_links.png"));
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    }
  });
  shell_state.current_spectrum = 1;
  current_component_state.current_component = 1;
  ASSERT_TRUE(run_command(kCommandChange));
  ASSERT_TRUE(doublet_shown);
  ASSERT_TRUE(links_shown);
  EXPECT_EQ(parameter_table.series_link(q, 1), -1);
  EXPECT_EQ(parameter_table.series_link(q, 2), 1);
  run_to_end();   // the Zero the dialog's OK posted

  model_description.approximations_limit = 50;
  compute(false);
  EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << fit_control.stop_code;
  const int fitted = slot_named("P01D01Q");
  EXPECT_FLOAT_EQ(parameter_table.values(fitted, 1), parameter_table.values(fitted, 2));
  EXPECT_NE(parameter_table.values(fitted, 1), mean);   // fitted, not left at the start
}

}  // namespace
}  // namespace pelmar::platform::qt
