// A new user's way to one quadrupole splitting for a measurement series, end to end without a
// display: the two-spectrum Fe3+ series evaluated by Zero, Change on doublet 1, "=" beside the
// splitting, "Mean value for all spectra", OK, and Fitting as the window runs it (the links kept
// in memory).  The series fits one common splitting, the one the command-line driver gives with
// --link on the same files.  Then untying and tying a second doublet in intensity keeps every
// parameter file valid: each compiles without errors after every step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/model_description.h"
#include "common/parameter_table.h"
#include "common/state_records.h"
#include "common/tool_settings.h"
#include "component_fixture.h"
#include "components/component_editing.h"
#include "components/number_field.h"
#include "components/series_link_dialog.h"
#include "driver/fit_run.h"
#include "fit/stop_tests.h"
#include "model/compile_model.h"
#include "resources/component_dialogs.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using namespace resources;
using namespace testing_support;
using platform::Dialog;

constexpr int kFittingCommand = 99;

int slot_named(const std::string& name) {
  for (int i = 1; i <= fit_control.param_count; ++i)
    if (parameter_table.names(i).trimmed() == name) return i;
  return 0;
}

// Compiles member 1 as Fitting does; the number of errors of the listing.
int compile_errors() {
  int errors = 0, warnings = 0, comments = 0;
  compile_model(1, errors, warnings, comments, kFittingCommand, tool_settings.accuracy_q,
                tool_settings.accuracy_alpha);
  return errors;
}

// Fitting as the window's loop runs it, one approximation per pass.
void fit_in_memory() {
  model_description.approximations_limit = 50;
  ++run_state.run_counter;
  ASSERT_EQ(compile_errors(), 0);
  begin_fit_run();
  for (int pass = 0; fit_control.stop_code == kStopNone && pass < 100; ++pass) advance_fit_run();
  ASSERT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << fit_control.stop_code;
}

void drain_posted() {
  for (int command = 0; platform::take_posted_command(command);) {
  }
}

class DoubletSeriesLinkFit : public ClickFitTest {
 protected:
  TempDir dir;
  std::vector<std::string> copy_series(const std::string& folder) {
    std::vector<std::string> pars;
    for (const char* task : {"fe3-295k", "fe3-80k"}) {
      write_bytes(dir.file(folder + "-" + task + ".exp"), read_bytes(example(std::string(task) + ".exp")));
      write_bytes(dir.file(folder + "-" + task + ".par"), read_bytes(example(std::string(task) + ".par")));
      pars.push_back(dir.file(folder + "-" + task + ".par"));
    }
    return pars;
  }
  // The series evaluated by Zero, doublet 1 of spectrum 1 the current component.
  static void open_series(const std::vector<std::string>& pars) {
    ASSERT_EQ(run_fit({pars[0], pars[1], "--zero"}), cli::kFitDone);
    ASSERT_EQ(fit_control.spectrum_count, 2);
    shell.display_format = "(f12.6,a)";
    plot_ranges.x_min = -10.0f;
    plot_ranges.x_max = 10.0f;
    current_component_state.current_component = 1;
  }
  void TearDown() override {
    drain_posted();
    ClickFitTest::TearDown();
  }
};

TEST_F(DoubletSeriesLinkFit, TheMeanLinkOfTheSplittingFitsOneCommonSplittingAsTheDriverWithLink) {
  open_series(copy_series("window"));
  const int q = slot_named("P01D01Q");
  ASSERT_GT(q, 0);
  const float mean = (parameter_table.values(q, 1) + parameter_table.values(q, 2)) / 2.0f;
  platform::push_dialog_user("DUBLBOX", [mean](Dialog& d) {
    EXPECT_TRUE(d.is_enabled(kDoubletPosition2Link));
    // An independent doublet of one intensity with shift and splitting may get a distribution.
    EXPECT_TRUE(d.is_enabled(kDoubletDistribution))
        << component_relations.IntensityRef(1, 2) << component_relations.RatioRef(1, 2)
        << component_relations.WidthRef(1, 2) << state_flags.doublet_positions_by_line_flag;
    platform::push_dialog_user("SeriesLinks", [](Dialog& l) {
      l.user_click(kLinkMeanButton);
      l.user_click(platform::kIdOk);
    });
    d.user_click(kDoubletPosition2Link);
    EXPECT_EQ(d.item_text(kDoubletPosition2Field), fixed_text(2.0f * mean, 12, 6));
    d.user_click(platform::kIdOk);
  });
  ASSERT_EQ(edit_component(1), 1);
  EXPECT_EQ(parameter_table.series_link(q, 1), -1);
  EXPECT_EQ(parameter_table.series_link(q, 2), 1);
  fit_in_memory();
  const int fitted = slot_named("P01D01Q");
  const float window_qs = parameter_table.values(fitted, 1);
  EXPECT_FLOAT_EQ(parameter_table.values(fitted, 2), window_qs);
  EXPECT_EQ(compile_errors(), 0);

  std::string output;
  const std::vector<std::string> pars = copy_series("driver");
  ASSERT_EQ(run_fit({pars[0], pars[1], "--link", "P01D01Q"}, &output), cli::kFitDone) << output;
  const int driver_slot = slot_named("P01D01Q");
  EXPECT_FLOAT_EQ(parameter_table.values(driver_slot, 2), parameter_table.values(driver_slot, 1));
  EXPECT_NEAR(window_qs, parameter_table.values(driver_slot, 1), 2e-3);
}

TEST_F(DoubletSeriesLinkFit, UntyingAndTyingASecondDoubletKeepsEveryParameterFileValid) {
  // A second doublet tied in intensity to the first, in both spectra.
  const std::vector<std::string> pars = copy_series("tie");
  for (const std::string& par : pars) {
    std::string text = read_bytes(par);
    text.replace(0, 6, "000200");
    const std::string tail = "         \r\n@\r\n";
    ASSERT_NE(text.rfind(tail), std::string::npos);
    text.replace(text.rfind(tail), tail.size(),
                 "     ,   \r\n"
                 "HR1D02S  =0.5000000     + 1.000000     ,   \r\n"
                 "P01D02Q  =0.5000000     + 1.000000     ,   \r\n"
                 "P01D02S  = 1.000000     + 1.000000     ,   \r\n"
                 "S01D02S  =0.3000000     + 1.000000         \r\n@\r\n");
    const std::size_t h = text.find("HI1D01S");
    text.replace(h, 7, "HI1D01T");
    write_bytes(par, text);
  }
  open_series(pars);
  ASSERT_EQ(compile_errors(), 0);
  for (const bool tie : {false, true}) {
    SCOPED_TRACE(tie ? "tie" : "untie");
    current_component_state.current_component = 2;
    platform::push_dialog_user("DUBLBOX", [tie](Dialog& d) {
      d.user_click(tie ? kDoubletByRatio : kDoubletIntensityIndependent);
      d.user_click(platform::kIdOk);
    });
    ASSERT_EQ(edit_component(1), 1);
    drain_posted();
    EXPECT_EQ(compile_errors(), 0);
    EXPECT_EQ(slot_named(tie ? "HR1D02S" : "HI1D02S") > 0, true);
    EXPECT_EQ(slot_named(tie ? "HI1D01T" : "HI1D01S") > 0, true);
  }
}

}  // namespace
}  // namespace pelmar
