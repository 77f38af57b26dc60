// A new user's way to a doublet, end to end without a display: an empty model of the doublet
// example (only the background), Zero, the Add doublet dialog with its fields left to the mouse,
// two clicks near the line peaks, and Fitting by the command-line driver, which recovers the
// isomer shift and the quadrupole splitting that generated the spectrum within three standard
// errors, with the positions given as shift and splitting and as two line positions.  Then a
// second doublet tied in width to the first on a spectrum of two doublets of one width: the fit
// keeps one width parameter for both.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cli/fit_command.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/spectrum_records.h"
#include "components/add_doublet_dialog.h"
#include "components/doublet_placement.h"
#include "components/component_records.h"
#include "fit/fit_statistics.h"
#include "fit/stop_tests.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/component_dialogs.h"
#include "results/physical_quantities.h"
#include "spectra/exp_file.h"
#include "component_fixture.h"
#include "support/temp_dir.h"
#include "resources/command_ids.h"

namespace pelmar {
namespace {

using namespace resources;
using namespace testing_support;
using platform::Dialog;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

// The spectrum graph's frame in pixels.
constexpr PlotFrameView kFrame{100, 900, 50, 455};


// A parameter file with the background alone.
void write_empty_model(const std::string& path, const std::string& title) {
  write_bytes(path, "000000              \r\n" + title + "\r\nB1R1     =0.9980000     + 1.000000         \r\n@\r\n");
}


// A left click on the spectrum at the velocity x, at the height of the measured spectrum there.
int click_at(float x) {
  const platform::Point p = click_pixel(x, kFrame);
  return doublet_placement_click(p.x, p.y, kFrame, 1);
}

// Zero (compile and evaluate), the Add doublet dialog as `user` fills it, and the two clicks.
void add_doublet_by_clicks(const std::string& par, const platform::DialogUser& user, float x1, float x2) {
  ASSERT_EQ(run_fit({par, "--zero"}), cli::kFitDone);
  placement_state.pending_command = kCommandAddDoublet;
  platform::push_dialog_user("DUBLBOX", user);
  ASSERT_EQ(add_doublet_dialog(1), 1);
  ASSERT_EQ(placement_state.clicks_pending, 2);
  ASSERT_EQ(click_at(x1), kClickPlaced);
  ASSERT_EQ(click_at(x2), kClickPlaced);
  ASSERT_EQ(placement_state.clicks_pending, 0);
  end_component_placement(1);
  int command = 0;
  while (platform::take_posted_command(command)) {
  }
}

// The fitted quantities of doublet `component` (0-based) of spectrum 1.
ComponentQuantities fitted(int component) {
  static PhysicalQuantities q;
  EXPECT_EQ(derive_physical_quantities(fit_control.param_count, 1, covariance_matrix(1), q),
            kQuantitiesDerived);
  EXPECT_LT(component, q.component_total);
  return q.components[static_cast<std::size_t>(component)];
}


class DoubletFromClicksFit : public ClickFitTest {};

TEST_F(DoubletFromClicksFit, ShiftAndSplittingOrTwoPositionsRecoverTheGeneratingValues) {
  // The example: IS -0.257 mm/s, QS 1.70 mm/s (lines at -1.107 and 0.593), width 0.25 mm/s.
  for (const bool two_positions : {false, true}) {
    SCOPED_TRACE(two_positions ? "two positions" : "shift and splitting");
    TempDir dir;
    const std::string par = dir.file("snp.par");
    write_bytes(dir.file("snp.exp"), read_bytes(example("snp-doublet.exp")));
    write_empty_model(par, "Na2[Fe(CN)5NO].2H2O-like absorber");
    add_doublet_by_clicks(
        par,
        [two_positions](Dialog& d) {
          d.user_type(kDoubletWidthField, "0.3");
          if (two_positions) d.user_click(kDoubletIndependentLines);
          d.user_click(1);
        },
        -1.05f, 0.65f);   // near the peaks, not on them
    const std::string placed = read_bytes(par);
    EXPECT_EQ(placed.substr(0, 6), "000100");
    EXPECT_NE(placed.find(two_positions ? "P02D01N" : "P01D01Q"), std::string::npos);

    std::string output;
    ASSERT_EQ(run_fit({par}, &output), cli::kFitDone) << output;
    ASSERT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << output;
    const ComponentQuantities c = fitted(0);
    expect_within_three_errors(c.isomer_shift, -0.257, "IS");
    expect_within_three_errors(c.quadrupole, 1.70, "QS");
  }
}

// Two doublets of one width 0.30 mm/s: A IS 0.35, QS 0.60, height 0.08; B IS 1.00, QS 2.80,
// height 0.10; 512 points of 0.016 mm/s, Poisson counts on a baseline of 5e5 (fixed seed),
// written as the program writes a spectrum on the velocity scale.
void write_two_doublets(const std::string& path) {
  struct Line {
    double p, h;
  };
  const std::vector<Line> lines = {{0.05, 0.08}, {0.65, 0.08}, {-0.40, 0.10}, {2.40, 0.10}};
  constexpr double kWidth = 0.30, kBaseline = 5.0e5;
  std::mt19937_64 g(20261214);
  std::vector<float> x(512), y(512), w(512);
  for (int j = 1; j <= 512; ++j) {
    const double v = (j - 257) * 0.016;
    double t = 1.0;
    for (const Line& l : lines) t -= l.h / (1.0 + std::pow(2.0 * (v - l.p) / kWidth, 2));
    std::poisson_distribution<long> counts_of(kBaseline * t);
    const double counts = static_cast<double>(counts_of(g));
    x[static_cast<std::size_t>(j - 1)] = static_cast<float>(v);
    y[static_cast<std::size_t>(j - 1)] = static_cast<float>(counts / kBaseline);
    w[static_cast<std::size_t>(j - 1)] = static_cast<float>(kBaseline * kBaseline / counts);
  }
  RecordFile out;
  ASSERT_EQ(out.open(path, FileStatus::Replace, FileAction::Write), 0);
  write_exp_weighted(out, TitleText("two Fe doublets of one width"), 512, x.data(), y.data(), w.data());
  out.write_record(exp_second_end_record(0.0));
  ASSERT_EQ(out.close(), 0);
}

TEST_F(DoubletFromClicksFit, ASecondDoubletTiedInWidthKeepsOneWidthThroughTheFit) {
  TempDir dir;
  const std::string par = dir.file("two.par");
  write_two_doublets(dir.file("two.exp"));
  write_empty_model(par, "two Fe doublets of one width");
  add_doublet_by_clicks(
      par,
      [](Dialog& d) {
        d.user_type(kDoubletWidthField, "0.3");
        d.user_click(1);
      },
      0.07f, 0.62f);
  add_doublet_by_clicks(
      par,
      [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Doublet 2");
        d.user_click(kDoubletWidthSame);
        EXPECT_FALSE(d.is_enabled(kDoubletWidthField));
        d.user_click(1);
      },
      -0.38f, 2.37f);
  const std::string placed = read_bytes(par);
  EXPECT_EQ(placed.substr(0, 6), "000200");
  EXPECT_NE(placed.find("S01D01T"), std::string::npos);
  EXPECT_EQ(placed.find("S01D02"), std::string::npos);

  std::string output;
  ASSERT_EQ(run_fit({par}, &output), cli::kFitDone) << output;
  ASSERT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << output;
  const std::string after = read_bytes(par);
  EXPECT_NE(after.find("S01D01T"), std::string::npos);
  EXPECT_EQ(after.find("S01D02"), std::string::npos);
  const ComponentQuantities a = fitted(0);
  const ComponentQuantities b = fitted(1);
  expect_within_three_errors(a.isomer_shift, 0.35, "IS of A");
  expect_within_three_errors(a.quadrupole, 0.60, "QS of A");
  expect_within_three_errors(b.isomer_shift, 1.00, "IS of B");
  expect_within_three_errors(b.quadrupole, 2.80, "QS of B");
  expect_within_three_errors(a.width[0], 0.30, "the common width");
}

}  // namespace
}  // namespace pelmar
