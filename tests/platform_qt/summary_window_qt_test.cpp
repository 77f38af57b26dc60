// The sextet summary table in the real main window, as a new user meets it on the magnetite
// example: Summary > Sextets shows both sextets, the hyperfine induction in tesla and a status
// line that says how to start editing; in editing mode a width typed into its cell and
// Apply rewrite the parameter file, the main window recomputes (Zero) and the table reopens at the
// start of that run, where OK confirms the change and enables Undo.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <string>

#include "components/component_records.h"
#include "platform/frame.h"
#include "platform/qt/dialog_renderer.h"
#include "platform_qt/main_view_fixture.h"
#include "summary/summary_records.h"

namespace pelmar::platform::qt {
namespace {

class SummaryWindowQt : public MainViewWindow {
 protected:
  void TearDown() override {
    set_dialog_shown_callback({});
    run_to_end();
    reset_summary_host();
    MainViewWindow::TearDown();
  }

  // The example task opened and evaluated by Zero through the loop.
  void open_example(const char* example, const std::string& name) {
    copy_example(example, name);
    open_task(name);
    reset_component_records();   // as a fresh start: the hyperfine induction shown in tesla
    main_window_host()->resize(1200, 800);
    QCoreApplication::processEvents();
    compute(true);
  }

  static QLineEdit* cell(RenderedDialog& d, int c, int i) {
    return qobject_cast<QLineEdit*>(d.control(std::abs(summary_table.cell(c, i))));
  }
};

TEST_F(SummaryWindowQt, SextetsSummaryEditAWidthApplyRecomputeAndConfirm) {
  open_example("magnetite", "mag");
  int shown = 0;
  set_dialog_shown_callback([&shown](RenderedDialog& d) {
    ++shown;
    if (shown == 1) {
      EXPECT_EQ(d.windowTitle().toStdString(), "Sextets summary: links");
      QLineEdit* width = cell(d, 8, 1);
      ASSERT_NE(width, nullptr);
      EXPECT_EQ(width->text().toStdString(), "    0.330000");
      // The splitting of 5.4 mm/s in tesla from the start (5.4 x 8.427827), with the head saying so.
      EXPECT_EQ(cell(d, 5, 2)->text().toStdString(), "   45.510265");
      auto* head = qobject_cast<QLabel*>(d.control(summary_table.head(5)));
      ASSERT_NE(head, nullptr);
      EXPECT_EQ(head->text().toStdString(), "Hyperfine induct. [T]");
      // Links mode says how to start editing, without covering a button of its row.
      auto* status = qobject_cast<QLabel*>(d.control(kSummaryStatus));
      ASSERT_NE(status, nullptr);
      EXPECT_EQ(status->text().toStdString(), "Press Edit to type values.");
      for (int id : {kSummaryMode, kSummaryWidths, kSummaryRatios})
        EXPECT_FALSE(status->geometry().intersects(d.control(id)->geometry())) << id;
      d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/sextets_summary.png"));
      QTest::mouseClick(d.control(kSummaryMode), Qt::LeftButton);
      EXPECT_EQ(d.windowTitle().toStdString(), "Sextets summary: editing");
      EXPECT_EQ(status->text().toStdString(), "Press Links to change links.");
      width = cell(d, 8, 1);   // the cells are made again to take the focus and typing
      width->selectAll();
      QTest::keyClicks(width, "0.2875");
      QTest::mouseClick(d.control(kSummaryApply), Qt::LeftButton);
    } else {
      // Reopened at the start of the run Apply caused: only OK and Cancel.
      EXPECT_FALSE(d.control(kSummaryApply)->isEnabled());
      EXPECT_EQ(cell(d, 8, 1)->text().toStdString(), "    0.287500");
      QTest::mouseClick(d.control(platform::kIdOk), Qt::LeftButton);
    }
  });
  ASSERT_TRUE(send_command(93));
  EXPECT_TRUE(shell_state.show_sextets_summary);
  // Zero posts Fitting, whose run reopens the table when it starts.
  QElapsedTimer timer;
  timer.start();
  while ((shown < 2 || run_state.fit_run_state == 1 || run_state.fit_run_state == 2) && timer.elapsed() < 60000) {
    QCoreApplication::processEvents();
    idle_pass();
  }
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(shell_state.show_sextets_summary);
  EXPECT_EQ(frame_state().menu_state(115) & kMenuGrayed, 0);   // Undo offered
  const std::string par = testing_support::read_bytes(dir.file("mag.par"));
  EXPECT_NE(par.find("S01S01I  =0.2875000     + 1.000000"), std::string::npos) << par;
  EXPECT_NE(testing_support::read_bytes(dir.file("mag.bak")).find("S01S01I  =0.3300000"), std::string::npos);
}

// Links mode with the mouse: a press on the intensity cell of sextet 1 ties it to sextet 2 (the
// only candidate), shows it below sextet 2 with the intensity-ratio column, and OK writes the tie
// with the sextets numbered as shown.
TEST_F(SummaryWindowQt, SextetsSummaryTieAnIntensityWithTheMouse) {
  open_example("magnetite", "mag");
  int shown = 0;
  set_dialog_shown_callback([&shown](RenderedDialog& d) {
    if (++shown != 1) return;
    const int narrow = d.width();
    QLineEdit* intensity = cell(d, 1, 1);
    ASSERT_NE(intensity, nullptr);
    QTest::keyClick(intensity, Qt::Key_Tab);   // the keyboard ties nothing
    QTest::mouseClick(intensity, Qt::LeftButton);
    EXPECT_EQ(component_relations.IntensityRef(1, 1), 2);
    EXPECT_GT(d.width(), narrow);
    QLineEdit* moved = cell(d, 1, 1);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->isReadOnly());
    EXPECT_GT(moved->y(), cell(d, 1, 2)->y());   // shown below its determiner
    d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/sextets_summary_links.png"));
    QTest::mouseClick(d.control(platform::kIdOk), Qt::LeftButton);
  });
  ASSERT_TRUE(send_command(93));
  EXPECT_EQ(shown, 1);
  const std::string par = testing_support::read_bytes(dir.file("mag.par"));
  EXPECT_NE(par.find("HI1S01J  =0.9000000E-01"), std::string::npos) << par;
  EXPECT_NE(par.find("HR1S02I  =0.5555556"), std::string::npos) << par;
}

}  // namespace
}  // namespace pelmar::platform::qt
