// The Edit sextet dialog driven headlessly: its opening (caption, values, the splitting in tesla
// with its bounds held in mm/s, a refused opening), OK checking every field (the last failure
// wins, guarded fields are skipped after a failure) and writing the values back, Cancel, the
// series links kept with their names, the "=" buttons locking or freeing a field, the line-ratio
// relation left and regained, the choice of the restructuring, and the restructurings themselves
// checked by an invariant over the parameter list.
#include "components/edit_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/state_records.h"
#include "components/determining_table.h"
#include "components/parameter_names.h"
#include "components/series_link_dialog.h"
#include "components/sextet_restructuring.h"
#include "component_fixture.h"
#include "sextet_model_checks.h"
#include "platform/dialog.h"
#include "resources/component_dialogs.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using namespace testing_support;
using namespace resources;
using platform::Dialog;
using platform::push_dialog_user;

class EditSextetDialogTest : public ComponentDialogTest {
 protected:
  void SetUp() override {
    ComponentDialogTest::SetUp();
    state_flags.velocity_calibrated = true;
    state_flags.isotope_fe57 = true;
  }
  // Sextets with the given names on `spectra` spectra, values 1, free, no bounds, no links;
  // current sextet j.
  static void load(const std::vector<std::string>& slot_names, int sextets, int spectra, int j,
                   bool transmission = false) {
    load_series(slot_names, 0, 0, transmission, false);
    component_counts.component_counts(1) = sextets;
    total_components = sextets;
    fit_control.spectrum_count = spectra;
    plain_values();
    current_component_state.current_component = j;
    sextet_relations_from_names();
  }
  static int run(platform::DialogUser user, Chooser* chooser = nullptr, int k = 1) {
    push_dialog_user("SEXTBOX", std::move(user));
    DeterminingChooser choose = chooser != nullptr ? chooser->function() : DeterminingChooser{};
    return platform::run_dialog(sextet_box_template(), edit_sextet_dialog_proc(k, choose));
  }
  // A link chosen with an "=" button of the second of the two magnetite sextets (with a quadrupole
  // shift) edited in spectrum 2 of three.
  struct LinkChoice {
    const char* what;
    int link_button;
    std::string name;               // the field's parameter
    std::vector<int> stored_links;  // of the field's parameter in spectra 1..3
    int press;                      // the value field pressed in the link dialog
  };
  // The model of the choice, sextet 2 current: its parameter holds 0.1, 0.2 and 0.3 in spectra
  // 1..3 with the stored links; the splitting is shown in tesla when it is the splitting's button.
  // The slot of the parameter.
  static int load_linked(const LinkChoice& c) {
    load(magnetite_with_quadrupole(), 2, 3, 2);
    const int slot = slot_named(c.name);
    for (int k = 1; k <= 3; ++k) {
      set_named(c.name, 0.1f * static_cast<float>(k), 0.0f, 0.0f, k);
      parameter_table.series_link(slot, k) = c.stored_links[static_cast<std::size_t>(k - 1)];
    }
    component_flags.splitting_in_tesla = c.link_button == kSextetSplittingLink;
    return slot;
  }
  static std::vector<std::string> magnetite_with_quadrupole();
  // Clicks the choice's "=" button; the series-link dialog gets the press and OK.
  static void choose_link(Dialog& d, const LinkChoice& c) {
    push_dialog_user("SeriesLinks", [&c](Dialog& l) {
      l.user_press(kLinkValueBase + c.press);
      l.user_click(platform::kIdOk);
    });
    ASSERT_TRUE(d.is_enabled(c.link_button));
    d.user_click(c.link_button);
  }
  // BOUNDBOX shows the pair; it answers with `lower`, `upper` (OK) or Cancel when null.
  static void bounds_box(const char* shown_lower, const char* shown_upper, const char* lower = nullptr,
                         const char* upper = nullptr) {
    push_dialog_user("BOUNDBOX", [=](Dialog& b) {
      EXPECT_EQ(b.item_text(kBoundLowerField), shown_lower);
      EXPECT_EQ(b.item_text(kBoundUpperField), shown_upper);
      if (lower == nullptr) {
        b.user_click(platform::kIdCancel);
        return;
      }
      b.user_type(kBoundLowerField, lower);
      b.user_type(kBoundUpperField, upper);
      b.user_click(platform::kIdOk);
    });
  }
};

const std::vector<std::string> kAlphaIron = {"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I",
                                             "S01S01I"};
const std::vector<std::string> kMagnetite = {"B1R1",    "HI1S01I", "HI1S02I", "HP2S01S", "HP2S02S",
                                             "HP3S01S", "HP3S02S", "P01S01F", "P01S01I", "P01S02F",
                                             "P01S02I", "S01S01I", "S01S02I"};

std::vector<std::string> EditSextetDialogTest::magnetite_with_quadrupole() {
  std::vector<std::string> v = kMagnetite;
  v.push_back("P01S02Q");
  return v;
}

TEST_F(EditSextetDialogTest, TheSplittingInTeslaIsShownConvertedWithItsBoundsHeldInMillimetres) {
  load(kAlphaIron, 1, 1, 1);
  set_named("P01S01F", 1.0f, 4.0f, 6.0f);
  set_named("S01S01I", 0.1954f);
  component_flags.splitting_in_tesla = true;
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_EQ(d.caption(), "Sextet 1");
              EXPECT_TRUE(d.is_checked(kSextetSplittingTesla));
              EXPECT_EQ(d.item_text(kSextetSplittingField), "    8.427827");
              // A sextet without a distribution: the defaults, the coefficient for the splitting fixed.
              EXPECT_EQ(d.item_text(kSextetDistributionWidthField), "    2.000000");
              EXPECT_EQ(d.item_text(kSextetShiftCoefficientField), "     0.10000");
              EXPECT_EQ(d.item_text(kSextetSplittingCoefficientField), "     1.00000");
              EXPECT_TRUE(d.is_checked(kSextetSplittingCoefficientFix));
              EXPECT_FALSE(d.is_enabled(kSextetSplittingLink));   // one spectrum: no "=" at all
              // The bounds box shows the pair in tesla (4 and 6 mm/s); cancelled, it changes nothing.
              bounds_box("    33.711", "    50.567");
              d.user_click(kSextetSplittingBounds);
              d.user_click(kSextetSplittingTesla);
              EXPECT_EQ(d.item_text(kSextetSplittingField), "    1.000000");
              d.user_click(kSextetSplittingTesla);
              d.user_type(kSextetSplittingField, "45");
              d.user_click(platform::kIdOk);
            }),
            1);
  const int f = slot_named("P01S01F");
  EXPECT_NEAR(parameter_table.values(f, 1), 45.0 / 8.427827, 1e-5);
  EXPECT_FLOAT_EQ(parameter_table.lower(f, 1), 4.0f);   // converted once: still the pair in mm/s
  EXPECT_FLOAT_EQ(parameter_table.upper(f, 1), 6.0f);
  EXPECT_TRUE(component_flags.splitting_in_tesla);
  EXPECT_EQ(names(), kAlphaIron);

  // New bounds typed in tesla are held and stored in mm/s.
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_EQ(d.item_text(kSextetSplittingField), "   45.000000");
              bounds_box("    33.711", "    50.567", "40", "50");
              d.user_click(kSextetSplittingBounds);
              bounds_box("    40.000", "    50.000");
              d.user_click(kSextetSplittingBounds);
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_NEAR(parameter_table.lower(f, 1), 40.0 / 8.427827, 1e-5);
  EXPECT_NEAR(parameter_table.upper(f, 1), 50.0 / 8.427827, 1e-5);
}

TEST_F(EditSextetDialogTest, OkWritesValuesFixFlagsAndTheHalvedQuadrupoleShiftBack) {
  load({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "P01S01Q", "S01S01I", "S02S01I"}, 1, 1, 1);
  set_named("P01S01Q", 0.1f, -0.2f, 0.3f);
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_TRUE(d.is_checked(kSextetQuadrupole));
              EXPECT_TRUE(d.is_checked(kSextetWidthsSplit));
              EXPECT_EQ(d.item_text(kSextetQuadrupoleField), "    0.200000");
              bounds_box(" -0.400000", "  0.600000");
              d.user_click(kSextetQuadrupoleBounds);
              d.user_type(kSextetQuadrupoleField, "0,4");   // a decimal comma
              d.user_type(kSextetIntensityField, "0.25");
              d.user_click(kSextetIntensityFix);
              d.user_type(kSextetRatio2Field, "0.7");
              d.user_type(kSextetWidth2Field, "0.3");
              d.user_click(platform::kIdOk);
            }),
            1);
  const int q = slot_named("P01S01Q");
  EXPECT_FLOAT_EQ(parameter_table.values(q, 1), 0.2f);
  EXPECT_FLOAT_EQ(parameter_table.lower(q, 1), -0.2f);
  EXPECT_FLOAT_EQ(parameter_table.upper(q, 1), 0.3f);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("HI1S01I"), 1), 0.25f);
  EXPECT_FLOAT_EQ(parameter_table.errors(slot_named("HI1S01I"), 1), 0.0f);   // fixed
  EXPECT_FLOAT_EQ(parameter_table.errors(slot_named("HP2S01S"), 1), 1.0f);   // free
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("HP2S01S"), 1), 0.7f);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("S02S01I"), 1), 0.3f);
}

TEST_F(EditSextetDialogTest, OkReportsTheLastFailureAndSkipsGuardedFieldsAfterOne) {
  struct Case {
    const char* what;
    const char* ratio2;
    const char* shift;
    const char* dist_width;
    const char* message;
    int focus;
  };
  const std::vector<Case> cases = {
      {"a ratio of 0 alone", "0", "0.1", "1", "Numerical value out of admissible range!",
       kSextetRatio2Field},
      {"a later unguarded failure replaces it", "x", "11", "1", "Numerical value out of admissible range!",
       kSextetShiftField},
      {"a later guarded field is not read", "x", "0.1", "-1", "Bad numerical value!", kSextetRatio2Field},
      {"a distribution width below 0 alone", "0.5", "0.1", "-1", "Numerical value out of admissible range!",
       kSextetDistributionWidthField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(kAlphaIron, 1, 1, 1);
    const Snapshot before = snapshot();
    ScriptedBoxes boxes;
    boxes.expect("Error", c.message);
    EXPECT_EQ(run([&c](Dialog& d) {
                d.user_click(kSextetDistribution);
                d.user_type(kSextetRatio2Field, c.ratio2);
                d.user_type(kSextetShiftField, c.shift);
                d.user_type(kSextetDistributionWidthField, c.dist_width);
                d.user_click(platform::kIdOk);
                EXPECT_TRUE(d.is_open());
                EXPECT_EQ(d.focus(), c.focus);
                d.user_click(platform::kIdCancel);
              }),
              0);
    EXPECT_TRUE(snapshot() == before);
  }
}

TEST_F(EditSextetDialogTest, AnOpeningWithoutItsSplittingIsRefused) {
  load({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "S01S01I"}, 1, 1, 1);
  ScriptedBoxes boxes;
  boxes.expect("Error", "cannot be edited");
  EXPECT_EQ(platform::run_dialog(sextet_box_template(), edit_sextet_dialog_proc(1, {})), 0);
}

TEST_F(EditSextetDialogTest, TheRelationAndQuadrupoleButtonsConvertWhatTheFieldsShow) {
  load({"B1R1", "HI1S01J", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01I", "HR1S02I", "HP2S02S", "HP3S02S",
        "P01S02F", "P01S02I", "P01S02Q", "S01S02I", "HI1S03I", "HP2S03S", "HP3S03S", "P01S03F", "P01S03I", "S01S03I"},
       3, 1, 2);
  set_named("HI1S01J", 0.2f);
  set_named("HR1S02I", 0.5f, 0.4f, 0.6f);
  set_named("P01S02Q", 0.15f);
  parameter_table.errors(slot_named("P01S02Q"), 1) = 0.0f;
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_TRUE(d.is_checked(kSextetByRatio));
              EXPECT_EQ(d.item_text(kSextetIntensityFix), "fix ratio");
              EXPECT_EQ(d.item_text(kSextetIntensityField), "    0.500000");
              d.user_click(kSextetIntensityIndependent);
              EXPECT_EQ(d.item_text(kSextetIntensityField), "    0.100000");
              EXPECT_EQ(d.item_text(kSextetIntensityFix), "fix intensity");
              bounds_box("  0.080000", "  0.120000");
              d.user_click(kSextetIntensityBounds);
              d.user_type(kSextetIntensityField, "7");
              d.user_click(kSextetByRatio);
              EXPECT_EQ(d.item_text(kSextetIntensityField), "    0.500000");
              EXPECT_EQ(d.item_text(kSextetIntensityFix), "fix ratio");
              // The quadrupole shift off and on again: 0 and fixed, then twice the stored value.
              EXPECT_EQ(d.item_text(kSextetQuadrupoleField), "    0.300000");
              d.user_click(kSextetQuadrupole);
              EXPECT_EQ(d.item_text(kSextetQuadrupoleField), "    0.000000");
              EXPECT_TRUE(d.is_checked(kSextetQuadrupoleFix));
              EXPECT_FALSE(d.is_enabled(kSextetQuadrupoleFix));
              d.user_click(kSextetQuadrupole);
              EXPECT_EQ(d.item_text(kSextetQuadrupoleField), "    0.300000");
              EXPECT_TRUE(d.is_checked(kSextetQuadrupoleFix));
              EXPECT_FALSE(d.is_enabled(kSextetQuadrupoleBounds));
              // A sextet whose intensity is a ratio has no distribution switch.
              EXPECT_FALSE(d.is_enabled(kSextetDistribution));
              d.user_click(platform::kIdCancel);
            }),
            0);
}

// The fix, width and relation rules of the edit dialog, one row each: the second of two sextets
// edited (its widths its own, or tied to the first's), a value typed first where given, the
// clicks, and the states and texts the dialog then shows. Stored values are 1.
TEST_F(EditSextetDialogTest, TheFixWidthAndRelationRulesFollowTheOpeningState) {
  enum Widths { kOwn,
                kTied,
                kTwo };  // its own, the first's, or two of its own (0.3 and 0.2)
  struct Case {
    const char* what;
    Widths widths;
    std::vector<std::pair<int, const char*>> typed;
    std::vector<int> clicks;
    std::vector<int> checked, enabled, disabled;
    std::vector<std::pair<int, const char*>> texts;
  };
  const Case cases[] = {
      {"a fix box disables its bounds even for an empty field", kOwn, {{kSextetIntensityField, ""}}, {kSextetIntensityFix, kSextetIntensityFix}, {}, {}, {kSextetIntensityBounds}, {}},
      {"a fix box unchecked again with a value", kOwn, {}, {kSextetIntensityFix, kSextetIntensityFix}, {}, {kSextetIntensityBounds}, {}, {}},
      {"the widths fixed", kOwn, {}, {kSextetWidthFix}, {kSextetWidthFix}, {}, {kSextetWidthBounds, kSextetWidth2Bounds}, {}},
      {"one width: 644 follows what is typed into 643", kOwn, {{kSextetWidthField, "0.31"}}, {}, {kSextetWidthsCommon}, {kSextetWidthBounds}, {kSextetWidth2Field}, {{kSextetWidth2Field, "0.31"}}},
      {"two widths leave the opening split", kOwn, {{kSextetWidthField, "7"}}, {kSextetWidthsSplit}, {kSextetWidthsSplit}, {kSextetWidth2Field, kSextetWidth2Bounds}, {kSextetWidthSame, kSextetWidthOwn}, {{kSextetWidthField, "    1.000000"}, {kSextetWidth2Field, "    1.000000"}}},
      {"back to one width", kOwn, {}, {kSextetWidthsSplit, kSextetWidthsCommon}, {kSextetWidthsCommon}, {kSextetWidthSame, kSextetWidthOwn}, {kSextetWidth2Field}, {}},
      {"independent again resets a typed intensity", kOwn, {{kSextetIntensityField, "7"}}, {kSextetIntensityIndependent}, {kSextetIntensityIndependent}, {}, {}, {{kSextetIntensityField, "    1.000000"}, {kSextetIntensityFix, "fix intensity"}}},
      {"own widths lock the other choices", kTied, {}, {kSextetWidthOwn}, {kSextetWidthOwn}, {kSextetWidthField, kSextetWidthFix, kSextetWidthsCommon, kSextetWidthsSplit}, {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn}, {}},
      {"back to the determining sextet's widths", kTied, {}, {kSextetWidthOwn, kSextetWidthSame}, {kSextetWidthSame, kSextetWidthsCommon}, {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn}, {kSextetWidthField, kSextetWidth2Field, kSextetWidthFix, kSextetWidthsCommon, kSextetWidthsSplit}, {}},
      {"ratios of the determining sextet", kOwn, {}, {kSextetRatioSame}, {kSextetRatioSame}, {}, {kSextetRatio2Field, kSextetRatio3Field, kSextetRatio2Fix, kSextetRatio3Fix, kSextetRatio2Bounds, kSextetRatio3Bounds}, {}},
      {"own ratios again", kOwn, {}, {kSextetRatioSame, kSextetRatioOwn}, {kSextetRatioOwn}, {kSextetRatio2Field, kSextetRatio3Field, kSextetRatio2Fix, kSextetRatio3Fix, kSextetRatio2Bounds, kSextetRatio3Bounds}, {}, {}},
      {"a distribution switched on keeps the relations as they are", kOwn, {}, {kSextetDistribution}, {kSextetDistribution}, {}, {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn, kSextetWidthSame, kSextetWidthOwn}, {}},
      {"and off again", kOwn, {}, {kSextetDistribution, kSextetDistribution}, {}, {kSextetByRatio, kSextetIntensityIndependent}, {}, {}},
      {"one width from two", kTwo, {}, {kSextetWidthsCommon}, {kSextetWidthsCommon}, {}, {kSextetWidth2Field, kSextetWidth2Bounds, kSextetWidthSame, kSextetWidthOwn}, {{kSextetWidthField, "    0.250000"}, {kSextetWidth2Field, "    0.250000"}}},
      // Back at the opening split the width relation is as usable as at opening: not at all, since
      // the other sextet has one width.
      {"two widths again", kTwo, {}, {kSextetWidthsCommon, kSextetWidthsSplit}, {kSextetWidthsSplit}, {kSextetWidth2Field, kSextetWidth2Bounds}, {kSextetWidthSame, kSextetWidthOwn}, {{kSextetWidthField, "    0.300000"}, {kSextetWidth2Field, "    0.200000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> names = kMagnetite;
    if (c.widths == kTied) {  // the second sextet's widths are the first's
      names.pop_back();
      names.back() = "S01S01J";
    }
    if (c.widths == kTwo) names.push_back("S02S02I");
    load(names, 2, 1, 2);
    if (c.widths == kTwo) {
      set_named("S01S02I", 0.3f);
      set_named("S02S02I", 0.2f);
    }
    EXPECT_EQ(run([&c](Dialog& d) {
                EXPECT_EQ(d.is_checked(kSextetWidthSame), c.widths == kTied);
                for (const auto& [id, text] : c.typed) d.user_type(id, text);
                for (int id : c.clicks) d.user_click(id);
                for (int id : c.checked) EXPECT_TRUE(d.is_checked(id)) << id;
                for (int id : c.enabled) EXPECT_TRUE(d.is_enabled(id)) << id;
                for (int id : c.disabled) EXPECT_FALSE(d.is_enabled(id)) << id;
                for (const auto& [id, text] : c.texts) EXPECT_EQ(d.item_text(id), text) << id;
                d.user_click(platform::kIdCancel);
              }),
              0);
  }
}

// The line-ratio relation of a sextet whose ratios were the determining sextet's at opening, one
// row each: the clicks, and the states and texts the dialog then shows.  Alone in its tie (the
// next sextet has its own ratios) own ratios only lock the other relations; with the next sextet
// tied in every relation too, leaving the ratios leaves the intensity (the ratio 0.5 to the
// determining intensity 2 shown as 1, its bounds 0.4..0.6 as 0.8..1.2) and the widths with them,
// and the determining ratios again bring the opening state back.
TEST_F(EditSextetDialogTest, TheLineRatiosTiedAtOpeningLeaveAndRegainTheirTies) {
  const std::vector<std::string> ratios_tied = {"B1R1", "HI1S01I", "HP2S01T", "HP3S01T", "P01S01F",
                                                "P01S01I", "S01S01I", "HI1S02I", "P01S02F", "P01S02I",
                                                "S01S02I"};
  const std::vector<std::string> all_tied = {
      "B1R1", "HI1S01J", "HP2S01T", "HP3S01T", "P01S01F", "P01S01I", "S01S01J", "HR1S02I", "P01S02F", "P01S02I",
      "HR1S03I", "P01S03F", "P01S03I", "HI1S04I", "HP2S04S", "HP3S04S", "P01S04F", "P01S04I", "S01S04I"};
  const std::vector<int> ratio_controls = {kSextetRatio2Field, kSextetRatio3Field, kSextetRatio2Fix,
                                           kSextetRatio3Fix, kSextetRatio2Bounds, kSextetRatio3Bounds};
  struct Case {
    const char* what;
    bool next_tied;
    std::vector<int> clicks;
    std::vector<int> checked, enabled, disabled;
    std::vector<std::pair<int, const char*>> texts;
    const char *intensity_lower, *intensity_upper;  // the held pair "<>" shows
  };
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"own ratios lock the other relations", false, {kSextetRatioOwn}, {kSextetRatioOwn}, ratio_controls, {kSextetByRatio, kSextetIntensityIndependent, kSextetWidthSame, kSextetWidthOwn}, {}, nullptr, nullptr},
      {"the determining ratios again free them", false, {kSextetRatioOwn, kSextetRatioSame}, {kSextetRatioSame}, {kSextetByRatio, kSextetIntensityIndependent, kSextetWidthSame, kSextetWidthOwn}, ratio_controls, {}, nullptr, nullptr},
      {"own ratios take the intensity and the widths along", true, {kSextetRatioOwn}, {kSextetRatioOwn, kSextetIntensityIndependent, kSextetWidthOwn}, join(ratio_controls, {kSextetWidthField, kSextetWidthFix, kSextetWidthsCommon, kSextetWidthsSplit}), {}, {{kSextetIntensityField, "    1.000000"}, {kSextetIntensityFix, "fix intensity"}}, "  0.800000", "  1.200000"},
      {"the determining ratios again restore the ratio and the tied widths", true, {kSextetRatioOwn, kSextetRatioSame}, {kSextetRatioSame, kSextetByRatio, kSextetWidthSame}, {}, join(ratio_controls, {kSextetWidthField, kSextetWidthFix, kSextetWidthsCommon, kSextetWidthsSplit}), {{kSextetIntensityField, "    0.500000"}, {kSextetIntensityFix, "fix ratio"}}, "  0.400000", "  0.600000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.next_tied) {
      load(all_tied, 4, 1, 2);
      set_named("HI1S01J", 2.0f);
      set_named("HR1S02I", 0.5f, 0.4f, 0.6f);
    } else {
      load(ratios_tied, 2, 1, 2);
    }
    EXPECT_EQ(run([&c](Dialog& d) {
                EXPECT_TRUE(d.is_checked(kSextetRatioSame));
                click_and_expect(d, c);
                if (c.intensity_lower != nullptr) {
                  bounds_box(c.intensity_lower, c.intensity_upper);
                  d.user_click(kSextetIntensityBounds);
                }
                d.user_click(platform::kIdCancel);
              }),
              0);
  }
}

TEST_F(EditSextetDialogTest, AChangeBeyondTheParameterLimitIsRefusedBeforeAnythingChanges) {
  std::vector<std::string> v;
  for (int i = 1; i <= 192; ++i) v.push_back("B" + std::to_string(i));
  for (const char* n : {"HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01I"}) v.push_back(n);
  load(v, 1, 1, 1);
  background_model.background_param_count = 192;
  const Snapshot before = snapshot();
  ScriptedBoxes boxes;
  boxes.expect("Error", "Cannot be set! Too many parameters!");
  EXPECT_EQ(run([&before](Dialog& d) {
              d.user_click(kSextetDistribution);   // three new parameters on 198
              d.user_click(platform::kIdOk);
              EXPECT_TRUE(d.is_open());
              EXPECT_TRUE(snapshot() == before);
              d.user_click(kSextetDistribution);
              d.user_click(kSextetQuadrupole);     // one more is allowed
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(fit_control.param_count, 199);
  EXPECT_EQ(names().back(), "P01S01Q");
}

TEST_F(EditSextetDialogTest, TheUnitsFollowTheIsotopeAndTheCalibration) {
  // On a velocity scale the splitting opens in mm/s and the switch turns it to tesla; on the
  // channel scale there is no tesla.
  struct Case {
    const char* what;
    bool calibrated, fe57;
    const char *opening, *switched;   // switched "" when the switch is disabled
  };
  const std::vector<Case> cases = {
      {"57Fe in mm/s", true, true, "    1.000000", "    8.427827"},
      {"119Sn in mm/s", true, false, "    1.000000", "    1.207400"},
      {"channels", false, true, "      1.0000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> v = kAlphaIron;
    if (!c.fe57) v[4] = "P01S01C";
    load(v, 1, 1, 1);
    state_flags.velocity_calibrated = c.calibrated;
    shell.display_format = c.calibrated ? "(f12.6,a)" : "(f12.4,a)";
    ASSERT_EQ(run([&c](Dialog& d) {
                EXPECT_EQ(d.item_text(kSextetSplittingField), c.opening);
                EXPECT_EQ(d.is_enabled(kSextetSplittingTesla), *c.switched != '\0');
                d.user_click(kSextetDistribution);
                EXPECT_EQ(d.is_enabled(kSextetDistributionTesla), *c.switched != '\0');
                if (*c.switched == '\0') return;
                d.user_click(kSextetSplittingTesla);
                EXPECT_EQ(d.item_text(kSextetSplittingField), c.switched);
              }),
              0);
  }
}

// The fix box of every field of a sextet with a quadrupole shift and a distribution, one row
// each: clicked once, it disables its "<>" button when it becomes checked and enables it when it
// is cleared, and OK writes its parameter fixed (error entry 0) or free (1), every other
// parameter as it was.  Stored values are 1 and free, the coefficient for the splitting fixed.
TEST_F(EditSextetDialogTest, EachFixBoxFixesOrFreesItsOwnParameterAtOk) {
  const std::vector<std::string> all = {"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I",
                                        "P01S01Q", "S01S01I", "DS1S01I", "DK1S01I", "DK1S01F"};
  struct Case {
    int fix;
    std::vector<int> bounds;  // the "<>" buttons it governs
    std::string name;         // its parameter
  };
  const Case cases[] = {
      {kSextetIntensityFix, {kSextetIntensityBounds}, "HI1S01I"},
      {kSextetRatio2Fix, {kSextetRatio2Bounds}, "HP2S01S"},
      {kSextetRatio3Fix, {kSextetRatio3Bounds}, "HP3S01S"},
      {kSextetWidthFix, {kSextetWidthBounds}, "S01S01I"},
      {kSextetQuadrupoleFix, {kSextetQuadrupoleBounds}, "P01S01Q"},
      {kSextetSplittingFix, {kSextetSplittingBounds}, "P01S01F"},
      {kSextetShiftFix, {kSextetShiftBounds}, "P01S01I"},
      {kSextetDistributionWidthFix, {kSextetDistributionWidthBounds}, "DS1S01I"},
      {kSextetShiftCoefficientFix, {kSextetShiftCoefficientBounds}, "DK1S01I"},
      {kSextetSplittingCoefficientFix, {kSextetSplittingCoefficientBounds}, "DK1S01F"},
  };
  component_flags.splitting_in_tesla = false;
  component_flags.dist_width_in_tesla = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(all, 1, 1, 1);
    parameter_table.errors(slot_named("DK1S01F"), 1) = 0.0f;
    const bool was_fixed = c.name == "DK1S01F";
    ASSERT_EQ(run([&c, was_fixed](Dialog& d) {
                EXPECT_TRUE(d.is_checked(kSextetDistribution));
                EXPECT_EQ(d.is_checked(c.fix), was_fixed);
                for (int id : c.bounds) EXPECT_EQ(d.is_enabled(id), !was_fixed) << id;
                d.user_click(c.fix);
                EXPECT_EQ(d.is_checked(c.fix), !was_fixed);
                for (int id : c.bounds) EXPECT_EQ(d.is_enabled(id), was_fixed) << id;
                d.user_click(platform::kIdOk);
              }),
              1);
    EXPECT_EQ(names(), all);
    for (const std::string& name : all) {
      if (name == "B1R1") continue;
      const bool fixed = name == "DK1S01F" ? name != c.name : name == c.name;
      EXPECT_EQ(parameter_table.errors(slot_named(name), 1), fixed ? 0.0f : 1.0f) << name;
      EXPECT_FLOAT_EQ(parameter_table.values(slot_named(name), 1), 1.0f) << name;
    }
  }
}

// --- Series links ----------------------------------------------------------------------------

class EditSextetSeriesTest : public EditSextetDialogTest {
 protected:
  void SetUp() override {
    EditSextetDialogTest::SetUp();
    load(kAlphaIron, 1, 3, 1);
    for (int k = 1; k <= 3; ++k) set_named("P01S01I", 0.1f * static_cast<float>(k), 0.0f, 0.0f, k);
  }
  // The next series-link dialog: "Mean value for all spectra", then `button`.
  static void mean_in_link_dialog(int button) {
    push_dialog_user("SeriesLinks", [button](Dialog& l) {
      l.user_click(kLinkMeanButton);
      l.user_click(button);
    });
  }
  static std::vector<int> links(const std::string& name) {
    std::vector<int> v;
    for (int k = 1; k <= 3; ++k) v.push_back(parameter_table.series_link(slot_named(name), k));
    return v;
  }
};

TEST_F(EditSextetSeriesTest, LinksMadeAndCancelledInTheLinkDialogOrTheEditDialogChangeNothing) {
  const Snapshot before = snapshot();
  // "=" then the mean, then Cancel in the edit dialog: the working links go back.
  ASSERT_EQ(run([](Dialog& d) {
              mean_in_link_dialog(platform::kIdOk);
              d.user_click(kSextetShiftLink);
              EXPECT_EQ(d.item_text(kSextetShiftField), "    0.200000");   // the mean
              d.user_click(platform::kIdCancel);
            }),
            0);
  EXPECT_TRUE(snapshot() == before);
  // "=" and Cancel in the link dialog, then OK: no link is made.
  ASSERT_EQ(run([](Dialog& d) {
              mean_in_link_dialog(platform::kIdCancel);
              d.user_click(kSextetShiftLink);
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(links("P01S01I"), (std::vector<int>{0, 0, 0}));
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("P01S01I"), 3), 0.3f);
}

TEST_F(EditSextetSeriesTest, LinksStayWithTheirNamesWhenTheQuadrupoleShiftIsInserted) {
  ASSERT_EQ(run([](Dialog& d) {
              mean_in_link_dialog(platform::kIdOk);
              d.user_click(kSextetShiftLink);
              EXPECT_EQ(d.find(kSextetShiftField)->background, 0x0000FFu);   // holds the common value
              d.user_click(kSextetQuadrupole);
              d.user_type(kSextetQuadrupoleField, "0.4");
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I",
                                               "S01S01I", "P01S01Q"}));
  EXPECT_EQ(links("P01S01I"), (std::vector<int>{-1, 1, 1}));
  EXPECT_EQ(links("P01S01Q"), (std::vector<int>{0, 0, 0}));
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(parameter_table.values(slot_named("P01S01I"), k), 0.2f) << k;
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("P01S01Q"), 1), 0.2f);
}

TEST_F(EditSextetSeriesTest, AFollowingParameterIsShownDisabledInYellowAndItsHolderInRed) {
  const int shift = slot_named("P01S01I");
  for (int k = 1; k <= 3; ++k) parameter_table.series_link(shift, k) = k == 2 ? -1 : 2;
  for (int k : {1, 2}) {
    SCOPED_TRACE(k);
    ASSERT_EQ(run(
                  [k](Dialog& d) {
                    const bool follows = k == 1;
                    EXPECT_EQ(d.is_enabled(kSextetShiftField), !follows);
                    EXPECT_EQ(d.is_enabled(kSextetShiftFix), !follows);
                    EXPECT_EQ(d.is_enabled(kSextetShiftBounds), !follows);
                    EXPECT_TRUE(d.is_enabled(kSextetShiftLink));
                    EXPECT_TRUE(d.find(kSextetShiftField)->coloured);
                    EXPECT_EQ(d.find(kSextetShiftField)->background, follows ? 0x7FFFFFu : 0x0000FFu);
                    EXPECT_FALSE(d.find(kSextetSplittingField)->coloured);
                    d.user_click(platform::kIdCancel);
                  },
                  nullptr, k),
              0);
  }
}

TEST_F(EditSextetSeriesTest, ANegativeMeanIsTheCommonValueOfEverySpectrum) {
  for (int k = 1; k <= 3; ++k) set_named("P01S01I", -0.1f * static_cast<float>(k), 0.0f, 0.0f, k);
  ASSERT_EQ(run([](Dialog& d) {
              mean_in_link_dialog(platform::kIdOk);
              d.user_click(kSextetShiftLink);
              EXPECT_EQ(d.item_text(kSextetShiftField), "   -0.200000");
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(links("P01S01I"), (std::vector<int>{-1, 1, 1}));
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(parameter_table.values(slot_named("P01S01I"), k), -0.2f) << k;
}

// "=" on a field of the second magnetite sextet, edited in spectrum 2 of three: a spectrum that
// had its own value and is made to follow spectrum 1 locks the field, its fix box, its "<>" and
// its relation radios, and shows spectrum 1's value in the field's unit (the quadrupole shift
// doubled, the splitting in tesla while its switch is on); one that followed and is set free gets
// its field back with its own value.
TEST_F(EditSextetDialogTest, TheLinkButtonsLockOrFreeTheFieldByTheLinkChosen) {
  struct Case {
    LinkChoice choice;
    bool follows;                   // the edited spectrum follows after OK
    std::vector<int> controls;      // disabled when it follows, enabled when it has its own value
    const char* shown;
  };
  const Case cases[] = {
      {{"an intensity made to follow", kSextetIntensityLink, "HI1S02I", {-1, 0, 0}, 2}, true, {kSextetIntensityField, kSextetIntensityFix, kSextetIntensityBounds, kSextetByRatio, kSextetIntensityIndependent}, "    0.100000"},
      {{"a quadrupole shift made to follow, shown doubled", kSextetQuadrupoleLink, "P01S02Q", {-1, 0, 0}, 2}, true, {kSextetQuadrupoleField, kSextetQuadrupoleFix, kSextetQuadrupoleBounds}, "    0.200000"},
      {{"a splitting made to follow, shown in tesla", kSextetSplittingLink, "P01S02F", {-1, 0, 0}, 2}, true, {kSextetSplittingField, kSextetSplittingFix, kSextetSplittingBounds}, "    0.842783"},
      {{"an intensity set free", kSextetIntensityLink, "HI1S02I", {-1, 1, 0}, 1}, false, {kSextetIntensityField, kSextetIntensityFix, kSextetIntensityBounds}, "    0.200000"},
      {{"a quadrupole shift set free, shown doubled", kSextetQuadrupoleLink, "P01S02Q", {-1, 1, 0}, 1}, false, {kSextetQuadrupoleField, kSextetQuadrupoleFix, kSextetQuadrupoleBounds}, "    0.400000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice.what);
    load_linked(c.choice);
    EXPECT_EQ(run(
                  [&c](Dialog& d) {
                    for (int id : c.controls) EXPECT_EQ(d.is_enabled(id), c.follows) << id;
                    choose_link(d, c.choice);
                    for (int id : c.controls) EXPECT_EQ(d.is_enabled(id), !c.follows) << id;
                    const int field = c.controls.front();
                    EXPECT_EQ(d.item_text(field), c.shown);
                    d.user_click(platform::kIdCancel);
                  },
                  nullptr, 2),
              0);
  }
  component_flags.splitting_in_tesla = false;
}

// "=" on a field of the second magnetite sextet, edited in spectrum 2 of three, and then OK: the
// link chosen is the parameter's link in every spectrum; a spectrum made to follow spectrum 1
// takes its value and error entry (spectrum 1's value fixed), one set free keeps the value its
// field showed; the other spectrum and every other parameter of spectra 1 and 3 are untouched.
TEST_F(EditSextetDialogTest, TheLinkChosenWithALinkButtonIsWrittenAtOk) {
  struct Case {
    LinkChoice choice;
    std::vector<int> links;     // after OK
    std::vector<float> values;  // after OK, spectra 1..3 (stored 0.1, 0.2, 0.3)
    std::vector<float> errors;  // after OK (stored 0, 1, 1)
  };
  const std::vector<std::string> with_quadrupole = magnetite_with_quadrupole();
  const Case cases[] = {
      {{"an intensity made to follow", kSextetIntensityLink, "HI1S02I", {-1, 0, 0}, 2}, {-1, 1, 0}, {0.1f, 0.1f, 0.3f}, {0, 0, 1}},
      {{"a quadrupole shift made to follow", kSextetQuadrupoleLink, "P01S02Q", {-1, 0, 0}, 2}, {-1, 1, 0}, {0.1f, 0.1f, 0.3f}, {0, 0, 1}},
      {{"a splitting in tesla made to follow", kSextetSplittingLink, "P01S02F", {-1, 0, 0}, 2}, {-1, 1, 0}, {0.1f, 0.1f, 0.3f}, {0, 0, 1}},
      {{"an intensity set free", kSextetIntensityLink, "HI1S02I", {-1, 1, 0}, 1}, {0, 0, 0}, {0.1f, 0.2f, 0.3f}, {0, 1, 1}},
      {{"a quadrupole shift set free", kSextetQuadrupoleLink, "P01S02Q", {-1, 1, 0}, 1}, {0, 0, 0}, {0.1f, 0.2f, 0.3f}, {0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice.what);
    const int slot = load_linked(c.choice);
    for (int k = 1; k <= 3; ++k) parameter_table.errors(slot, k) = k == 1 ? 0.0f : 1.0f;
    const Snapshot before = snapshot();
    ASSERT_EQ(run(
                  [&c](Dialog& d) {
                    choose_link(d, c.choice);
                    d.user_click(platform::kIdOk);
                  },
                  nullptr, 2),
              1);
    ASSERT_EQ(names(), with_quadrupole);
    for (int k = 1; k <= 3; ++k) {
      const std::size_t j = static_cast<std::size_t>(k - 1);
      EXPECT_EQ(parameter_table.series_link(slot, k), c.links[j]) << k;
      EXPECT_NEAR(parameter_table.values(slot, k), c.values[j], 1e-6) << k;
      EXPECT_EQ(parameter_table.errors(slot, k), c.errors[j]) << k;
    }
    for (const std::string& name : with_quadrupole) {
      if (name == c.choice.name) continue;
      const int i = slot_named(name);
      std::string key = name;
      key.resize(8, ' ');
      for (int k : {1, 3}) EXPECT_EQ(cell(i, k), before.at(key)[static_cast<std::size_t>(k - 1)]) << name << " " << k;
    }
  }
  component_flags.splitting_in_tesla = false;
}

// --- The choice of the restructuring ---------------------------------------------------------

TEST(SextetBlockSelection, TheFirstBlockWhoseConditionHoldsRuns) {
  // Choices as "intensity ratio, ratio same, width same, split, quadrupole, distribution".
  auto modes = [](const char* m) {
    return SextetModes{m[0] == '1', m[1] == '1', m[2] == '1', m[3] == '1', m[4] == '1', m[5] == '1'};
  };
  struct Case {
    const char *before, *after;
    bool intensity_determiner, same_reference;
    SextetBlock block;
  };
  const std::vector<Case> cases = {
      {"000000", "100000", false, true, SextetBlock::kA},
      {"100000", "000000", false, true, SextetBlock::kB},
      {"000000", "101000", false, true, SextetBlock::kC},
      {"101000", "000000", false, true, SextetBlock::kD},
      {"000000", "110000", false, true, SextetBlock::kE},
      {"110000", "000000", false, true, SextetBlock::kAlpha},
      {"000000", "010000", false, true, SextetBlock::kBeta},
      {"010000", "000100", false, true, SextetBlock::kGamma},      // any split
      {"000000", "011100", false, true, SextetBlock::kDelta},
      {"000000", "011000", true, true, SextetBlock::kG},           // an intensity determiner: widths only
      {"011000", "000000", false, true, SextetBlock::kEpsilon},
      {"011000", "000000", false, false, SextetBlock::kK},         // other references: no block
      {"000000", "111100", false, true, SextetBlock::kZeta},
      {"111000", "000100", false, true, SextetBlock::kF},
      {"000000", "001100", false, true, SextetBlock::kG},
      {"001100", "000000", false, true, SextetBlock::kH},
      {"000000", "100100", false, true, SextetBlock::kK},           // a split change with a tie
      {"000000", "000001", false, true, SextetBlock::kK},
      {"000000", "100010", false, true, SextetBlock::kK},           // any quadrupole change
      {"000000", "000000", false, true, SextetBlock::kK},
  };
  for (const Case& c : cases)
    EXPECT_EQ(select_sextet_block(modes(c.before), modes(c.after), c.intensity_determiner, c.same_reference),
              c.block)
        << c.before << " -> " << c.after;
}

// --- Restructurings --------------------------------------------------------------------------

TEST_F(EditSextetDialogTest, TyingTheIntensityToALaterSextetMovesItBehindThatSextet) {
  std::vector<std::string> v = {"B1R1"};
  for (int n = 1; n <= 5; ++n)
    for (const char* s : {"HI1S0#I", "HP2S0#S", "HP3S0#S", "P01S0#F", "P01S0#I", "S01S0#I"}) {
      std::string name(s);
      name[5] = static_cast<char>('0' + n);
      v.push_back(name);
    }
  load(v, 5, 1, 2);
  set_named("HI1S02I", 0.06f);
  set_named("HI1S04I", 0.2f);
  parameter_table.errors(slot_named("HI1S04I"), 1) = 0.02f;
  Chooser chooser;
  chooser.choice = 4;
  ASSERT_EQ(run(
                [](Dialog& d) {
                  d.user_click(kSextetByRatio);
                  d.user_click(platform::kIdOk);
                },
                &chooser),
            1);
  EXPECT_EQ(chooser.calls, 1);
  EXPECT_EQ(chooser.letter, 'H');
  // 2 ties to 4: sextet 2 becomes 4, sextets 3 and 4 become 2 and 3; its intensity a ratio.
  EXPECT_EQ(count_named("HR1S", 4, "I"), 1);
  EXPECT_EQ(count_named("HI1S", 3, "J"), 1);
  const int ratio = slot_named("HR1S04I");
  EXPECT_FLOAT_EQ(parameter_table.values(ratio, 1), 0.3f);
  // The error of a free ratio: I·√((e/(I·Id))² + (ed/Id)²) with e = 1 (free), I = 0.06, Id = 0.2.
  const double expected = 0.06 * std::sqrt(std::pow(1.0 / (0.06 * 0.2), 2) + std::pow(0.02 / 0.2, 2));
  EXPECT_NEAR(parameter_table.errors(ratio, 1), expected, 1e-3 * expected);
  // The slot that held sextet 3's shift now names sextet 2.
  EXPECT_EQ(parameter_table.names(1 + 2 * 6 + 5).trimmed(), "P01S02I");
  EXPECT_EQ(current_component_state.current_component, 4);
  EXPECT_TRUE(state_flags.reopen_sextets_summary);
  EXPECT_EQ(sextet_order_faults(), "");
}

TEST_F(EditSextetDialogTest, TheSplitOfTheWidthsBecomesOneWidthWithTheCombinedErrorAndBounds) {
  load({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01S", "S02S01I"}, 1, 2, 1);
  const int w1 = slot_named("S01S01S"), w2 = slot_named("S02S01I");
  // Spectrum 2 as a fit left it: its errors and bounds.
  parameter_table.errors(w1, 2) = 0.3f;
  parameter_table.errors(w2, 2) = 0.4f;
  set_named("S01S01S", 0.3f, 0.2f, 0.5f, 2);
  set_named("S02S01I", 0.35f, 0.25f, 0.6f, 2);
  ASSERT_EQ(run([](Dialog& d) {
              d.user_click(kSextetWidthsCommon);
              EXPECT_FALSE(d.is_enabled(kSextetWidth2Field));
              d.user_type(kSextetWidthField, "0.32");
              EXPECT_EQ(d.item_text(kSextetWidth2Field), "0.32");   // follows the first
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I",
                                               "S01S01I"}));
  const int w = slot_named("S01S01I");
  EXPECT_FLOAT_EQ(parameter_table.values(w, 1), 0.32f);
  EXPECT_FLOAT_EQ(parameter_table.errors(w, 2), 0.5f);
  EXPECT_FLOAT_EQ(parameter_table.lower(w, 2), 0.2f);
  EXPECT_FLOAT_EQ(parameter_table.upper(w, 2), 0.6f);
}

TEST_F(EditSextetDialogTest, ADistributionSwitchedOnForTheFirstOfTwoSextetsMakesItTheLast) {
  load(kMagnetite, 2, 1, 1);
  set_named("S01S01I", 0.3f);
  set_named("HI1S01I", 0.05f, 0.01f, 0.0f);
  component_relations.IntensityRef(3, 1) = 1;   // left by an earlier model: no sextet 3 now
  ASSERT_EQ(run([](Dialog& d) {
              for (int id : {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn,
                             kSextetWidthSame, kSextetWidthOwn, kSextetDistribution})
                EXPECT_TRUE(d.is_enabled(id)) << id;
              d.user_click(kSextetDistribution);
              EXPECT_FALSE(d.is_enabled(kSextetByRatio));
              d.user_type(kSextetDistributionWidthField, "0");   // 0: the line width
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(count_named("DS1S", 2, "I"), 1);
  EXPECT_EQ(count_named("DK1S", 2, "I"), 1);
  EXPECT_EQ(count_named("DK1S", 2, "F"), 1);
  EXPECT_EQ(parameter_table.errors(slot_named("DK1S02F"), 1), 0.0f);   // the coefficient for the splitting is fixed
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("DS1S02I"), 1), 0.3f);
  // The intensity grows with the broadened line: × (σ/10 + w)/w = 1.1, its bounds alike.
  const int i = slot_named("HI1S02I");
  EXPECT_FLOAT_EQ(parameter_table.values(i, 1), 0.055f);
  EXPECT_FLOAT_EQ(parameter_table.lower(i, 1), 0.011f);
  EXPECT_EQ(current_component_state.current_component, 2);
  EXPECT_EQ(sextet_order_faults(), "");

  // Off again: the parameters go and the intensity returns.
  sextet_relations_from_names();
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_TRUE(d.is_checked(kSextetDistribution));
              d.user_click(kSextetDistribution);
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(count_named("DS1S", 2, "") + count_named("DK1S", 2, ""), 0);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("HI1S02I"), 1), 0.05f);
  EXPECT_EQ(fit_control.param_count, static_cast<int>(kMagnetite.size()));
}

}  // namespace
}  // namespace pelmar
