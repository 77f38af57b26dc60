// The Edit doublet dialog driven headlessly: its opening (caption, splitting shown whole with its
// bounds, the distribution fields of a doublet without one), the conversions of the mode buttons
// (a tied intensity shown absolute with its bounds, line intensities, positions with the bounds
// derived from their sources), OK storing the splitting halved, and the restructuring of the
// doublets checked by an invariant over the parameter list: tying an intensity to the only
// candidate, untying the last dependent, the parameter limit, and Cancel.
#include "components/edit_dialogs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "components/determining_table.h"
#include "components/parameter_names.h"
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
  std::ostringstream out;
  const int nd = component_counts.doublets();
  std::vector<std::string> name(static_cast<std::size_t>(fit_control.param_count + 1));
  for (int i = 1; i <= fit_control.param_count; ++i) {
    name[static_cast<std::size_t>(i)] = std::string(parameter_table.names(i).view());
    if (parameter_table.names(i).trimmed().empty()) out << "blank name at " << i << "; ";
  }
  const auto has = count_named;
  for (int i = 1; i <= fit_control.param_count; ++i) {
    const ParameterName& p = parameter_table.names(i);
    if (kind_letter(p) == 'D' && (name_number(p) < 1 || name_number(p) > nd)) out << "number outside at " << i << "; ";
  }
  for (int n = 1; n <= nd; ++n) {
    if (has("HI1D", n, "") + has("HR1D", n, "") != 1) out << "doublet " << n << " intensity; ";
    if (has("P01D", n, "NS") != 1 || has("P01D", n, "Q") + has("P02D", n, "N") != 1)
      out << "doublet " << n << " positions; ";
    // A tied relation: the nearest determining doublet before it, with only tied doublets between.
    auto tied_properly = [&](bool tied, const std::string& det_code, const std::string& det_modes,
                             auto follower) {
      if (!tied) return true;
      for (int m = n - 1; m >= 1; --m) {
        if (has(det_code, m, det_modes) > 0) return true;
        if (!follower(m)) return false;
      }
      return false;
    };
    auto intensity_follower = [&](int m) { return has("HR1D", m, "") > 0; };
    auto width_follower = [&](int m) { return has("S01D", m, "") == 0; };
    if (!tied_properly(has("HR1D", n, "") > 0, "HI1D", "TO", intensity_follower))
      out << "doublet " << n << " tied intensity out of place; ";
    if (!tied_properly(has("S01D", n, "") == 0, "S01D", "TO", width_follower))
      out << "doublet " << n << " tied width out of place; ";
    if (has("HI1D", n, "TO") > 0 && !intensity_follower(n + 1)) out << "doublet " << n << " determines no intensity; ";
    if (has("S01D", n, "TO") > 0 && (n == nd || !width_follower(n + 1)))
      out << "doublet " << n << " determines no width; ";
  }
  bool global_seen = false;
  for (int i = background_model.background_param_count + 1; i <= fit_control.param_count; ++i) {
    const bool global = name[static_cast<std::size_t>(i)].rfind("SCORR", 0) == 0 ||
                        name[static_cast<std::size_t>(i)].rfind("SRC", 0) == 0;
    if (global_seen && !global) out << "component parameter behind the global ones at " << i << "; ";
    global_seen = global_seen || global;
  }
  return out.str();
}

// The relation tables as the compilation derives them from the names (intensity and widths).
void relations_from_names() {
  const int nd = component_counts.doublets();
  auto find = [](const char* code, int n, const char* modes) { return find_component_parameter(code, n, modes) > 0; };
  for (int n = 1; n <= nd; ++n) {
    int& in = component_relations.IntensityRef(n, 2);
    int& wr = component_relations.WidthRef(n, 2);
    component_relations.RatioRef(n, 2) = 0;
    in = find("HI1D", n, "TO") ? -1 : 0;
    wr = find("S01D", n, "TO") ? -1 : 0;
    for (int m = n - 1; m >= 1 && find("HR1D", n, ""); --m)
      if (find("HI1D", m, "TO")) {
        in = m;
        break;
      }
    for (int m = n - 1; m >= 1 && !find("S01D", n, ""); --m)
      if (find("S01D", m, "TO")) {
        wr = m;
        break;
      }
  }
  component_relations.IntensityRef(nd + 1, 2) = 0;
  component_relations.WidthRef(nd + 1, 2) = 0;
}

class EditDoubletDialogTest : public ComponentDialogTest {
 protected:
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
  static int run(platform::DialogUser user, Chooser* chooser = nullptr) {
    push_dialog_user("DUBLBOX", std::move(user));
    DeterminingChooser choose = chooser != nullptr ? chooser->function() : DeterminingChooser{};
    return platform::run_dialog(doublet_box_template(), edit_doublet_dialog_proc(1, choose));
  }
  static void expect_bounds(const char* lower, const char* upper) {
    push_dialog_user("BOUNDBOX", [lower, upper](Dialog& b) {
      EXPECT_EQ(b.item_text(kBoundLowerField), lower);
      EXPECT_EQ(b.item_text(kBoundUpperField), upper);
      b.user_click(platform::kIdCancel);
    });
  }
};

const std::vector<std::string> kTwoDoublets = {"B1R1",    "HI1D01S", "P01D01S", "P01D01Q", "S01D01S",
                                               "HI1D02S", "P01D02S", "P01D02Q", "S01D02S"};

TEST_F(EditDoubletDialogTest, OpeningShowsTheSplittingWholeAndTheDistributionFieldsOfNone) {
  load(kTwoDoublets, 2, 1, 2);
  set_named("P01D02Q", 0.8f, 0.5f, 1.0f);
  set_named("S01D02S", 0.25f);
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_EQ(d.caption(), "Doublet 2");
              EXPECT_EQ(d.item_text(kDoubletPosition2Field), "    1.600000");
              EXPECT_EQ(d.item_text(kDoubletPosition2Fix), "fix splitting");
              expect_bounds("  1.000000", "  2.000000");
              d.user_click(kDoubletPosition2Bounds);
              EXPECT_EQ(d.item_text(kDoubletDistributionWidthField), "    0.250000");  // the line width
              EXPECT_EQ(d.item_text(kDoubletShiftCoefficientField), "     0.10000");
              EXPECT_EQ(d.item_text(kDoubletSplittingCoefficientField), "     1.00000");
              EXPECT_TRUE(d.is_checked(kDoubletSplittingCoefficientFix));
              for (int id : {kDoubletDistributionWidthField, kDoubletShiftCoefficientField,
                             kDoubletSplittingCoefficientField, kDoubletIntensityLink})
                EXPECT_FALSE(d.is_enabled(id)) << id;
              d.user_type(kDoubletPosition2Field, "1.6");
              d.user_click(platform::kIdOk);
            }),
            1);
  // The splitting is stored halved, with its bounds.
  const int q = slot_named("P01D02Q");
  EXPECT_FLOAT_EQ(parameter_table.values(q, 1), 0.8f);
  EXPECT_FLOAT_EQ(parameter_table.lower(q, 1), 0.5f);
  EXPECT_FLOAT_EQ(parameter_table.upper(q, 1), 1.0f);
  EXPECT_EQ(names(), kTwoDoublets);
}

TEST_F(EditDoubletDialogTest, AnIntensityTiedByRatioShowsAbsoluteWithScaledBoundsAndBack) {
  load({"B1R1", "HI1D01T", "P01D01S", "P01D01Q", "S01D01S", "HR1D02S", "P01D02S", "P01D02Q", "S01D02S"}, 2, 1, 2);
  set_named("HI1D01T", 2.0f);
  set_named("HR1D02S", 0.5f, 0.4f, 0.6f);
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_TRUE(d.is_checked(kDoubletByRatio));
              EXPECT_EQ(d.item_text(kDoubletIntensityFix), "fix ratio");
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    0.500000");
              d.user_click(kDoubletIntensityIndependent);
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    1.000000");
              expect_bounds("  0.800000", "  1.200000");
              d.user_click(kDoubletIntensityBounds);
              d.user_click(kDoubletByRatio);
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    0.500000");
              expect_bounds("  0.400000", "  0.600000");
              d.user_click(kDoubletIntensityBounds);
              d.user_click(platform::kIdCancel);
            }),
            0);
}

TEST_F(EditDoubletDialogTest, TheLineButtonsConvertTheShownIntensities) {
  load({"B1R1", "HI1D01N", "HI2D01N", "P01D01S", "P01D01Q", "S01D01S"}, 1, 1, 1);
  set_named("HI1D01N", 2.0f);
  set_named("HI2D01N", 1.0f);
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_TRUE(d.is_checked(kDoubletLinesAbsolute));
              d.user_click(kDoubletLinesRelative);
              EXPECT_EQ(d.item_text(kDoubletIntensity2Field), "    0.500000");
              d.user_click(kDoubletLinesSame);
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
  EXPECT_EQ(doublet_order_faults(), "");
}

TEST_F(EditDoubletDialogTest, PositionsConvertWithBoundsDerivedFromTheirSources) {
  struct Case {
    const char* what;
    float l1, u1, l2, u2;
    const char *shift_lower, *shift_upper, *split_lower, *split_upper;
  };
  const std::vector<Case> cases = {
      {"all bounds set", 0.1f, 0.3f, 1.7f, 1.9f, "  0.900000", "  1.100000", "  1.400000", "  1.800000"},
      {"a missing bound is the position", 0.1f, 0.0f, 0.0f, 1.9f, "  0.100000", "  1.900000", "  1.600000", "  1.800000"},
      {"none set", 0.0f, 0.0f, 0.0f, 0.0f, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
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
                d.user_click(kDoubletIndependentLines);
                EXPECT_EQ(d.item_text(kDoubletPositionField), "    0.200000");
                EXPECT_EQ(d.item_text(kDoubletPosition2Field), "    1.800000");
                d.user_click(kDoubletShiftSplitting);
                d.user_click(platform::kIdOk);
              }),
              1);
    EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}));
    EXPECT_FLOAT_EQ(parameter_table.values(3, 1), 1.0f);
    EXPECT_FLOAT_EQ(parameter_table.values(4, 1), 0.8f);
  }
}

TEST_F(EditDoubletDialogTest, TyingToTheOnlyCandidateAndUntyingTheLastDependentKeepTheOrder) {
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
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 2.0f);
  EXPECT_EQ(current_component_state.current_component, 2);
  EXPECT_EQ(doublet_order_faults(), "");

  // Untying the last dependent gives the determining doublet its plain letter back.
  relations_from_names();
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    2.000000");
              d.user_click(kDoubletIntensityIndependent);
              EXPECT_EQ(d.item_text(kDoubletIntensityField), "    0.600000");
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D02S", "P01D02S", "P01D02Q", "S01D02S", "HI1D01S",
                                               "P01D01S", "P01D01Q", "S01D01S"}));
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 0.6f);
  EXPECT_EQ(doublet_order_faults(), "");
}

TEST_F(EditDoubletDialogTest, AChangeBeyondTheParameterLimitIsRefusedBeforeAnythingChanges) {
  std::vector<std::string> v;
  for (int i = 1; i <= 195; ++i) v.push_back("B" + std::to_string(i));
  for (const char* n : {"HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}) v.push_back(n);
  load(v, 1, 1, 1);
  background_model.background_param_count = 195;
  set_named("S01D01S", 0.25f);
  const Snapshot before = snapshot();
  component_dialog_values.default_line_width = 0.1954f;
  ScriptedBoxes boxes;
  boxes.expect("Error", "Cannot be set! Too many parameters!");
  EXPECT_EQ(run([](Dialog& d) {
              d.user_click(kDoubletDistribution);   // three new parameters on 199
              d.user_click(platform::kIdOk);
              EXPECT_TRUE(d.is_open());
              d.user_click(platform::kIdCancel);
            }),
            0);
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
              d.user_type(kDoubletWidthField, "x");
              d.user_type(kDoubletPositionField, "5");
              d.user_click(platform::kIdOk);
              EXPECT_EQ(d.focus(), kDoubletPositionField);
              d.user_click(platform::kIdCancel);
            }),
            0);
  EXPECT_TRUE(snapshot() == before);
}

}  // namespace
}  // namespace pelmar
