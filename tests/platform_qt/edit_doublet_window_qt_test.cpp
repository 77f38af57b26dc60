// Editing a doublet in the real main window on a measurement series: the two Fe3+ spectra opened
// as the Settings dialog leaves a series and evaluated by Zero; Change on doublet 1 opens the
// doublet dialog, the "=" beside the splitting opens the series-link dialog, "Mean value for all
// spectra" and OK in both, then Fitting: both spectra end with one common splitting.  The two
// dialogs are saved as pictures beside the test output.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <vector>
#include <string>

#include "app/shell_state.h"
#include "common/component_state.h"
#include "common/parameter_table.h"
#include "components/series_link_dialog.h"
#include "fit/stop_tests.h"
#include "platform/qt/dialog_renderer.h"
#include "platform_qt/main_view_fixture.h"
#include "resources/command_ids.h"
#include "resources/component_dialogs.h"
#include "support/temp_dir.h"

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

// The quadrupole-splitting distribution switched on for the sodium-nitroprusside-like doublet
// (Change, "yes" under distribution, OK) and fitted from the dialog's start values, ten line
// widths wide.  OK writes the intensity shown times (10 w / 10 + w) / w = 2, the height of the
// line before the distribution spreads it.  On the task as opened the fit ends by a convergence
// test, no worse than the fit without a distribution (the data has none), and Distr. draws the
// splitting distribution; after a fit without it, the fit from so wide a start ends in a method
// failure and the window says so.  Either way the width stays 0 or more.
TEST_F(EditDoubletWindowQt, ADistributionSwitchedOnFitsFromTheDialogsStartOrSaysItFailed) {
  const auto fit = [this](int limit) {
    model_description.approximations_limit = limit;
    compute(false);
  };
  copy_example("snp-doublet", "plain");
  open_and_zero("plain");
  fit(100);
  ASSERT_EQ(fit_control.stop_code, kStopRTest);
  const float without = fit_control.objective;

  struct Case {
    const char* task;
    bool fitted_first;
    bool converges;
  } cases[] = {{"as-opened", false, true}, {"after-a-fit", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    copy_example("snp-doublet", c.task);
    open_and_zero(c.task);
    if (c.fitted_first) fit(100);
    const int width = slot_named("S01D01S");
    ASSERT_GT(width, 0);
    const float line_width = parameter_table.values(width, 1);
    bool shown = false;
    double intensity_shown = 0.0;
    set_dialog_shown_callback([&](RenderedDialog& d) {
      set_dialog_shown_callback({});
      shown = true;
      auto* box = qobject_cast<QCheckBox*>(d.control(kDoubletDistribution));
      auto* start = qobject_cast<QLineEdit*>(d.control(kDoubletDistributionWidthField));
      auto* intensity = qobject_cast<QLineEdit*>(d.control(kDoubletIntensityField));
      if (!found_or_close(d, box) || !found_or_close(d, start) || !found_or_close(d, intensity)) return;
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));  // on the box
      EXPECT_TRUE(box->isChecked());
      EXPECT_NEAR(start->text().toDouble(), 10.0 * line_width, 1e-5);  // ten line widths
      intensity_shown = intensity->text().toDouble();
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    current_component_state.current_component = 1;
    ASSERT_TRUE(run_command(kCommandChange));
    ASSERT_TRUE(shown);
    run_to_end();  // the Zero the dialog's OK posted
    const int dist = slot_named("DS1D01S");
    ASSERT_GT(dist, 0);
    EXPECT_NEAR(parameter_table.values(slot_named("HI1D01S"), 1), 2.0 * intensity_shown, 1e-5);

    fit(100);
    EXPECT_GE(parameter_table.values(dist, 1), 0.0f);
    const std::string par = testing_support::read_bytes(dir.file(std::string(c.task) + ".par"));
    EXPECT_EQ(par.find("DS1D01S  =-"), std::string::npos) << par;
    if (!c.converges) {
      // The stop reason in purple in the status strip.
      EXPECT_EQ(fit_control.stop_code, kStopMethodFailure);
      EXPECT_EQ(stop_message(fit_control.stop_code), "Stopped due to method failure.");
      main_window_host()->client()->update_now();
      const QRect strip(0, ui_handles.status_line_top - ui_handles.line_height / 2, plot_frame.plot_right,
                        ui_handles.line_height);
      EXPECT_GT(count(main_window_host()->client()->surface(), 0x7F007F, strip), 10);
      continue;
    }
    EXPECT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << fit_control.stop_code;
    EXPECT_LE(fit_control.objective, without * 1.001f);

    // Distr.: the splitting distribution (there is no field distribution), its sum curve in light red.
    QTest::mouseClick(main_window_host()->button(kCommandDistribution), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(state_flags.qs_distribution_view);
    main_window_host()->client()->update_now();
    EXPECT_GT(count(main_window_host()->client()->surface(), 0xFF7F7F, plot_area()), 10);
    QTest::mouseClick(main_window_host()->button(kCommandDistribution), Qt::LeftButton);  // back
    QCoreApplication::processEvents();
    EXPECT_FALSE(state_flags.qs_distribution_view);
  }
}

// Change on a model of two doublets, one row per relation or distribution switch of the doublet
// dialog, each on a fresh task: the switch and OK restructure the parameters, the file holds them
// and Zero compiles it without a message.
TEST_F(EditDoubletWindowQt, TheRelationAndDistributionSwitchesRestructureTheFile) {
  const std::string two =
      "000200\r\ntwo doublets\r\nB1R1 = 1.0 + 1,\r\nHI1D01S = 0.07 + 1,\r\nHI1D02S = 0.04 + 1,\r\n"
      "P01D01Q = 0.3 + 1,\r\nP01D01S = 0.3 + 1,\r\nP01D02Q = 1.0 + 1,\r\nP01D02S = 0.4 + 1,\r\n";
  const std::string own_widths = two + "S01D01S = 0.35 + 1,\r\nS01D02S = 0.3 + 1\r\n@\r\n";
  const std::string tied_width = two + "S01D01T = 0.35 + 1\r\n@\r\n";
  const std::string distribution = two +
                                   "S01D01S = 0.3 + 1,\r\nS01D02S = 0.35 + 1,\r\nDS1D02S = 0.35 + 1,\r\n"
                                   "DK1D02S = 0.1 + 1,\r\nDK1D02Q = 1.0 + 0\r\n@\r\n";
  const std::string lines =
      "000200\r\nrelative lines\r\nB1R1 = 1.0 + 1,\r\nHI1D01N = 0.07 + 1,\r\nHI1D02N = 0.04 + 1,\r\n"
      "P01D01Q = 0.3 + 1,\r\nP01D01S = 0.3 + 1,\r\nP01D02Q = 1.0 + 1,\r\nP01D02S = 0.4 + 1,\r\n"
      "S01D01S = 0.35 + 1,\r\nS01D02S = 0.3 + 1,\r\n";
  const std::string own_ratios = lines + "HP2D01N = 0.8 + 1,\r\nHP2D02N = 0.6 + 1\r\n@\r\n";
  const std::string tied_ratio = lines + "HP2D01O = 0.8 + 1\r\n@\r\n";
  using Values = std::map<std::string, float>;
  struct Case {
    const char* what;
    const std::string& par;
    int doublet;                    // edited
    int control;                    // clicked in the dialog
    Values expected;                // in the file after OK
    std::vector<std::string> gone;  // no longer in the file
  } cases[] = {
      {"width tied to doublet 1", own_widths, 2, kDoubletWidthSame, {{"S01D01T", 0.35f}}, {"S01D01S", "S01D02S"}},
      {"width of its own again", tied_width, 2, kDoubletWidthOwn, {{"S01D01S", 0.35f}, {"S01D02S", 0.35f}}, {"S01D01T"}},
      {"line ratio tied to doublet 1", own_ratios, 2, kDoubletRatioSame, {{"HP2D01O", 0.8f}}, {"HP2D01N", "HP2D02N"}},
      {"line ratio of its own again", tied_ratio, 2, kDoubletRatioOwn, {{"HP2D01N", 0.8f}, {"HP2D02N", 0.8f}}, {"HP2D01O"}},
      // Doublet 1 goes behind the other; the width starts at ten line widths, 3.5, and the
      // intensity x (3.5/10 + 0.35)/0.35 = 2; the shift and splitting coefficients as the dialog
      // starts them.
      {"distribution on",
       own_widths,
       1,
       kDoubletDistribution,
       {{"HI1D01S", 0.04f}, {"P01D01Q", 1.0f}, {"HI1D02S", 0.14f}, {"P01D02Q", 0.3f}, {"DS1D02S", 3.5f}, {"DK1D02S", 0.1f}, {"DK1D02Q", 1.0f}},
       {}},
      // The intensity x 0.35 / (0.35/10 + 0.35).
      {"distribution off", distribution, 2, kDoubletDistribution, {{"HI1D02S", 0.04f / 1.1f}}, {"DS1D02S", "DK1D02S", "DK1D02Q"}},
  };
  std::vector<std::string> messages;
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string task = "two" + std::to_string(++row);
    copy_example("fe3-295k", task);
    testing_support::write_bytes(dir.file(task + ".par"), c.par);
    open_and_zero(task);
    hooks().message_box = [&messages](const MessageBoxRequest& r) {
      messages.push_back(r.text);
      return default_answer(r);
    };
    bool shown = false;
    set_dialog_shown_callback([&](RenderedDialog& d) {
      set_dialog_shown_callback({});
      shown = true;
      QWidget* control = d.control(c.control);
      EXPECT_TRUE(control->isEnabled());                                                 // no assertion: a failure must still close the dialog
      QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));  // on its box
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    current_component_state.current_component = c.doublet;
    ASSERT_TRUE(run_command(kCommandChange));
    // A changed relation shows the doublets' table at the start of the run Zero makes: OK there.
    set_dialog_shown_callback([](RenderedDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "Doublets summary: links");
      QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    ASSERT_TRUE(shown);
    settle();  // the Zero OK posted and the run it starts
    // The file's records by name.
    Values file;
    const std::string bytes = testing_support::read_bytes(dir.file(task + ".par"));
    for (std::size_t p = bytes.find("\r\n", bytes.find("\r\n") + 2) + 2; p < bytes.size() && bytes[p] != '@';
         p = bytes.find("\r\n", p) + 2) {
      const std::size_t eq = bytes.find('=', p);
      file[bytes.substr(p, bytes.find_first_of(" =", p) - p)] = std::stof(bytes.substr(eq + 1, 14));
    }
    for (const auto& [name, v] : c.expected) {
      ASSERT_TRUE(file.count(name)) << name << "\n"
                                    << bytes;
      EXPECT_NEAR(file[name], v, 1e-6f) << name;
    }
    for (const std::string& name : c.gone) EXPECT_FALSE(file.count(name)) << name << "\n"
                                                                          << bytes;
    EXPECT_EQ(fit_control.param_count, static_cast<int>(file.size()));  // compiled as written
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
}

}  // namespace
}  // namespace pelmar::platform::qt
