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
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/parameter_table.h"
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
      if (!found_or_close(d, width)) return;
      EXPECT_EQ(width->text().toStdString(), "    0.330000");
      // The splitting of 5.4 mm/s in tesla from the start (5.4 x 8.427827), with the head saying so.
      EXPECT_EQ(cell(d, 5, 2)->text().toStdString(), "   45.510265");
      auto* head = qobject_cast<QLabel*>(d.control(summary_table.head(5)));
      if (!found_or_close(d, head)) return;
      EXPECT_EQ(head->text().toStdString(), "Hyperfine induct. [T]");
      // Links mode says how to start editing, without covering a button of its row.
      auto* status = qobject_cast<QLabel*>(d.control(kSummaryStatus));
      if (!found_or_close(d, status)) return;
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
  ASSERT_TRUE(send_command(kCommandSextetSummary));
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
  EXPECT_EQ(frame_state().menu_state(kCommandUndo) & kMenuGrayed, 0);  // Undo offered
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
    if (!found_or_close(d, intensity)) return;
    QTest::keyClick(intensity, Qt::Key_Tab);   // the keyboard ties nothing
    QTest::mouseClick(intensity, Qt::LeftButton);
    EXPECT_EQ(component_relations.IntensityRef(1, 1), 2);
    EXPECT_GT(d.width(), narrow);
    QLineEdit* moved = cell(d, 1, 1);
    if (!found_or_close(d, moved)) return;
    EXPECT_TRUE(moved->isReadOnly());
    EXPECT_GT(moved->y(), cell(d, 1, 2)->y());   // shown below its determiner
    d.grab().save(QString::fromStdString(std::string(PELMAR_TEST_OUTPUT) + "/sextets_summary_links.png"));
    QTest::mouseClick(d.control(platform::kIdOk), Qt::LeftButton);
  });
  ASSERT_TRUE(send_command(kCommandSextetSummary));
  EXPECT_EQ(shown, 1);
  const std::string par = testing_support::read_bytes(dir.file("mag.par"));
  EXPECT_NE(par.find("HI1S01J  =0.9000000E-01"), std::string::npos) << par;
  EXPECT_NE(par.find("HR1S02I  =0.5555556"), std::string::npos) << par;
}

// The table of member 2 of a series, opened from the Summary menu, closed with OK or Apply in
// editing mode: member 2's file changes only by what was typed, every value not typed keeps each
// of its digits (the cells show six decimals, the tesla column a converted value), and member 1's
// file and values stay as they were.
TEST_F(SummaryWindowQt, InASeriesTheTableWritesTheCurrentMemberAloneAndKeepsUntypedValues) {
  struct Case {
    const char* what;
    int button;           // OK or Apply
    const char* width;    // typed into the width of sextet 1, or nothing typed
  };
  const Case cases[] = {
      {"OK, nothing typed", platform::kIdOk, nullptr},
      {"Apply, nothing typed", kSummaryApply, nullptr},
      {"OK, a width typed", platform::kIdOk, "0.2875"},
  };
  // The example with records replaced (name -> the value field of the record).
  const auto with = [](std::string bytes, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
      const std::size_t at = bytes.find("\r\n" + name) + 2 + 10;
      bytes.replace(at, value.size(), value);
    }
    return bytes;
  };
  const std::string example = testing_support::read_bytes(testing_support::example("magnetite.par"));
  // Member 1 at 33.00 T (3.915601 mm/s), member 2 with values of seven digits.
  const std::string first = with(example, {{"P01S01F", " 3.915601"}});
  const std::string second = with(example, {{"P01S01F", " 3.995468"},
                                            {"HI1S01I", "0.5123457E-01"},
                                            {"P01S02I", "0.6234567"},
                                            {"S01S01I", "0.3312345"}});
  const auto split_slot = [] {
    for (int i = 1; i <= fit_control.param_count; ++i)
      if (parameter_table.names(i).trimmed() == "P01S01F") return i;
    return 0;
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string a = "s" + std::to_string(++row) + "a", b = "s" + std::to_string(row) + "b";
    for (const std::string& task : {a, b})
      std::filesystem::copy_file(testing_support::example("magnetite.exp"), dir.file(task + ".exp"));
    testing_support::write_bytes(dir.file(a + ".par"), first);
    testing_support::write_bytes(dir.file(b + ".par"), second);
    const std::string exp_a = testing_support::read_bytes(dir.file(a + ".exp"));
    open_series({a, b});
    reset_component_records();   // as a fresh start: the hyperfine induction shown in tesla
    next_member();
    ASSERT_EQ(shell_state.current_spectrum, 2);
    const std::string par_a = testing_support::read_bytes(dir.file(a + ".par"));
    const std::string par_b = testing_support::read_bytes(dir.file(b + ".par"));
    ASSERT_EQ(par_a, first);
    ASSERT_EQ(par_b, second);

    int shown = 0;
    set_dialog_shown_callback([&shown, &c](RenderedDialog& d) {
      if (++shown > 1) {   // reopened at the start of the run Apply caused
        QTest::mouseClick(d.control(platform::kIdOk), Qt::LeftButton);
        return;
      }
      // 3.995468 mm/s x 8.427827 T per mm/s = 33.67311 T, shown with six decimals.
      EXPECT_EQ(cell(d, 5, 1)->text().toStdString().substr(0, 11), "   33.67311");
      QTest::mouseClick(d.control(kSummaryMode), Qt::LeftButton);
      if (c.width != nullptr) {
        QLineEdit* width = cell(d, 8, 1);
        width->selectAll();
        QTest::keyClicks(width, c.width);
      }
      QTest::mouseClick(d.control(c.button), Qt::LeftButton);
    });
    ASSERT_TRUE(send_command(kCommandSextetSummary));
    settle();
    set_dialog_shown_callback({});
    EXPECT_EQ(shown, c.button == kSummaryApply ? 2 : 1);

    EXPECT_EQ(testing_support::read_bytes(dir.file(a + ".par")), par_a);
    EXPECT_EQ(testing_support::read_bytes(dir.file(a + ".exp")), exp_a);
    EXPECT_EQ(testing_support::read_bytes(dir.file(b + ".par")),
              c.width == nullptr ? par_b : with(par_b, {{"S01S01I", "0.2875000"}}));
    ASSERT_GT(split_slot(), 0);
    EXPECT_EQ(parameter_table.values(split_slot(), 1), 3.915601f);
    EXPECT_EQ(parameter_table.values(split_slot(), 2), 3.995468f);
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
