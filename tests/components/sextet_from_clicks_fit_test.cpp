// A new user's way to a sextet, end to end without a display: an empty model of the alpha-iron
// example (only the background), Zero, the Add sextet dialog (57Fe, the splitting in tesla left
// to the mouse, ratios 3:2:1), three clicks near lines 1, 6 and 2, and Fitting by the
// command-line driver, which recovers the 33.0 T field and the zero isomer shift that generated
// the spectrum within three standard errors; the same for the two sites of the magnetite-like
// example, one sextet after the other.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/fit_command.h"
#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "components/add_sextet_dialog.h"
#include "components/component_records.h"
#include "components/sextet_placement.h"
#include "fit/fit_statistics.h"
#include "fit/stop_tests.h"
#include "graphs/plot_coordinates.h"
#include "common/plot_ranges.h"
#include "model/component_lookup.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/component_dialogs.h"
#include "results/physical_quantities.h"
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

constexpr PlotFrameView kFrame{100, 900, 50, 455};



// A left click at the velocity x, at the height of the measured spectrum there; the x value the
// placement reads back from the pixel goes to `picked`.
int click_at(float x, float& picked) {
  const PlotRanges& r = plot_ranges;
  const platform::Point p = click_pixel(x, kFrame);
  picked = pixel_to_value(r.x_min, r.x_max, kFrame.plot_left, kFrame.plot_right, p.x);
  return sextet_placement_click(p.x, p.y, kFrame, 1);
}


class SextetFromClicksFit : public ClickFitTest {};

TEST_F(SextetFromClicksFit, AlphaIronFromAnEmptyModelGivesThirtyThreeTesla) {
  TempDir dir;
  const std::string par = dir.file("alpha-fe.par");
  write_bytes(dir.file("alpha-fe.exp"), read_bytes(example("alpha-fe.exp")));
  write_bytes(par, "000000              \r\nalpha-Fe foil\r\nB1R1     =0.9980000     + 1.000000         \r\n@\r\n");
  ASSERT_EQ(run_fit({par, "--zero"}), cli::kFitDone);
  placement_state.pending_command = kCommandAddSextet;
  platform::push_dialog_user("SEXTBOX", [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Sextet 1");
    EXPECT_EQ(d.item_text(kSextetRatio2Field), "    0.666667");
    EXPECT_EQ(d.item_text(kSextetRatio3Field), "    0.333333");
    d.user_click(kSextetSplittingTesla);
    d.user_type(kSextetWidthField, "0.3");
    d.user_click(1);
  });
  ASSERT_EQ(add_sextet_dialog(1), 1);
  ASSERT_EQ(placement_state.clicks_pending, 3);

  // Near line 1 (-5.312 mm/s), line 6 (+5.312) and line 2 (-3.076), not on them.
  float x1 = 0.0f, x6 = 0.0f, x2 = 0.0f;
  ASSERT_EQ(click_at(-5.25f, x1), kClickPlaced);
  ASSERT_EQ(click_at(5.36f, x6), kClickPlaced);
  ASSERT_EQ(click_at(-3.05f, x2), kClickPlaced);
  ASSERT_EQ(placement_state.clicks_pending, 0);
  // The values the clicks set, by the line factors 1.35667 (outer) and 0.78556 (lines 2 and 5).
  find_sextet_params(1);
  const ComponentSlots& s = component_slots;
  const double mid = (x1 + x6) / 2.0, split = (x6 - x1) / 2.0 / 1.35667;
  const double eps = ((mid - x2) - 0.78556 * split) / 2.0;
  EXPECT_NEAR(parameter_table.values(s.sextet_splitting_slot, 1), split, 1e-5);
  EXPECT_NEAR(parameter_table.values(s.sextet_quadrupole_slot, 1), eps, 1e-5);
  EXPECT_NEAR(parameter_table.values(s.sextet_shift_slot, 1), mid - eps, 1e-5);
  EXPECT_NEAR(parameter_table.values(s.sextet_width_slot, 1), 0.3, 1e-6);
  end_component_placement(1);
  // The sextets summary that the insertion asked for reopens at the next paint.
  EXPECT_TRUE(state_flags.summary_reopen);
  EXPECT_TRUE(state_flags.reopen_sextets_summary);
  for (int command = 0; platform::take_posted_command(command);) {
  }
  const std::string placed = read_bytes(par);
  EXPECT_EQ(placed.substr(0, 6), "010000");
  for (const char* name : {"HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "P01S01Q", "S01S01I"})
    EXPECT_NE(placed.find(name), std::string::npos) << name;

  std::string output;
  ASSERT_EQ(run_fit({par}, &output), cli::kFitDone) << output;
  ASSERT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << output;
  PhysicalQuantities q;
  ASSERT_EQ(derive_physical_quantities(fit_control.param_count, 1, covariance_matrix(1), q), kQuantitiesDerived);
  ASSERT_GE(q.component_total, 1);
  const ComponentQuantities& c = q.components[0];
  expect_within_three_errors(c.hyperfine_induction, 33.0, "B");
  EXPECT_LT(c.hyperfine_induction.error, 0.05f);   // a real fit, not a wide error bar
  expect_within_three_errors(c.isomer_shift, 0.0, "IS");
  expect_within_three_errors(c.quadrupole, 0.0, "quadrupole shift");
}

// Opens Add sextet for sextet `n` with the width `width` and places it by three clicks near its
// lines 1, 6 and 2 (the outer lines at ±1.35667, line 2 at -0.78556 times the splitting about the
// shift).
void add_sextet_by_clicks(int n, double shift, double field, const char* width) {
  placement_state.pending_command = kCommandAddSextet;
  platform::push_dialog_user("SEXTBOX", [n, width](Dialog& d) {
    EXPECT_EQ(d.caption(), "Sextet " + std::to_string(n));
    d.user_type(kSextetWidthField, width);
    d.user_click(1);
  });
  ASSERT_EQ(add_sextet_dialog(n), 1);
  ASSERT_EQ(placement_state.clicks_pending, 3);
  const double split = field / 8.427827;
  float picked = 0.0f;
  // Each click a little off its line, as a hand places it.
  ASSERT_EQ(click_at(static_cast<float>(shift - 1.35667 * split + 0.05), picked), kClickPlaced);
  ASSERT_EQ(click_at(static_cast<float>(shift + 1.35667 * split - 0.04), picked), kClickPlaced);
  ASSERT_EQ(click_at(static_cast<float>(shift - 0.78556 * split + 0.03), picked), kClickPlaced);
  ASSERT_EQ(placement_state.clicks_pending, 0);
  end_component_placement(1);
  for (int command = 0; platform::take_posted_command(command);) {
  }
}

TEST_F(SextetFromClicksFit, MagnetiteFromAnEmptyModelGivesBothSites) {
  TempDir dir;
  const std::string par = dir.file("magnetite.par");
  write_bytes(dir.file("magnetite.exp"), read_bytes(example("magnetite.exp")));
  write_bytes(par, "000000              \r\nFe3O4-like absorber\r\nB1R1     =0.9980000     + 1.000000         \r\n@\r\n");
  // The spectrum was generated with the A site at 0.27 mm/s and 49 T, the B site at 0.66 mm/s
  // and 46 T, no quadrupole shift.
  ASSERT_EQ(run_fit({par, "--zero"}), cli::kFitDone);
  add_sextet_by_clicks(1, 0.27, 49.0, "0.3");
  ASSERT_EQ(run_fit({par, "--zero"}), cli::kFitDone);   // the window's Zero after a placement
  add_sextet_by_clicks(2, 0.66, 46.0, "0.35");
  EXPECT_EQ(read_bytes(par).substr(0, 6), "020000");

  std::string output;
  ASSERT_EQ(run_fit({par}, &output), cli::kFitDone) << output;
  ASSERT_TRUE(fit_control.stop_code == kStopRTest || fit_control.stop_code == kStopQTest) << output;
  PhysicalQuantities q;
  ASSERT_EQ(derive_physical_quantities(fit_control.param_count, 1, covariance_matrix(1), q), kQuantitiesDerived);
  ASSERT_GE(q.component_total, 2);
  const struct {
    const char* site;
    double shift, field;
  } sites[] = {{"A", 0.27, 49.0}, {"B", 0.66, 46.0}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(sites[i].site);
    const ComponentQuantities& c = q.components[static_cast<std::size_t>(i)];
    expect_within_three_errors(c.hyperfine_induction, sites[i].field, "B");
    EXPECT_LT(c.hyperfine_induction.error, 0.2f);
    expect_within_three_errors(c.isomer_shift, sites[i].shift, "IS");
    expect_within_three_errors(c.quadrupole, 0.0, "quadrupole shift");
  }
}

}  // namespace
}  // namespace pelmar
