// The Edit doublet dialog driven headlessly: its opening (caption, splitting shown whole with its
// bounds, the distribution fields of a doublet without one), the conversions of the mode buttons
// (a tied intensity shown absolute with its bounds, line intensities, positions with the bounds
// derived from their sources), OK storing the splitting halved, and the restructuring of the
// doublets checked by an invariant over the parameter list: tying an intensity to the only
// candidate, untying the last dependent, the parameter limit, and Cancel.  Tables of the mode
// controls (which controls each switch enables or disables, what the fields show, what OK then
// writes or refuses) and of the intensity's "=" button in a series; the second line made relative
// and a change of the position mode, each converting every spectrum of a series.
#include "components/edit_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "components/determining_table.h"
#include "components/parameter_names.h"
#include "components/series_link_dialog.h"
#include "component_fixture.h"
#include "platform/dialog.h"
#include "resources/component_dialogs.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using namespace testing_support;
using namespace resources;
using platform::Dialog;
using platform::push_dialog_user;

// What is wrong with the doublets of the parameter list ("" when nothing): blank names, doublet
// numbers outside 1..nd or missing, a doublet without exactly one intensity or without its two
// positions, a tied intensity or width not directly behind its determining doublet and the run
// tied to it, a determining parameter that nobody follows, and global parameters not last.
std::string doublet_order_faults() {
  // Collects every fault into one string, each ending in "; ", so a test compares it with "" and
  // sees all faults at once when it fails.
  std::ostringstream out;
  const int nd = component_counts.doublets();
  // Names indexed from 1 like the table, element 0 unused; kept as full strings for the prefix
  // test of the global parameters at the end.
  std::vector<std::string> name(static_cast<std::size_t>(fit_control.param_count + 1));
  for (int i = 1; i <= fit_control.param_count; ++i) {
    name[static_cast<std::size_t>(i)] = std::string(parameter_table.names(i).view());
    // trimmed() drops the padding, so a name of blanks only counts as blank.
    if (parameter_table.names(i).trimmed().empty()) out << "blank name at " << i << "; ";
  }
  // The checks read count_named(code, n, modes) as the number of doublet n's parameters with that
  // code and a mode letter among modes, passing "" where the letter does not matter.
  const auto has = count_named;
  for (int i = 1; i <= fit_control.param_count; ++i) {
    const ParameterName& p = parameter_table.names(i);
    // kind_letter 'D' marks a doublet parameter; its number must lie in 1..nd, so a renumbering
    // that leaves a stale number behind shows here.
    if (kind_letter(p) == 'D' && (name_number(p) < 1 || name_number(p) > nd)) out << "number outside at " << i << "; ";
  }
  for (int n = 1; n <= nd; ++n) {
    // One intensity per doublet: absolute (HI1D) or a ratio to a determining doublet (HR1D); both
    // or none is a fault.
    if (has("HI1D", n, "") + has("HR1D", n, "") != 1) out << "doublet " << n << " intensity; ";
    // The first position is P01D with N or S; the second is either the half splitting P01D..Q or
    // the second line P02D..N, exactly one of them.
    if (has("P01D", n, "NS") != 1 || has("P01D", n, "Q") + has("P02D", n, "N") != 1)
      out << "doublet " << n << " positions; ";
    // A tied relation: the nearest determining doublet before it, with only tied doublets between.
    auto tied_properly = [&](bool tied, const std::string& det_code, const std::string& det_modes,
                             auto follower) {
      // An untied relation is in place by definition.
      if (!tied) return true;
      // Walks back from the doublet before n: the first doublet holding the determining parameter
      // (mode T or O) ends the walk as found; each doublet passed must itself follow, else the tie
      // skips a foreign doublet. Reaching doublet 1 without one fails.
      for (int m = n - 1; m >= 1; --m) {
        if (has(det_code, m, det_modes) > 0) return true;
        if (!follower(m)) return false;
      }
      return false;
    };
    // A doublet follows in intensity when it carries HR1D.
    auto intensity_follower = [&](int m) { return has("HR1D", m, "") > 0; };
    // A doublet follows in width when it has no S01D of its own.
    auto width_follower = [&](int m) { return has("S01D", m, "") == 0; };
    // In kAllTied, doublet 3 passes doublet 2 (HR1D02S, a follower) and finds HI1D01T at 1.
    if (!tied_properly(has("HR1D", n, "") > 0, "HI1D", "TO", intensity_follower))
      out << "doublet " << n << " tied intensity out of place; ";
    // Only S01D is looked at: a doublet without it counts as tied in width.
    if (!tied_properly(has("S01D", n, "") == 0, "S01D", "TO", width_follower))
      out << "doublet " << n << " tied width out of place; ";
    // A determining intensity needs a follower directly behind it; for n = nd, doublet nd + 1 has
    // no HR1D, so that is reported too.
    if (has("HI1D", n, "TO") > 0 && !intensity_follower(n + 1)) out << "doublet " << n << " determines no intensity; ";
    // n == nd is tested here because width_follower(nd + 1) would count the missing doublet as a
    // follower, having no S01D.
    if (has("S01D", n, "TO") > 0 && (n == nd || !width_follower(n + 1)))
      out << "doublet " << n << " determines no width; ";
  }
  bool global_seen = false;
  // Starts behind the background coefficients; once a SCORR or SRC name is seen, any later slot
  // with another name is reported.
  for (int i = background_model.background_param_count + 1; i <= fit_control.param_count; ++i) {
    // rfind(prefix, 0) == 0 tests for a prefix.
    const bool global = name[static_cast<std::size_t>(i)].rfind("SCORR", 0) == 0 ||
                        name[static_cast<std::size_t>(i)].rfind("SRC", 0) == 0;
    if (global_seen && !global) out << "component parameter behind the global ones at " << i << "; ";
    global_seen = global_seen || global;
  }
  return out.str();
}

// The relation tables as the compilation derives them from the names (intensity and widths).
void relations_from_names() {
  // Fills column 2 of the three relation tables: -1 for a determining doublet, the determining
  // doublet's number for a follower, 0 for neither.
  const int nd = component_counts.doublets();
  // True when doublet n has a parameter of that code with one of the mode letters.
  auto find = [](const char* code, int n, const char* modes) { return find_component_parameter(code, n, modes) > 0; };
  for (int n = 1; n <= nd; ++n) {
    int& in = component_relations.IntensityRef(n, 2);
    int& wr = component_relations.WidthRef(n, 2);
    // A line ratio with mode O determines; any other doublet gets 0 here, followers being filled
    // in below.
    component_relations.RatioRef(n, 2) = find("HP2D", n, "O") ? -1 : 0;
    in = find("HI1D", n, "TO") ? -1 : 0;
    wr = find("S01D", n, "TO") ? -1 : 0;
    // Runs only for a doublet with HR1D and takes the nearest earlier determining intensity, so in
    // kAllTied doublets 2 and 3 both get 1; with none found the entry stays 0.
    for (int m = n - 1; m >= 1 && find("HR1D", n, ""); --m)
      if (find("HI1D", m, "TO")) {
        in = m;
        break;
      }
    // The same for widths, for a doublet without S01D: the nearest earlier S01D with T or O.
    for (int m = n - 1; m >= 1 && !find("S01D", n, ""); --m)
      if (find("S01D", m, "TO")) {
        wr = m;
        break;
      }
  }
  // A line ratio is tied from its determining doublet up to the next one, unless a doublet has its own.
  for (int z = 1; z <= nd; ++z)
    for (int n = z + 1; component_relations.RatioRef(z, 2) == -1 && n <= nd && component_relations.RatioRef(n, 2) != -1; ++n)
      component_relations.RatioRef(n, 2) = find("HP2D", n, "") ? 0 : z;
  // The row one past the last doublet is set to no relation as well; the loops above never write
  // it.
  component_relations.IntensityRef(nd + 1, 2) = 0;
  component_relations.RatioRef(nd + 1, 2) = 0;
  component_relations.WidthRef(nd + 1, 2) = 0;
}

class EditDoubletDialogTest : public ComponentDialogTest {
 protected:
  // Every test edits on a calibrated velocity axis with x from -4 to 4; the position 5 typed in
  // the OK check lies outside it.
  void SetUp() override {
    ComponentDialogTest::SetUp();
    state_flags.velocity_calibrated = true;
    x_range(-4.0f, 4.0f);
  }
  // Doublets with the given names on `spectra` spectra, values 1 everywhere unless set, no links;
  // current doublet j.
  static void load(const std::vector<std::string>& slot_names, int doublets, int spectra, int j) {
    load_series(slot_names, 0, doublets, false, false);
    fit_control.spectrum_count = spectra;
    plain_values();
    current_component_state.current_component = j;
    relations_from_names();
  }
  // The scripted user is queued under the dialog's name before run_dialog opens it; without a
  // chooser an empty DeterminingChooser goes in. It always edits spectrum 1 and returns the
  // dialog's result, 1 after OK and 0 after Cancel here.
  static int run(platform::DialogUser user, Chooser* chooser = nullptr) {
    push_dialog_user("DUBLBOX", std::move(user));
    DeterminingChooser choose = chooser != nullptr ? chooser->function() : DeterminingChooser{};
    return platform::run_dialog(doublet_box_template(), edit_doublet_dialog_proc(1, choose));
  }
  // Queues a user for the next bounds box that checks its two texts and cancels, leaving the
  // bounds as they were; it must be queued before the click that opens the box.
  static void expect_bounds(const char* lower, const char* upper) {
    push_dialog_user("BOUNDBOX", [lower, upper](Dialog& b) {
      EXPECT_EQ(b.item_text(kBoundLowerField), lower);
      EXPECT_EQ(b.item_text(kBoundUpperField), upper);
      b.user_click(platform::kIdCancel);
    });
  }
};

// Two plain doublets with intensity, shift, half splitting and width each.
const std::vector<std::string> kTwoDoublets = {"B1R1",    "HI1D01S", "P01D01S", "P01D01Q", "S01D01S",
                                               "HI1D02S", "P01D02S", "P01D02Q", "S01D02S"};

TEST_F(EditDoubletDialogTest, OpeningShowsTheSplittingWholeAndTheDistributionFieldsOfNone) {
  // Doublet 2 is edited, on one spectrum.
  load(kTwoDoublets, 2, 1, 2);
  // Half splitting 0.8 with bounds 0.5..1.0, expected doubled in the dialog as 1.6 with 1..2.
  set_named("P01D02Q", 0.8f, 0.5f, 1.0f);
  set_named("S01D02S", 0.25f);
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_EQ(d.caption(), "Doublet 2");
              EXPECT_EQ(d.item_text(kDoubletPosition2Field), "    1.600000");
              EXPECT_EQ(d.item_text(kDoubletPosition2Fix), "fix splitting");
              expect_bounds("  1.000000", "  2.000000");
              d.user_click(kDoubletPosition2Bounds);
              EXPECT_EQ(d.item_text(kDoubletDistributionWidthField), "    2.500000");  // ten line widths
              EXPECT_EQ(d.item_text(kDoubletShiftCoefficientField), "     0.10000");
              EXPECT_EQ(d.item_text(kDoubletSplittingCoefficientField), "     1.00000");
              EXPECT_TRUE(d.is_checked(kDoubletSplittingCoefficientFix));
              // Without a distribution these fields show their defaults but stay disabled, as does
              // the intensity link button.
              for (int id : {kDoubletDistributionWidthField, kDoubletShiftCoefficientField,
                             kDoubletSplittingCoefficientField, kDoubletIntensityLink})
                EXPECT_FALSE(d.is_enabled(id)) << id;
              // Typing the shown value back checks that OK halves it again instead of storing 1.6.
              d.user_type(kDoubletPosition2Field, "1.6");
              d.user_click(platform::kIdOk);
            }),
            1);
  // The splitting is stored halved, with its bounds.
  const int q = slot_named("P01D02Q");
  EXPECT_FLOAT_EQ(parameter_table.values(q, 1), 0.8f);
  EXPECT_FLOAT_EQ(parameter_table.lower(q, 1), 0.5f);
  EXPECT_FLOAT_EQ(parameter_table.upper(q, 1), 1.0f);
  // Editing values alone leaves the names as they were.
  EXPECT_EQ(names(), kTwoDoublets);
}

TEST_F(EditDoubletDialogTest, AnIntensityTiedByRatioShowsAbsoluteWithScaledBoundsAndBack) {
  // Doublet 2 follows doublet 1's intensity 2 by the ratio 0.5, bounded 0.4..0.6; doublet 2 is
  // edited.
  load({"B1R1", "HI1D01T", "P01D01S", "P01D01Q", "S01D01S", "HR1D02S", "P01D02S", "P01D02Q", "S01D02S"}, 2, 1, 2);
  set_named("HI1D01T", 2.0f);
  set_named("HR1D02S", 0.5f, 0.4f, 0.6f);
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_TRUE(d.is_checked(kDoubletByRatio));
              EXPECT_EQ(d.item_text(kDoubletIntensityFix), "fix ratio");
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    0.500000");
              d.user_click(kDoubletIntensityIndependent);
              // Independent shows the absolute value 0.5 × 2 = 1, and its bounds scale alike: 0.4
              // × 2 and 0.6 × 2.
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    1.000000");
              expect_bounds("  0.800000", "  1.200000");
              d.user_click(kDoubletIntensityBounds);
              d.user_click(kDoubletByRatio);
              // By ratio again shows the stored ratio 0.5 and its bounds 0.4..0.6.
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    0.500000");
              expect_bounds("  0.400000", "  0.600000");
              d.user_click(kDoubletIntensityBounds);
              // Cancel returns 0, so nothing is checked after it.
              d.user_click(platform::kIdCancel);
            }),
            0);
}

TEST_F(EditDoubletDialogTest, TheLineButtonsConvertTheShownIntensities) {
  // Two absolute line intensities, 2 and 1.
  load({"B1R1", "HI1D01N", "HI2D01N", "P01D01S", "P01D01Q", "S01D01S"}, 1, 1, 1);
  set_named("HI1D01N", 2.0f);
  set_named("HI2D01N", 1.0f);
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_TRUE(d.is_checked(kDoubletLinesAbsolute));
              d.user_click(kDoubletLinesRelative);
              // Relative shows the second line over the first: 1 / 2 = 0.5.
              EXPECT_EQ(d.item_text(kDoubletIntensity2Field), "    0.500000");
              d.user_click(kDoubletLinesSame);
              // Same shows the mean (2 + 1) / 2 = 1.5 in both fields.
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    1.500000");
              EXPECT_EQ(d.item_text(kDoubletIntensity2Field), "    1.500000");
              d.user_click(kDoubletLinesAbsolute);
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    2.000000");
              EXPECT_EQ(d.item_text(kDoubletIntensity2Field), "    1.000000");
              d.user_click(kDoubletLinesSame);
              d.user_click(platform::kIdOk);
            }),
            1);
  // Two line intensities became one: HI1D with the letter S and their mean.
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}));
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 1.5f);
  // The merged list passes the order invariant.
  EXPECT_EQ(doublet_order_faults(), "");
}

TEST_F(EditDoubletDialogTest, PositionsConvertWithBoundsDerivedFromTheirSources) {
  struct Case {
    const char* what;
    // Bounds of the two lines, 0 meaning none, and the bound texts expected for shift and whole
    // splitting.
    float l1, u1, l2, u2;
    const char *shift_lower, *shift_upper, *split_lower, *split_upper;
  };
  // All bounds set: the shift's bounds are the means (0.1 + 1.7) / 2 = 0.9 and (0.3 + 1.9) / 2 =
  // 1.1; the whole splitting runs from 1.7 − 0.3 = 1.4 to 1.9 − 0.1 = 1.8.
  const std::vector<Case> cases = {
      {"all bounds set", 0.1f, 0.3f, 1.7f, 1.9f, "  0.900000", "  1.100000", "  1.400000", "  1.800000"},
      {"a missing bound is the position", 0.1f, 0.0f, 0.0f, 1.9f, "  0.100000", "  1.900000", "  1.600000", "  1.800000"},
      {"none set", 0.0f, 0.0f, 0.0f, 0.0f, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lines at 0.2 and 1.8 give shift 1.0 and half splitting 0.8, shown whole as 1.6.
    load({"B1R1", "HI1D01S", "P01D01N", "P02D01N", "S01D01S"}, 1, 1, 1);
    set_named("P01D01N", 0.2f, c.l1, c.u1);
    set_named("P02D01N", 1.8f, c.l2, c.u2);
    ASSERT_EQ(run([&c](Dialog& d) {
                d.user_click(kDoubletShiftSplitting);
                EXPECT_EQ(d.item_text(kDoubletPositionField), "    1.000000");
                EXPECT_EQ(d.item_text(kDoubletPosition2Field), "    1.600000");
                expect_bounds(c.shift_lower, c.shift_upper);
                d.user_click(kDoubletPositionBounds);
                expect_bounds(c.split_lower, c.split_upper);
                d.user_click(kDoubletPosition2Bounds);
                // Independent lines again shows the lines as loaded.
                d.user_click(kDoubletIndependentLines);
                EXPECT_EQ(d.item_text(kDoubletPositionField), "    0.200000");
                EXPECT_EQ(d.item_text(kDoubletPosition2Field), "    1.800000");
                d.user_click(kDoubletShiftSplitting);
                d.user_click(platform::kIdOk);
              }),
              1);
    // After OK the lines are stored as shift and half splitting, 1.0 in slot 3 and 0.8 in slot 4.
    EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}));
    EXPECT_FLOAT_EQ(parameter_table.values(3, 1), 1.0f);
    EXPECT_FLOAT_EQ(parameter_table.values(4, 1), 0.8f);
  }
}

TEST_F(EditDoubletDialogTest, TyingToTheOnlyCandidateAndUntyingTheLastDependentKeepTheOrder) {
  // Doublet 1 is edited; doublet 2 is the only other doublet and so the only candidate, hence no
  // chooser.
  load(kTwoDoublets, 2, 1, 1);
  set_named("HI1D01S", 0.6f);
  set_named("HI1D02S", 0.3f);
  ASSERT_EQ(run([](Dialog& d) {
              d.user_click(kDoubletByRatio);
              d.user_click(platform::kIdOk);
            }),
            1);
  // Doublet 2 determines and takes number 1; the edited one follows as number 2 with I / I_D.
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HR1D02S", "P01D02S", "P01D02Q", "S01D02S", "HI1D01T",
                                               "P01D01S", "P01D01Q", "S01D01S"}));
  // Slot 2 now holds the edited doublet's ratio, 0.6 / 0.3 = 2.
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 2.0f);
  // The edited doublet is found under its new number 2.
  EXPECT_EQ(current_component_state.current_component, 2);
  EXPECT_EQ(doublet_order_faults(), "");

  // Untying the last dependent gives the determining doublet its plain letter back.
  relations_from_names();
  ASSERT_EQ(run([](Dialog& d) {
              // The ratio 2 is shown; independent converts it back to 2 × 0.3 = 0.6.
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    2.000000");
              d.user_click(kDoubletIntensityIndependent);
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    0.600000");
              d.user_click(platform::kIdOk);
            }),
            1);
  // The slots stay where they were and only the names change: HR1D02S becomes HI1D02S, and
  // HI1D01T, left with no follower, HI1D01S.
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D02S", "P01D02S", "P01D02Q", "S01D02S", "HI1D01S",
                                               "P01D01S", "P01D01Q", "S01D01S"}));
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 0.6f);
  EXPECT_EQ(doublet_order_faults(), "");
}

TEST_F(EditDoubletDialogTest, AChangeBeyondTheParameterLimitIsRefusedBeforeAnythingChanges) {
  std::vector<std::string> v;
  // 195 background coefficients and one doublet fill 199 of the 200 slots.
  for (int i = 1; i <= 195; ++i) v.push_back("B" + std::to_string(i));
  for (const char* n : {"HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}) v.push_back(n);
  load(v, 1, 1, 1);
  // All 195 B slots count as background, so the doublet's slots start at 196.
  background_model.background_param_count = 195;
  set_named("S01D01S", 0.25f);
  const Snapshot before = snapshot();
  // A default line width the refused OK must leave as it was.
  component_dialog_values.default_line_width = 0.1954f;
  ScriptedBoxes boxes;
  boxes.expect("Error", "Cannot be set! Too many parameters!");
  EXPECT_EQ(run([](Dialog& d) {
              d.user_click(kDoubletDistribution);   // three new parameters on 199
              d.user_click(platform::kIdOk);
              // A refused OK keeps the dialog open for another try.
              EXPECT_TRUE(d.is_open());
              d.user_click(platform::kIdCancel);
            }),
            0);
  // Nothing was written before the refusal.
  EXPECT_TRUE(snapshot() == before);
  EXPECT_FLOAT_EQ(component_dialog_values.default_line_width, 0.1954f);   // never left at 0
}

TEST_F(EditDoubletDialogTest, OkChecksEveryFieldAndReportsTheLastFailure) {
  load(kTwoDoublets, 2, 1, 1);
  const Snapshot before = snapshot();
  ScriptedBoxes boxes;
  boxes.expect("Error", "Numerical value out of admissible range!");
  EXPECT_EQ(run([](Dialog& d) {
              d.user_type(kDoubletIntensityField, "-0.5");   // a negative intensity passes
              // The unreadable width fails too, yet only the last failure, the position, gets the
              // box and the focus.
              d.user_type(kDoubletWidthField, "x");
              // 5 lies outside the x range -4..4 of SetUp.
              d.user_type(kDoubletPositionField, "5");
              d.user_click(platform::kIdOk);
              EXPECT_EQ(d.focus(), kDoubletPositionField);
              d.user_click(platform::kIdCancel);
            }),
            0);
  EXPECT_TRUE(snapshot() == before);
}

// The fixtures of the mode-control tables: current doublet last, values 1 unless set.
enum class Doublets {
  kOne,            // one doublet: intensity 2, width 0.25, shift 1 and half splitting 0.8
  kIntensityTied,  // doublet 2 tied by ratio 0.5 (0.4..0.6) to doublet 1's intensity 2
  kWidthTied,      // doublet 2 takes doublet 1's width 0.3 (0.2..0.4)
  kTwoWidths,      // doublet 2 with widths 0.3 (0.2..0.4) and 0.5 (0.3..0.6); doublet 1 with two too
  kLineRatio,      // one doublet: intensity 2, second line at the ratio 0.5
  kDistribution,   // one doublet with a distribution
  kWidthsTied,     // doublet 2 takes doublet 1's two widths 0.3 and 0.5
  kLinesTied,      // doublet 2 tied by ratio 0.5 to doublet 1's two lines 2 and 4
  kRatioTied,      // doublet 2 takes doublet 1's line ratio 0.5 (0.4..0.6)
  kAllTied,        // doublets 2 and 3 take intensity (ratio 0.5 to 2), line ratio 0.5 and width 0.3 from doublet 1;
                   // doublet 4 has its own, current doublet 2
};

// The local load sets one spectrum after load_series, plain_values, the current doublet and then
// rebuilds the relation tables from the names, like the fixture's load.
void load_doublets(Doublets f) {
  auto load = [](const std::vector<std::string>& slot_names, int doublets, int current = 0) {
    load_series(slot_names, 0, doublets, false, false);
    fit_control.spectrum_count = 1;
    plain_values();
    // current 0 means the last doublet; only kAllTied passes one, 2.
    current_component_state.current_component = current > 0 ? current : doublets;
    relations_from_names();
  };
  switch (f) {
    case Doublets::kOne:
      load({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}, 1);
      // Intensity 2, width 0.25 and half splitting 0.8; the shift keeps its 1, so the lines lie at
      // 0.2 and 1.8.
      set_named("HI1D01S", 2.0f);
      set_named("S01D01S", 0.25f);
      set_named("P01D01Q", 0.8f);
      break;
    case Doublets::kIntensityTied:
      load({"B1R1", "HI1D01T", "P01D01S", "P01D01Q", "S01D01S", "HR1D02S", "P01D02S", "P01D02Q", "S01D02S"}, 2);
      set_named("HI1D01T", 2.0f);
      set_named("HR1D02S", 0.5f, 0.4f, 0.6f);
      break;
    case Doublets::kWidthTied:
      // Doublet 2 has no S01D and so follows S01D01T.
      load({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01T", "HI1D02S", "P01D02S", "P01D02Q"}, 2);
      set_named("S01D01T", 0.3f, 0.2f, 0.4f);
      break;
    case Doublets::kTwoWidths:
      load({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01N", "S02D01N", "HI1D02S", "P01D02S", "P01D02Q",
            "S01D02N", "S02D02N"},
           2);
      set_named("S01D02N", 0.3f, 0.2f, 0.4f);
      set_named("S02D02N", 0.5f, 0.3f, 0.6f);
      break;
    case Doublets::kLineRatio:
      load({"B1R1", "HI1D01S", "HP2D01N", "P01D01S", "P01D01Q", "S01D01S"}, 1);
      set_named("HI1D01S", 2.0f);
      set_named("HP2D01N", 0.5f);
      break;
    case Doublets::kDistribution:
      load({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S", "DS1D01S", "DK1D01S", "DK1D01Q"}, 1);
      break;
    case Doublets::kWidthsTied:
      load({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01O", "S02D01O", "HI1D02S", "P01D02S", "P01D02Q"}, 2);
      set_named("S01D01O", 0.3f);
      set_named("S02D01O", 0.5f);
      break;
    case Doublets::kLinesTied:
      // Both lines of doublet 1 determine: HI1D01T at 2 and HI2D01O at 4.
      load({"B1R1", "HI1D01T", "HI2D01O", "P01D01S", "P01D01Q", "S01D01S", "HR1D02S", "P01D02S", "P01D02Q",
            "S01D02S"},
           2);
      set_named("HI1D01T", 2.0f);
      set_named("HI2D01O", 4.0f);
      set_named("HR1D02S", 0.5f);
      break;
    case Doublets::kRatioTied:
      load({"B1R1", "HI1D01S", "HP2D01O", "P01D01S", "P01D01Q", "S01D01S", "HI1D02S", "P01D02S", "P01D02Q",
            "S01D02S"},
           2);
      set_named("HP2D01O", 0.5f, 0.4f, 0.6f);
      break;
    case Doublets::kAllTied:
      // Doublets 2 and 3 have no width and no line ratio of their own; doublet 4's HP2D04N and
      // S01D04S keep it out of doublet 1's runs.
      load({"B1R1", "HI1D01T", "HP2D01O", "P01D01S", "P01D01Q", "S01D01T", "HR1D02S", "P01D02S", "P01D02Q",
            "HR1D03S", "P01D03S", "P01D03Q", "HI1D04S", "HP2D04N", "P01D04S", "P01D04Q", "S01D04S"},
           4, 2);
      set_named("HI1D01T", 2.0f);
      set_named("HP2D01O", 0.5f);
      set_named("S01D01T", 0.3f);
      set_named("HR1D02S", 0.5f, 0.4f, 0.6f);
      break;
  }
}

TEST_F(EditDoubletDialogTest, TheModeControlsShowConvertedValuesAndGateTheOtherControls) {
  struct Bounds {
    int button;
    const char *lower, *upper;
  };
  // One case: clicks in order, then the control ids expected checked, enabled and disabled, field
  // texts by id, and bounds boxes opened afterwards by their buttons.
  struct Case {
    const char* what;
    Doublets fixture;
    std::vector<int> clicks;
    std::vector<int> checked, enabled, disabled;
    std::vector<std::pair<int, const char*>> texts;
    std::vector<Bounds> bounds;
  };
  const Case cases[] = {
      // Intensity relation: the ratio 0.5 times the determining intensity 2 is the absolute 1.
      {"independent converts the ratio", Doublets::kIntensityTied, {kDoubletIntensityIndependent}, {kDoubletIntensityIndependent}, {kDoubletIntensityField}, {kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletWidthSame, kDoubletWidthOwn}, {{kDoubletIntensityField, "    1.000000"}, {kDoubletIntensity2Field, "    1.000000"}, {kDoubletIntensityFix, "fix intensity"}, {kDoubletIntensity2Fix, "fix intensity"}}, {{kDoubletIntensityBounds, "  0.800000", "  1.200000"}}},
      {"by ratio again restores the ratio and frees the widths", Doublets::kIntensityTied, {kDoubletIntensityIndependent, kDoubletByRatio}, {kDoubletByRatio}, {kDoubletWidthSame, kDoubletWidthOwn}, {kDoubletLinesRelative, kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds}, {{kDoubletIntensityField, "    0.500000"}, {kDoubletIntensity2Field, "    0.500000"}, {kDoubletIntensityFix, "fix ratio"}, {kDoubletIntensity2Fix, "fix ratio"}}, {{kDoubletIntensityBounds, "  0.400000", "  0.600000"}}},
      {"independent converts the ratio for each determining line", Doublets::kLinesTied, {kDoubletIntensityIndependent}, {kDoubletIntensityIndependent, kDoubletLinesAbsolute}, {kDoubletIntensity2Field, kDoubletIntensity2Fix}, {kDoubletLinesAbsolute, kDoubletLinesRelative}, {{kDoubletIntensityField, "    1.000000"}, {kDoubletIntensity2Field, "    2.000000"}, {kDoubletIntensity2Fix, "fix intensity"}}, {}},
      // The next doublet tied too: leaving one relation leaves the others that it shares.
      {"independent intensity also frees the tied ratio and widths", Doublets::kAllTied, {kDoubletIntensityIndependent}, {kDoubletIntensityIndependent, kDoubletRatioOwn, kDoubletWidthOwn, kDoubletWidthsCommon}, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds, kDoubletWidthField, kDoubletWidthFix, kDoubletWidthBounds, kDoubletWidthsCommon, kDoubletWidthsIndividual}, {kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletWidth2Field}, {{kDoubletIntensityField, "    1.000000"}, {kDoubletIntensity2Field, "    0.500000"}, {kDoubletWidthField, "    0.300000"}, {kDoubletIntensityFix, "fix intensity"}, {kDoubletIntensity2Fix, "fix ratio to the first line"}}, {{kDoubletIntensityBounds, "  0.800000", "  1.200000"}}},
      {"an independent ratio also frees the tied intensity and widths", Doublets::kAllTied, {kDoubletRatioOwn}, {kDoubletRatioOwn, kDoubletIntensityIndependent, kDoubletWidthOwn}, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletWidthField, kDoubletWidthFix}, {kDoubletWidth2Field}, {{kDoubletIntensityField, "    1.000000"}, {kDoubletIntensityFix, "fix intensity"}}, {}},
      {"own widths also free the tied intensity and ratio", Doublets::kAllTied, {kDoubletWidthOwn}, {kDoubletWidthOwn, kDoubletIntensityIndependent, kDoubletRatioOwn}, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletWidthField, kDoubletWidthFix}, {kDoubletWidth2Field}, {{kDoubletIntensityField, "    1.000000"}, {kDoubletIntensityFix, "fix intensity"}}, {}},
      // Ratio relation.
      {"an own ratio frees the second field and locks the other relations", Doublets::kRatioTied, {kDoubletRatioOwn}, {kDoubletRatioOwn}, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds}, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletWidthSame, kDoubletWidthOwn, kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative}, {{kDoubletIntensity2Field, "    0.500000"}}, {{kDoubletIntensity2Bounds, "  0.400000", "  0.600000"}}},
      {"the determining ratio again", Doublets::kRatioTied, {kDoubletRatioOwn, kDoubletRatioSame}, {kDoubletRatioSame, kDoubletIntensityIndependent, kDoubletWidthOwn}, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletWidthSame, kDoubletWidthOwn}, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletIntensity2Bounds, kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative}, {{kDoubletIntensity2Field, "    0.500000"}}, {}},
      // Width relation.
      {"tied widths at opening", Doublets::kWidthTied, {}, {kDoubletWidthSame, kDoubletWidthsCommon}, {kDoubletWidthSame, kDoubletWidthOwn}, {kDoubletWidthField, kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidthsCommon, kDoubletWidthsIndividual, kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative}, {{kDoubletWidthField, "    0.300000"}}, {}},
      {"own widths free the width fields and lock the other relations", Doublets::kWidthTied, {kDoubletWidthOwn}, {kDoubletWidthOwn}, {kDoubletWidthField, kDoubletWidthFix, kDoubletWidthBounds, kDoubletWidthsCommon, kDoubletWidthsIndividual}, {kDoubletWidth2Field, kDoubletWidth2Bounds, kDoubletByRatio, kDoubletIntensityIndependent, kDoubletRatioSame, kDoubletRatioOwn}, {{kDoubletWidthField, "    0.300000"}}, {}},
      {"the determining widths again", Doublets::kWidthTied, {kDoubletWidthOwn, kDoubletWidthSame}, {kDoubletWidthSame, kDoubletIntensityIndependent}, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletRatioSame, kDoubletRatioOwn}, {kDoubletWidthField, kDoubletWidth2Field, kDoubletWidthFix, kDoubletWidthBounds, kDoubletWidth2Bounds, kDoubletWidthsCommon, kDoubletWidthsIndividual, kDoubletLinesRelative}, {}, {}},
      {"own widths again keep the second width", Doublets::kTwoWidths, {kDoubletWidthSame, kDoubletWidthOwn}, {kDoubletWidthOwn, kDoubletWidthsIndividual}, {kDoubletWidthField, kDoubletWidth2Field, kDoubletWidth2Bounds}, {}, {{kDoubletWidth2Field, "    0.500000"}}, {}},
      {"own widths from the determining doublet's two", Doublets::kWidthsTied, {kDoubletWidthOwn}, {kDoubletWidthOwn, kDoubletWidthsIndividual}, {kDoubletWidthField, kDoubletWidth2Field, kDoubletWidth2Bounds}, {}, {{kDoubletWidthField, "    0.300000"}, {kDoubletWidth2Field, "    0.500000"}}, {}},
      // Number of widths: (0.3 + 0.5) / 2 with the smaller lower and the larger upper.
      {"one width from two", Doublets::kTwoWidths, {kDoubletWidthsCommon}, {kDoubletWidthsCommon}, {}, {kDoubletWidth2Field, kDoubletWidth2Bounds, kDoubletWidthSame, kDoubletWidthOwn}, {{kDoubletWidthField, "    0.400000"}, {kDoubletWidth2Field, "    0.400000"}}, {{kDoubletWidthBounds, "  0.200000", "  0.600000"}}},
      {"two widths again", Doublets::kTwoWidths, {kDoubletWidthsCommon, kDoubletWidthsIndividual}, {kDoubletWidthsIndividual}, {kDoubletWidth2Field, kDoubletWidth2Bounds, kDoubletWidthSame, kDoubletWidthOwn}, {}, {{kDoubletWidthField, "    0.300000"}, {kDoubletWidth2Field, "    0.500000"}}, {{kDoubletWidthBounds, "  0.200000", "  0.400000"}, {kDoubletWidth2Bounds, "  0.300000", "  0.600000"}}},
      // Line intensities from a line ratio: 2 × 0.5 absolute, 2 × (0.5 + 1) / 2 for both lines.
      {"the second line absolute", Doublets::kLineRatio, {kDoubletLinesAbsolute}, {kDoubletLinesAbsolute}, {kDoubletIntensity2Field, kDoubletIntensity2Fix}, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletRatioSame, kDoubletRatioOwn, kDoubletDistribution}, {{kDoubletIntensityField, "    2.000000"}, {kDoubletIntensity2Field, "    1.000000"}, {kDoubletIntensity2Fix, "fix intensity"}}, {}},
      {"both lines the same", Doublets::kLineRatio, {kDoubletLinesSame}, {kDoubletLinesSame}, {kDoubletIntensityField}, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletByRatio, kDoubletIntensityIndependent, kDoubletDistribution}, {{kDoubletIntensityField, "    1.500000"}, {kDoubletIntensity2Field, "    1.500000"}}, {}},
      {"the stored ratio again", Doublets::kLineRatio, {kDoubletLinesAbsolute, kDoubletLinesRelative}, {kDoubletLinesRelative}, {kDoubletIntensity2Field, kDoubletRatioSame, kDoubletRatioOwn}, {kDoubletDistribution}, {{kDoubletIntensityField, "    2.000000"}, {kDoubletIntensity2Field, "    0.500000"}, {kDoubletIntensity2Fix, "fix ratio to the first line"}}, {}},
      // Line intensities from one intensity.
      {"one intensity given per line", Doublets::kOne, {kDoubletLinesAbsolute}, {}, {kDoubletIntensity2Field, kDoubletIntensity2Fix}, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletDistribution}, {{kDoubletIntensityField, "    2.000000"}, {kDoubletIntensity2Field, "    2.000000"}}, {}},
      {"one intensity, the second relative", Doublets::kOne, {kDoubletLinesRelative}, {}, {kDoubletIntensity2Field}, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletDistribution}, {{kDoubletIntensity2Field, "    1.000000"}, {kDoubletIntensity2Fix, "fix ratio to the first line"}}, {}},
      {"the same intensity again allows a distribution", Doublets::kOne, {kDoubletLinesAbsolute, kDoubletLinesSame}, {kDoubletLinesSame}, {kDoubletDistribution}, {kDoubletIntensity2Field, kDoubletIntensity2Fix, kDoubletByRatio, kDoubletIntensityIndependent}, {{kDoubletIntensity2Field, "    2.000000"}, {kDoubletIntensity2Fix, "fix intensity"}}, {}},
      // Positions: shift 1 and half splitting 0.8 are lines at 0.2 and 1.8.
      {"lines from shift and splitting", Doublets::kOne, {kDoubletIndependentLines}, {kDoubletIndependentLines}, {}, {kDoubletDistribution}, {{kDoubletPositionField, "    0.200000"}, {kDoubletPosition2Field, "    1.800000"}, {kDoubletPosition2Fix, "fix shift"}}, {}},
      {"shift and splitting again", Doublets::kOne, {kDoubletIndependentLines, kDoubletShiftSplitting}, {kDoubletShiftSplitting}, {kDoubletDistribution}, {}, {{kDoubletPositionField, "    1.000000"}, {kDoubletPosition2Field, "    1.600000"}, {kDoubletPosition2Fix, "fix splitting"}}, {}},
      // Distribution on a doublet without one: as wide as its line (0.25), coefficients 0.1 and 1.
      {"a distribution switched on", Doublets::kOne, {kDoubletDistribution}, {kDoubletDistribution}, {kDoubletDistributionWidthField, kDoubletDistributionWidthFix, kDoubletDistributionWidthBounds, kDoubletShiftCoefficientField, kDoubletShiftCoefficientFix, kDoubletShiftCoefficientBounds, kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix}, {kDoubletSplittingCoefficientBounds, kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletShiftSplitting, kDoubletIndependentLines, kDoubletByRatio, kDoubletIntensityIndependent, kDoubletRatioSame, kDoubletRatioOwn, kDoubletWidthSame, kDoubletWidthOwn}, {{kDoubletDistributionWidthField, "    2.500000"}, {kDoubletShiftCoefficientField, "     0.10000"}, {kDoubletSplittingCoefficientField, "     1.00000"}}, {}},
      {"and off again", Doublets::kOne, {kDoubletDistribution, kDoubletDistribution}, {}, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletShiftSplitting, kDoubletIndependentLines, kDoubletByRatio, kDoubletIntensityIndependent, kDoubletWidthSame, kDoubletWidthOwn}, {kDoubletDistributionWidthField, kDoubletDistributionWidthFix, kDoubletDistributionWidthBounds, kDoubletShiftCoefficientField, kDoubletShiftCoefficientFix, kDoubletShiftCoefficientBounds, kDoubletSplittingCoefficientField, kDoubletSplittingCoefficientFix, kDoubletRatioSame, kDoubletRatioOwn}, {}, {}},
      {"a distribution held at opening switched off", Doublets::kDistribution, {kDoubletDistribution}, {}, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletShiftSplitting, kDoubletIndependentLines}, {kDoubletDistributionWidthField, kDoubletShiftCoefficientField, kDoubletSplittingCoefficientField, kDoubletByRatio, kDoubletIntensityIndependent, kDoubletRatioSame, kDoubletRatioOwn, kDoubletWidthSame, kDoubletWidthOwn}, {}, {}},
      {"and on again", Doublets::kDistribution, {kDoubletDistribution, kDoubletDistribution}, {kDoubletDistribution}, {kDoubletDistributionWidthField, kDoubletShiftCoefficientField, kDoubletSplittingCoefficientField, kDoubletWidthSame, kDoubletWidthOwn}, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletShiftSplitting, kDoubletIndependentLines, kDoubletRatioSame, kDoubletRatioOwn}, {}, {}},
  };
  // Each case starts from a fresh fixture and ends with Cancel, so its clicks never reach the
  // model.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_doublets(c.fixture);
    EXPECT_EQ(run([&c](Dialog& d) {
                // click_and_expect takes the whole case; the bounds boxes are opened after it,
                // each user queued before its button.
                click_and_expect(d, c);
                for (const Bounds& b : c.bounds) {
                  expect_bounds(b.lower, b.upper);
                  d.user_click(b.button);
                }
                d.user_click(platform::kIdCancel);
              }),
              0);
  }
}

TEST_F(EditDoubletDialogTest, OkWritesWhatTheModeControlsShow) {
  // A parameter found by code, doublet number and mode letters, with its expected value and
  // bounds, 0 meaning none.
  struct Stored {
    const char* code;
    int n;
    const char* modes;
    float value, lower, upper;
  };
  struct Case {
    const char* what;
    Doublets fixture;
    std::vector<int> clicks;
    std::vector<std::pair<int, const char*>> typed;
    std::vector<Stored> stored;
    // Code and doublet number that must have no parameter after OK.
    std::vector<std::pair<const char*, int>> absent;
  };
  // Independent stores 0.5 × 2 = 1 with 0.8..1.2 and drops T from doublet 1, left with no
  // follower; own widths store the typed 0.35 unbounded while S01D01T becomes S01D01S keeping
  // 0.2..0.4; two copied widths keep 0.3 and 0.5 with N; one width is the mean 0.4 with 0.2..0.6.
  const Case cases[] = {
      {"an intensity made independent keeps its absolute bounds", Doublets::kIntensityTied, {kDoubletIntensityIndependent}, {}, {{"HI1D", 2, "S", 1.0f, 0.8f, 1.2f}, {"HI1D", 1, "S", 2.0f, 0.0f, 0.0f}}, {{"HR1D", 2}}},
      {"own widths from the determining doublet's", Doublets::kWidthTied, {kDoubletWidthOwn}, {{kDoubletWidthField, "0.35"}}, {{"S01D", 2, "S", 0.35f, 0.0f, 0.0f}, {"S01D", 1, "S", 0.3f, 0.2f, 0.4f}}, {}},
      {"own two widths from the determining doublet's", Doublets::kWidthsTied, {kDoubletWidthOwn}, {}, {{"S01D", 2, "N", 0.3f, 0.0f, 0.0f}, {"S02D", 2, "N", 0.5f, 0.0f, 0.0f}, {"S01D", 1, "N", 0.3f, 0.0f, 0.0f}, {"S02D", 1, "N", 0.5f, 0.0f, 0.0f}}, {}},
      {"one width from two", Doublets::kTwoWidths, {kDoubletWidthsCommon}, {}, {{"S01D", 2, "S", 0.4f, 0.2f, 0.6f}}, {{"S02D", 2}}},
      {"the second line given absolutely", Doublets::kLineRatio, {kDoubletLinesAbsolute}, {{kDoubletIntensity2Field, "1.2"}}, {{"HI1D", 1, "N", 2.0f, 0.0f, 0.0f}, {"HI2D", 1, "N", 1.2f, 0.0f, 0.0f}}, {{"HP2D", 1}}},
      {"lines from shift and splitting", Doublets::kOne, {kDoubletIndependentLines}, {}, {{"P01D", 1, "N", 0.2f, 0.0f, 0.0f}, {"P02D", 1, "N", 1.8f, 0.0f, 0.0f}}, {}},
      // The distribution starts ten line widths wide, 2.5; the intensity 2 becomes the height of
      // the line before it is spread, 2 × (2.5 / 10 + 0.25) / 0.25 = 4, and back: 1 × 1 / (1 / 10 + 1).
      {"a distribution switched on", Doublets::kOne, {kDoubletDistribution}, {}, {{"DS1D", 1, "S", 2.5f, 0.0f, 0.0f}, {"DK1D", 1, "S", 0.1f, 0.0f, 0.0f}, {"DK1D", 1, "Q", 1.0f, 0.0f, 0.0f}, {"HI1D", 1, "S", 4.0f, 0.0f, 0.0f}}, {}},
      {"a distribution switched off", Doublets::kDistribution, {kDoubletDistribution}, {}, {{"S01D", 1, "S", 1.0f, 0.0f, 0.0f}, {"HI1D", 1, "S", 1.0f / 1.1f, 0.0f, 0.0f}}, {{"DS1D", 1}, {"DK1D", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_doublets(c.fixture);
    // ASSERT: a refused OK stops the case before checking a model that was not written.
    ASSERT_EQ(run([&c](Dialog& d) {
                for (int id : c.clicks) d.user_click(id);
                for (const auto& [id, text] : c.typed) d.user_type(id, text);
                d.user_click(platform::kIdOk);
              }),
              1);
    for (const Stored& e : c.stored) {
      SCOPED_TRACE(e.code);
      // find_component_parameter gives the slot or 0, so a renamed or missing parameter fails the
      // ASSERT.
      const int i = find_component_parameter(e.code, e.n, e.modes);
      ASSERT_GT(i, 0);
      // The tolerance absorbs float rounding such as 1 / 1.1.
      EXPECT_NEAR(parameter_table.values(i, 1), e.value, 1e-6);
      EXPECT_NEAR(parameter_table.lower(i, 1), e.lower, 1e-6);
      EXPECT_NEAR(parameter_table.upper(i, 1), e.upper, 1e-6);
    }
    for (const auto& [code, n] : c.absent) EXPECT_EQ(find_component_parameter(code, n), 0) << code;
    // Every restructuring must keep the order invariant.
    EXPECT_EQ(doublet_order_faults(), "");
  }
}

TEST_F(EditDoubletDialogTest, OkRefusesWhatTheModeControlsMakeChecked) {
  struct Case {
    const char* what;
    Doublets fixture;
    std::vector<int> clicks;
    // The field typed into after the clicks, its text, and the box message expected on OK.
    int field;
    const char* text;
    const char* message;
  };
  const char* const range = "Numerical value out of admissible range!";
  // Zero is refused for an own width and the splitting coefficient, negatives for the line ratio,
  // second line, second width and distribution width; an empty field is unreadable rather than out
  // of range.
  const Case cases[] = {
      {"a negative line ratio", Doublets::kLineRatio, {}, kDoubletIntensity2Field, "-0.1", range},
      {"a negative second line", Doublets::kOne, {kDoubletLinesAbsolute}, kDoubletIntensity2Field, "-1", range},
      {"a zero width of its own", Doublets::kWidthTied, {kDoubletWidthOwn}, kDoubletWidthField, "0", range},
      {"an empty width", Doublets::kOne, {}, kDoubletWidthField, "", "Bad numerical value!"},
      {"a negative second width", Doublets::kTwoWidths, {}, kDoubletWidth2Field, "-0.2", range},
      {"a negative distribution width", Doublets::kOne, {kDoubletDistribution}, kDoubletDistributionWidthField, "-1", range},
      {"a zero splitting coefficient", Doublets::kOne, {kDoubletDistribution}, kDoubletSplittingCoefficientField, "0", range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_doublets(c.fixture);
    const Snapshot before = snapshot();
    ScriptedBoxes boxes;
    boxes.expect("Error", c.message);
    EXPECT_EQ(run([&c](Dialog& d) {
                for (int id : c.clicks) d.user_click(id);
                d.user_type(c.field, c.text);
                d.user_click(platform::kIdOk);
                // The dialog stays open with the focus on the field to retype.
                EXPECT_TRUE(d.is_open());
                EXPECT_EQ(d.focus(), c.field);
                d.user_click(platform::kIdCancel);
              }),
              0);
    // A refused OK writes nothing.
    EXPECT_TRUE(snapshot() == before);
  }
}

TEST_F(EditDoubletDialogTest, TheIntensityLinkFreesOrKeepsLockedTheIntensityControls) {
  struct Case {
    const char* what;
    int k;                   // the spectrum edited
    std::vector<int> links;  // of the tied intensity in spectra 1..3 before
    bool mean;               // "Mean value for all spectra" in the link dialog, else OK as it is
    // Controls expected enabled or disabled after the link dialog closes, and the intensity text
    // then shown.
    std::vector<int> enabled, disabled;
    const char* shown;
  };
  // In the second case spectrum 2 follows spectrum 1 and still does after OK, so it shows spectrum
  // 1's ratio 0.4, not its own 0.5, with all intensity controls locked.
  const Case cases[] = {
      // The mean makes the edited spectrum determining: (0.4 + 0.5 + 0.6) / 3.
      {"a following spectrum made determining by the mean", 1, {2, -1, 2}, true, {kDoubletIntensityField, kDoubletIntensityFix}, {}, "    0.500000"},
      {"a spectrum that still follows", 2, {-1, 1, 0}, false, {}, {kDoubletIntensityField, kDoubletIntensityFix, kDoubletIntensityBounds, kDoubletByRatio, kDoubletIntensityIndependent, kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletRatioSame, kDoubletRatioOwn}, "    0.400000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_doublets(Doublets::kIntensityTied);
    // The tied-intensity fixture spread over a series of three spectra.
    fit_control.spectrum_count = 3;
    const int slot = slot_named("HR1D02S");
    for (int k = 1; k <= 3; ++k) {
      // HR1D02S reads 0.4, 0.5 and 0.6 in spectra 1 to 3, unbounded; the fifth argument is the
      // spectrum.
      set_named("HR1D02S", 0.3f + 0.1f * static_cast<float>(k), 0.0f, 0.0f, k);
      // -1 marks the determining spectrum, a positive link the spectrum followed, 0 none: {2, -1,
      // 2} has spectra 1 and 3 following spectrum 2.
      parameter_table.series_link(slot, k) = c.links[static_cast<std::size_t>(k - 1)];
    }
    // The link dialog's user is queued inside the doublet dialog's user, before the click on the
    // link button that opens it.
    push_dialog_user("DUBLBOX", [&c](Dialog& d) {
      push_dialog_user("SeriesLinks", [&c](Dialog& l) {
        if (c.mean) l.user_click(kLinkMeanButton);
        l.user_click(platform::kIdOk);
      });
      EXPECT_TRUE(d.is_enabled(kDoubletIntensityLink));
      d.user_click(kDoubletIntensityLink);
      for (int id : c.enabled) EXPECT_TRUE(d.is_enabled(id)) << id;
      for (int id : c.disabled) EXPECT_FALSE(d.is_enabled(id)) << id;
      EXPECT_EQ(d.item_text(kDoubletIntensityField), c.shown);
      d.user_click(platform::kIdCancel);
    });
    // Run directly to edit spectrum c.k, since run() always edits spectrum 1.
    EXPECT_EQ(platform::run_dialog(doublet_box_template(), edit_doublet_dialog_proc(c.k, {})), 0);
  }
}

// The second line made a ratio to the first, in a series of three spectra edited in spectrum 1:
// the doublet joins the doublets with a line ratio behind the others (doublet 3 has one, so the
// edited doublet 1 takes number 2 and doublet 2 number 1).  From one intensity the ratio is the
// typed one in spectrum 1, with bounds lower/upper and upper/lower of the intensity's, and 1 (both
// lines equal) in the others; from two absolute lines every spectrum's line 2 becomes its ratio to
// line 1, bounds l2/u1 and u2/l1, error by the relative errors of both lines.
TEST_F(EditDoubletDialogTest, TheSecondLineMadeRelativeJoinsTheRatioDoubletsInEveryMember) {
  // Three doublets on three spectra, editing doublet 1; only doublet 3 has a line ratio.
  load({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S", "HI1D02S", "P01D02S", "P01D02Q", "S01D02S", "HI1D03S",
        "HP2D03N", "P01D03S", "P01D03Q", "S01D03S"},
       3, 3, 1);
  for (int k = 1; k <= 3; ++k) {
    // HI1D01S is 2 with bounds 1..4 in each spectrum; doublet 2's intensity 7 tells the renumbered
    // doublets apart.
    set_named("HI1D01S", 2.0f, 1.0f, 4.0f, k);
    set_named("HI1D02S", 7.0f, 0.0f, 0.0f, k);
  }
  ASSERT_EQ(run([](Dialog& d) {
              d.user_click(kDoubletLinesRelative);
              // A relative second line gives the doublet a line ratio of its own.
              EXPECT_TRUE(d.is_checked(kDoubletRatioOwn));
              d.user_type(kDoubletIntensity2Field, "1.5");
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(doublet_order_faults(), "");
  EXPECT_EQ(current_component_state.current_component, 2);
  const int i1 = slot_named("HI1D02S"), ratio = slot_named("HP2D02N");
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("HI1D01S"), 2), 7.0f);  // old doublet 2, now 1
  // The second line is carried by the ratio HP2D02N alone, with no HI2D added.
  EXPECT_EQ(count_named("HI2D", 2, ""), 0);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(parameter_table.values(i1, k), 2.0f);
    // The typed 1.5 goes only to the edited spectrum; the others get 1.
    EXPECT_FLOAT_EQ(parameter_table.values(ratio, k), k == 1 ? 1.5f : 1.0f);
  }
  // Bounds 1 / 4 = 0.25 and 4 / 1 = 4 from the intensity's 1..4.
  EXPECT_FLOAT_EQ(parameter_table.lower(ratio, 1), 0.25f);
  EXPECT_FLOAT_EQ(parameter_table.upper(ratio, 1), 4.0f);

  // Two absolute lines: spectrum 1 shows 1 / 2 = 0.5 in the dialog; spectrum 2 has 1 / 4 with 10 %
  // errors on both lines (0.25 · √0.02) and bounds 0.5/8 and 2/2; spectrum 3 has 3 / 2, unbounded.
  load({"B1R1", "HI1D01N", "HI2D01N", "P01D01S", "P01D01Q", "S01D01S"}, 1, 3, 1);
  set_named("HI1D01N", 2.0f, 0.0f, 0.0f, 1);
  set_named("HI2D01N", 1.0f, 0.0f, 0.0f, 1);
  set_named("HI1D01N", 4.0f, 2.0f, 8.0f, 2);
  set_named("HI2D01N", 1.0f, 0.5f, 2.0f, 2);
  // Relative errors 0.4 / 4 = 0.1 and 0.1 / 1 = 0.1, combined as √(0.1² + 0.1²) = √0.02 times the
  // ratio 0.25.
  parameter_table.errors(slot_named("HI1D01N"), 2) = 0.4f;
  parameter_table.errors(slot_named("HI2D01N"), 2) = 0.1f;
  set_named("HI1D01N", 2.0f, 0.0f, 0.0f, 3);
  set_named("HI2D01N", 3.0f, 0.0f, 0.0f, 3);
  ASSERT_EQ(run([](Dialog& d) {
              d.user_click(kDoubletLinesRelative);
              // The dialog shows spectrum 1's ratio 1 / 2.
              EXPECT_EQ(d.item_text(kDoubletIntensity2Field), "    0.500000");
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D01S", "HP2D01N", "P01D01S", "P01D01Q", "S01D01S"}));
  const int r = slot_named("HP2D01N");
  EXPECT_FLOAT_EQ(parameter_table.values(r, 1), 0.5f);
  EXPECT_FLOAT_EQ(parameter_table.values(r, 2), 0.25f);
  EXPECT_NEAR(parameter_table.errors(r, 2), 0.25 * std::sqrt(0.02), 1e-6);
  // 0.5 / 8 = 0.0625 and 2 / 2 = 1.
  EXPECT_FLOAT_EQ(parameter_table.lower(r, 2), 0.0625f);
  EXPECT_FLOAT_EQ(parameter_table.upper(r, 2), 1.0f);
  EXPECT_FLOAT_EQ(parameter_table.values(r, 3), 1.5f);
  // Unbounded lines give an unbounded ratio: both bounds stay 0.
  EXPECT_EQ(parameter_table.lower(r, 3), 0.0f);
  EXPECT_EQ(parameter_table.upper(r, 3), 0.0f);
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(parameter_table.values(slot_named("HI1D01S"), k), k == 2 ? 4.0f : 2.0f);
}

// A change of the position mode in spectrum 1 of a series converts the other spectra's positions
// and bounds too.  Spectrum 2: shift 0.5 (0.4..0.6) and half splitting 0.6 (0.5..0.7) are lines at
// −0.1 (−0.3..0.1) and 1.1 (0.9..1.3); spectrum 3 unbounded: shift −1, half splitting 0.25 are
// lines at −1.25 and −0.75.  And back: the lines' bounds give the shift the means of their bounds
// (0.3..0.7) and the half splitting half the range between them (0.4..0.8).
TEST_F(EditDoubletDialogTest, APositionModeChangeConvertsEverySpectrumOfTheSeries) {
  struct Position {
    // Value and bounds of one position parameter, 0 meaning none.
    float value, lower, upper;
  };
  struct Case {
    const char* what;
    std::vector<std::string> before;
    int click;
    std::vector<std::string> after;
    Position first2, second2, first3, second3;  // before, in spectra 2 and 3
    Position new_first2, new_second2, new_first3, new_second3;
  };
  // To lines: −0.1 = 0.5 − 0.6 with bounds 0.4 − 0.7 and 0.6 − 0.5; 1.1 = 0.5 + 0.6 with 0.4 + 0.5
  // and 0.6 + 0.7. Back: shift bounds (−0.3 + 0.9) / 2 and (0.1 + 1.3) / 2; half splitting bounds
  // (0.9 − 0.1) / 2 and (1.3 + 0.3) / 2.
  const Case cases[] = {
      {"to independent lines", {"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}, kDoubletIndependentLines, {"B1R1", "HI1D01S", "P01D01N", "P02D01N", "S01D01S"}, {0.5f, 0.4f, 0.6f}, {0.6f, 0.5f, 0.7f}, {-1.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f}, {-0.1f, -0.3f, 0.1f}, {1.1f, 0.9f, 1.3f}, {-1.25f, 0.0f, 0.0f}, {-0.75f, 0.0f, 0.0f}},
      {"to shift and splitting", {"B1R1", "HI1D01S", "P01D01N", "P02D01N", "S01D01S"}, kDoubletShiftSplitting, {"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}, {-0.1f, -0.3f, 0.1f}, {1.1f, 0.9f, 1.3f}, {-1.25f, 0.0f, 0.0f}, {-0.75f, 0.0f, 0.0f}, {0.5f, 0.3f, 0.7f}, {0.6f, 0.4f, 0.8f}, {-1.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.before, 1, 3, 1);
    // Indices 2 and 3 hold the two position parameters in either mode; their slots keep their
    // place through the conversion, so the same slots are read after OK.
    const int p1 = slot_named(c.before[2]), p2 = slot_named(c.before[3]);
    auto put = [](int slot, int k, const Position& p) {
      parameter_table.values(slot, k) = p.value;
      parameter_table.lower(slot, k) = p.lower;
      parameter_table.upper(slot, k) = p.upper;
    };
    // Spectrum 1 keeps the plain 1s and is converted by the dialog; spectra 2 and 3 get the case's
    // values.
    put(p1, 2, c.first2);
    put(p2, 2, c.second2);
    put(p1, 3, c.first3);
    put(p2, 3, c.second3);
    ASSERT_EQ(run([&c](Dialog& d) {
                d.user_click(c.click);
                d.user_click(platform::kIdOk);
              }),
              1);
    ASSERT_EQ(names(), c.after);
    auto expect = [](int slot, int k, const Position& p) {
      // The tolerance covers float sums such as 0.5 − 0.6.
      EXPECT_NEAR(parameter_table.values(slot, k), p.value, 1e-6) << slot << " in " << k;
      EXPECT_NEAR(parameter_table.lower(slot, k), p.lower, 1e-6) << slot << " in " << k;
      EXPECT_NEAR(parameter_table.upper(slot, k), p.upper, 1e-6) << slot << " in " << k;
    };
    expect(p1, 2, c.new_first2);
    expect(p2, 2, c.new_second2);
    expect(p1, 3, c.new_first3);
    expect(p2, 3, c.new_second3);
  }
}

}  // namespace
}  // namespace pelmar
