// The Add sextet dialog driven headlessly: its opening on an empty model (in mm/s and in
// channels) and after sextets, doublets and singlets, the control rules, the checks of OK in
// their order, the splitting typed in tesla with its bounds, the sextet it inserts and the help
// texts.
#include "components/add_sextet_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "common/fit_control.h"
#include "common/state_records.h"
#include "components/number_field.h"
#include "components/sextet_insertion.h"
#include "common/plot_ranges.h"
#include "platform/dialog.h"
#include "resources/component_dialogs.h"
#include "component_fixture.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using namespace testing_support;
using namespace resources;
using platform::Dialog;
using platform::push_dialog_user;

class AddSextetDialogTest : public ComponentDialogTest {
 protected:
  void SetUp() override {
    ComponentDialogTest::SetUp();
    state_flags.velocity_calibrated = true;
  }
};

void load_sextets(const std::vector<std::string>& slot_names, int sextets, int doublets = 0, int singlets = 0) {
  load_series(slot_names, singlets, doublets, false, false);
  component_counts.component_counts(1) = sextets;
  total_components = sextets + doublets + singlets;
}

constexpr std::string_view kPrompt =
    "After closing the dialogue by the OK button click on supposed peaks of outer lines and then on the "
    "line 2 or 5!";

// Each case opens the dialog on an empty model and cancels it, once calibrated and once not. The
// display format changes the digits: f12.6 renders the default width 0.1954 as twelve characters
// with six decimals, and f12.4 renders 2.94 with four. The distribution width shown is ten times
// the default width: 1.954 and 29.4.
TEST_F(AddSextetDialogTest, TheFirstSextetOpensIndependentWithTheDefaults) {
  struct Case {
    const char* what;
    bool calibrated;
    float default_width;
    const char* width_text;
    const char* distribution_text;
  };
  for (const Case& c : {Case{"mm/s", true, 0.1954f, "    0.195400", "    1.954000"},
                        Case{"channels", false, 2.94f, "      2.9400", "     29.4000"}}) {
    SCOPED_TRACE(c.what);
    // Only the first name is loaded, so there is no sextet before this one for the new sextet to
    // follow.
    load_sextets({"B1R1"}, 0);
    state_flags.velocity_calibrated = c.calibrated;
    // The format must match the calibration, since the expected texts below depend on its width
    // and decimals.
    shell.display_format = c.calibrated ? "(f12.6,a)" : "(f12.4,a)";
    component_dialog_values.default_line_width = c.default_width;
    // Queues a scripted user for the dialog named SEXTBOX; add_sextet_dialog below runs it while
    // that dialog is open.
    push_dialog_user("SEXTBOX", [&c](Dialog& d) {
      EXPECT_EQ(d.caption(), "Sextet 1");
      // With no earlier sextet, the independent intensity, own ratios and own width are checked,
      // yet the loop below shows them disabled, so none of them can be changed.
      for (int id : {kSextetIntensityIndependent, kSextetRatioOwn, kSextetWidthOwn, kSextetRatio3Fix,
                     kSextetQuadrupole, kSextetSplittingCoefficientFix})
        EXPECT_TRUE(d.is_checked(id)) << id;
      for (int id : {kSextetRatio2Fix, kSextetWidthsCommon, kSextetWidthsSplit, kSextetDistribution,
                     kSextetSplittingTesla})
        EXPECT_FALSE(d.is_checked(id)) << id;
      for (int id : {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn,
                     kSextetWidthSame, kSextetWidthOwn, kSextetRatio3Bounds, kSextetIntensityBounds,
                     kSextetQuadrupoleBounds, kSextetDistributionWidthField, kSextetSplittingCoefficientField,
                     kSextetIntensityLink})
        EXPECT_FALSE(d.is_enabled(id)) << id;
      for (int id : {kSextetWidthField, kSextetWidth2Field, kSextetRatio2Bounds, kSextetWidthBounds,
                     kSextetQuadrupoleField, kSextetDistribution})
        EXPECT_TRUE(d.is_enabled(id)) << id;
      // The tesla switch is enabled only in the calibrated case.
      EXPECT_EQ(d.is_enabled(kSextetSplittingTesla), c.calibrated);
      EXPECT_EQ(d.item_text(kSextetIntensityFix), "fix intensity");
      // The default ratios are 2/3 and 1/3, shown to six decimals.
      EXPECT_EQ(d.item_text(kSextetRatio2Field), "    0.666667");
      EXPECT_EQ(d.item_text(kSextetRatio3Field), "    0.333333");
      EXPECT_EQ(d.item_text(kSextetWidthField), c.width_text);
      EXPECT_EQ(d.item_text(kSextetWidth2Field), c.width_text);
      // The quadrupole shift starts empty, so it is left to the mouse clicks named in the prompt.
      EXPECT_EQ(d.item_text(kSextetQuadrupoleField), "");
      EXPECT_EQ(d.item_text(kSextetDistributionWidthField), c.distribution_text);
      EXPECT_EQ(d.item_text(kSextetShiftCoefficientField), "     0.10000");
      EXPECT_EQ(d.item_text(kSextetSplittingCoefficientField), "     1.00000");
      EXPECT_EQ(d.item_text(kSextetIntensityGroup), "Line intensities - can be set by mouse click");
      EXPECT_EQ(d.item_text(kSextetPositionGroup), "Line positions - can be set by mouse click");
      EXPECT_EQ(d.item_text(kSextetWidthGroup), "Line widths - can be set by horizontal mouse drag");
      EXPECT_EQ(d.item_text(kSextetPrompt), kPrompt);
      // Button 2 closes the dialog without adding anything, as the return of 0 and the unchanged
      // parameter count below show.
      d.user_click(2);
    });
    EXPECT_EQ(add_sextet_dialog(1), 0);
    // Only the first loaded name remains, so nothing was inserted.
    EXPECT_EQ(fit_control.param_count, 1);
  }
}

TEST_F(AddSextetDialogTest, TheOpeningFollowsTheLastSextetOrTheFirstDoubletOrSinglet) {
  // After two sextets, the last with two widths and fixed ratios: the caption, its ratios and
  // widths.
  load_sextets({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F", "S01S01I", "HI1S02I",
                "HP2S02S", "HP3S02S", "P01S02I", "P01S02F", "S01S02S", "S02S02I"},
               2);
  // Indexes into parameter_table are 1-based over the loaded names, so row 9 is the second
  // sextet's "HP2S02S". A zero error is set with it, and the dialog then shows that ratio's fix
  // box checked.
  parameter_table.values(9, 1) = 0.5f;
  parameter_table.errors(9, 1) = 0.0f;
  // Rows 13 and 14 give the last sextet two different widths, which is why the new sextet opens
  // with the widths split.
  parameter_table.values(13, 1) = 0.3f;
  parameter_table.values(14, 1) = 0.25f;
  push_dialog_user("SEXTBOX", [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Sextet 3");
    EXPECT_TRUE(d.is_checked(kSextetIntensityIndependent));
    EXPECT_TRUE(d.is_enabled(kSextetByRatio));
    EXPECT_TRUE(d.is_checked(kSextetRatioOwn));
    EXPECT_EQ(d.item_text(kSextetRatio2Field), "    0.500000");
    EXPECT_TRUE(d.is_checked(kSextetRatio2Fix));
    EXPECT_TRUE(d.is_checked(kSextetWidthsSplit));
    EXPECT_EQ(d.item_text(kSextetWidthField), "    0.300000");
    EXPECT_EQ(d.item_text(kSextetWidth2Field), "    0.250000");
    // The last sextet has no quadrupole shift: neither has the new one unless asked for.
    EXPECT_FALSE(d.is_checked(kSextetQuadrupole));
    EXPECT_EQ(d.item_text(kSextetQuadrupoleField), "    0.000000");
    EXPECT_FALSE(d.is_enabled(kSextetQuadrupoleField));
    // One width for the whole sextet: the mean of the two defaults in both fields; two again:
    // the defaults.
    d.user_click(kSextetWidthsCommon);
    // (0.3 + 0.25) / 2 = 0.275 is written into both fields, and the second field is disabled.
    EXPECT_EQ(d.item_text(kSextetWidthField), "    0.275000");
    EXPECT_EQ(d.item_text(kSextetWidth2Field), "    0.275000");
    EXPECT_FALSE(d.is_enabled(kSextetWidth2Field));
    // While one width is shared, the raw typed text is mirrored into the second field unformatted.
    d.user_type(kSextetWidthField, "0.31");
    EXPECT_EQ(d.item_text(kSextetWidth2Field), "0.31");
    d.user_click(kSextetWidthsSplit);
    // Splitting again restores the last sextet's second width, 0.25, rather than keeping the typed
    // 0.31.
    EXPECT_EQ(d.item_text(kSextetWidth2Field), "    0.250000");
    d.user_click(kSextetQuadrupole);
    // Checking the quadrupole box empties its field, leaving the value to the mouse, and enables
    // its fix box.
    EXPECT_EQ(d.item_text(kSextetQuadrupoleField), "");
    EXPECT_TRUE(d.is_enabled(kSextetQuadrupoleFix));
    d.user_click(2);
  });
  EXPECT_EQ(add_sextet_dialog(1), 0);

  // No sextet, a doublet and a singlet: the first doublet's width.
  load_sextets({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S", "HI1L01N", "P01L01N", "S01L01N"}, 0, 1, 1);
  parameter_table.values(5, 1) = 0.41f;
  parameter_table.values(8, 1) = 0.77f;
  push_dialog_user("SEXTBOX", [](Dialog& d) {
    EXPECT_EQ(d.item_text(kSextetWidthField), "    0.410000");
    d.user_click(2);
  });
  EXPECT_EQ(add_sextet_dialog(1), 0);
  // Only a singlet: its width.
  load_sextets({"B1R1", "HI1L01N", "P01L01N", "S01L01N"}, 0, 0, 1);
  parameter_table.values(4, 1) = 0.77f;
  push_dialog_user("SEXTBOX", [](Dialog& d) {
    EXPECT_EQ(d.item_text(kSextetWidthField), "    0.770000");
    d.user_click(2);
  });
  EXPECT_EQ(add_sextet_dialog(1), 0);
}

TEST_F(AddSextetDialogTest, TheHintsAndThePromptFollowTheFieldsLeftToTheMouse) {
  load_sextets({"B1R1"}, 0);
  push_dialog_user("SEXTBOX", [](Dialog& d) {
    // Once an intensity is typed, the group label loses its mouse suffix and the intensity's
    // bounds button is enabled.
    d.user_type(kSextetIntensityField, "0.2");
    EXPECT_EQ(d.item_text(kSextetIntensityGroup), "Line intensities");
    EXPECT_TRUE(d.is_enabled(kSextetIntensityBounds));
    d.user_type(kSextetShiftField, "0");
    d.user_type(kSextetSplittingField, "3.9");
    EXPECT_EQ(d.item_text(kSextetPrompt), kPrompt);   // the quadrupole shift is still empty
    d.user_type(kSextetQuadrupoleField, "0");
    // With intensity, shift, splitting and quadrupole shift all typed, the prompt becomes a single
    // space.
    EXPECT_EQ(d.item_text(kSextetPrompt), " ");
    EXPECT_EQ(d.item_text(kSextetPositionGroup), "Line positions");
    // Emptying any one of these fields again disables its bounds button and brings the prompt
    // back.
    d.user_type(kSextetIntensityField, "");
    EXPECT_FALSE(d.is_enabled(kSextetIntensityBounds));
    EXPECT_EQ(d.item_text(kSextetPrompt), kPrompt);
    // The ratio's "<>" follows its text whatever its fix box shows; the fix box disables it.
    d.user_click(kSextetRatio2Fix);
    EXPECT_FALSE(d.is_enabled(kSextetRatio2Bounds));
    d.user_type(kSextetRatio2Field, "0.6");
    EXPECT_TRUE(d.is_enabled(kSextetRatio2Bounds));
    d.user_click(2);
  });
  EXPECT_EQ(add_sextet_dialog(1), 0);
}

// Each OK click reports one field through one scripted message box and moves the focus to that
// field. The boxes must appear exactly in the order listed.
TEST_F(AddSextetDialogTest, OkChecksTheFieldsInTheirOrder) {
  load_sextets({"B1R1"}, 0);
  ScriptedBoxes boxes;
  boxes.expect("Error", "Bad numerical value!")                       // 630 and 635 both bad: 635
      .expect("Error", "Numerical value out of admissible range!")   // 123456 does not fit F12.6
      .expect("Error", "Numerical value out of admissible range!")   // ratio 3:1 of 0
      .expect("Error", "Numerical value out of admissible range!");  // shift outside the graph
  push_dialog_user("SEXTBOX", [](Dialog& d) {
    d.user_type(kSextetIntensityField, "abc");
    d.user_type(kSextetRatio2Field, "x");
    // Both fields are bad, but the focus lands on the ratio, so the order of the checks is not the
    // order of typing.
    d.user_click(1);
    EXPECT_EQ(d.focus(), kSextetRatio2Field);
    d.user_type(kSextetRatio2Field, "0");   // a ratio 2:1 of 0 passes
    // 123456 cannot be written in twelve characters with six decimals; fixed_text at the end of
    // the help test shows the asterisks this produces.
    d.user_type(kSextetIntensityField, "123456");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kSextetIntensityField);
    // An empty intensity is accepted, because it is left to a click.
    d.user_type(kSextetIntensityField, "");
    d.user_type(kSextetRatio3Field, "0");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kSextetRatio3Field);
    d.user_type(kSextetRatio3Field, "0.3");
    d.user_type(kSextetShiftField, "10.5");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kSextetShiftField);
    d.user_type(kSextetShiftField, "10");   // the end of the graph's range passes
    d.user_click(1);
  });
  // A return of 1 means the sextet was added.
  EXPECT_EQ(add_sextet_dialog(1), 1);
  // Row 3 is the new sextet's first ratio, typed as 0.
  EXPECT_FLOAT_EQ(parameter_table.values(3, 1), 0.0f);   // HP2S
  EXPECT_FLOAT_EQ(parameter_table.values(5, 1), 10.0f);  // P01S I
  // The three pending clicks are the fields still empty after OK: intensity, splitting and
  // quadrupole shift. The shift was typed.
  EXPECT_EQ(placement_state.clicks_pending, 3);
}

// The splitting and its bounds are typed in tesla and stored after dividing by 8.427827. The first
// OK is refused because of the empty width. The division must not be applied twice, once on the
// refused OK and again on the accepted one.
TEST_F(AddSextetDialogTest, ASplittingInTeslaAndItsBoundsAreDividedOnceAlsoAfterAFailedOk) {
  load_sextets({"B1R1"}, 0);
  ScriptedBoxes boxes;
  boxes.expect("Error", "Bad numerical value!");
  push_dialog_user("SEXTBOX", [](Dialog& d) {
    d.user_click(kSextetSplittingTesla);
    d.user_type(kSextetSplittingField, "33");
    // The bounds button opens BOUNDBOX, which the second scripted user fills with 30 and 40 tesla.
    d.user_click(kSextetSplittingBounds);
    d.user_type(kSextetWidthField, "");
    d.user_click(1);   // refused: the width is empty
    EXPECT_EQ(d.focus(), kSextetWidthField);
    d.user_type(kSextetWidthField, "0.24");
    d.user_click(1);
  });
  push_dialog_user("BOUNDBOX", [](Dialog& d) {
    d.user_type(kBoundLowerField, "30");
    d.user_type(kBoundUpperField, "40");
    d.user_click(1);
  });
  EXPECT_EQ(add_sextet_dialog(1), 1);
  // The new sextet has seven names, one more than the sextets loaded elsewhere, because the
  // quadrupole box is checked at opening.
  ASSERT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F",
                                               "P01S01Q", "S01S01I"}));
  // 33 / 8.427827 is about 3.9156 in row 6, divided once even though OK was clicked twice.
  EXPECT_FLOAT_EQ(parameter_table.values(6, 1), 33.0f / 8.427827f);
  EXPECT_FLOAT_EQ(parameter_table.lower(6, 1), 30.0f / 8.427827f);
  EXPECT_FLOAT_EQ(parameter_table.upper(6, 1), 40.0f / 8.427827f);
  // Row 8 holds the width typed after the refusal.
  EXPECT_FLOAT_EQ(parameter_table.values(8, 1), 0.24f);
  EXPECT_TRUE(component_flags.splitting_in_tesla);
  // The existing comment counts the empty fields: the splitting was typed, so only three clicks
  // remain.
  EXPECT_EQ(placement_state.clicks_pending, 3);   // intensity, shift and quadrupole shift are empty
  EXPECT_EQ(current_component_state.current_component, 1);
}

TEST_F(AddSextetDialogTest, TheDistributionSwitchOpensItsRowsAndFreesTheRelations) {
  load_sextets({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F", "S01S01I"}, 1);
  push_dialog_user("SEXTBOX", [](Dialog& d) {
    EXPECT_TRUE(d.is_enabled(kSextetByRatio));
    // Turning the distribution on enables its rows. It also disables relating the intensity by
    // ratio and sharing the widths, and forces the independent intensity.
    d.user_click(kSextetDistribution);   // the first distribution of the model
    for (int id : {kSextetDistributionWidthField, kSextetShiftCoefficientField, kSextetSplittingCoefficientField,
                   kSextetDistributionTesla})
      EXPECT_TRUE(d.is_enabled(id)) << id;
    EXPECT_TRUE(d.is_checked(kSextetIntensityIndependent));
    EXPECT_FALSE(d.is_enabled(kSextetByRatio));
    EXPECT_FALSE(d.is_enabled(kSextetWidthSame));
    d.user_click(kSextetDistributionTesla);
    // 10 x 0.2988 mm/s x 8.427827 T per mm/s x coefficient 1 = 25.182347 T.
    EXPECT_NEAR(std::stod(d.item_text(kSextetDistributionWidthField)), 25.182347, 2e-6 * 25.2);
    d.user_click(kSextetDistributionTesla);
    // Switching back gives the formatted 10 × 0.2988 = 2.988 mm/s, not the tesla value converted
    // back.
    EXPECT_EQ(d.item_text(kSextetDistributionWidthField), "    2.988000");
    d.user_click(kSextetDistribution);
    EXPECT_FALSE(d.is_enabled(kSextetDistributionWidthField));
    // Turning the distribution off re-enables relating by ratio, because one sextet exists to
    // relate to.
    EXPECT_TRUE(d.is_enabled(kSextetByRatio));
    d.user_click(2);
  });
  // This is set after the user is queued but before the call, so the dialog's opening reads it.
  // Row 7 is the loaded sextet's width, and ten times it is the distribution width.
  parameter_table.values(7, 1) = 0.2988f;
  EXPECT_EQ(add_sextet_dialog(1), 0);
  // Cancelling leaves the loaded sextet's seven names unchanged.
  EXPECT_EQ(fit_control.param_count, 7);
}

// The relation, width, quadrupole, distribution and fix rules, one row each: the buttons clicked
// (an intensity typed first) after the opening on an empty model, beside one independent sextet
// (with one width or two), or beside a sextet whose intensity is tied to the one before it (no
// sextet could then determine the ratios or the widths of a new one), and the states the dialog
// then shows.
TEST_F(AddSextetDialogTest, TheRelationAndFixRulesEnableWhatTheChosenStructureAllows) {
  // These are the models a row can open beside: none, one sextet with one width, one with two
  // widths, and two sextets with the second's intensity tied to the first.
  enum Model { kEmpty,
               kOne,
               kOneWithTwoWidths,
               kTied };
  struct Case {
    const char* what;
    Model model;
    std::vector<int> clicks;
    std::vector<int> checked, unchecked, enabled, disabled;
    const char* fix_caption;  // of 631, "" not looked at
  };
  // Each row lists clicks in order and the item states checked after all of them. An empty list
  // skips that check.
  const Case cases[] = {
      {"by ratio", kOne, {kSextetByRatio}, {kSextetByRatio}, {kSextetIntensityIndependent}, {kSextetRatioSame, kSextetRatioOwn, kSextetWidthSame, kSextetWidthOwn}, {}, "fix ratio"},
      {"by ratio, then independent", kOne, {kSextetByRatio, kSextetIntensityIndependent}, {kSextetIntensityIndependent}, {kSextetByRatio}, {kSextetRatioSame, kSextetRatioOwn, kSextetWidthSame, kSextetWidthOwn}, {}, "fix intensity"},
      {"ratios of the determining sextet", kOne, {kSextetRatioSame}, {kSextetRatioSame}, {kSextetRatioOwn}, {kSextetByRatio, kSextetIntensityIndependent, kSextetWidthSame, kSextetWidthOwn}, {kSextetRatio2Fix, kSextetRatio2Field, kSextetRatio2Bounds, kSextetRatio3Fix, kSextetRatio3Field, kSextetRatio3Bounds}, ""},
      {"own ratios again", kOne, {kSextetRatioSame, kSextetRatioOwn}, {kSextetRatioOwn}, {kSextetRatioSame}, {kSextetRatio2Fix, kSextetRatio2Field, kSextetRatio2Bounds, kSextetRatio3Fix, kSextetRatio3Field, kSextetRatio3Bounds}, {}, ""},
      {"widths of the determining sextet", kOne, {kSextetWidthSame}, {kSextetWidthSame, kSextetWidthsCommon}, {kSextetWidthOwn, kSextetWidthsSplit}, {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn}, {kSextetWidthField, kSextetWidth2Field, kSextetWidthBounds, kSextetWidth2Bounds, kSextetWidthsCommon, kSextetWidthsSplit, kSextetWidthFix}, ""},
      {"own widths again", kOne, {kSextetWidthSame, kSextetWidthOwn}, {kSextetWidthOwn, kSextetWidthsCommon}, {}, {kSextetWidthsCommon, kSextetWidthsSplit, kSextetWidthField, kSextetWidthFix, kSextetWidthBounds}, {kSextetWidth2Field, kSextetWidth2Bounds}, ""},
      {"widths fixed", kOne, {kSextetWidthFix}, {kSextetWidthFix}, {}, {kSextetWidthField}, {kSextetWidthBounds, kSextetWidth2Bounds}, ""},
      {"widths freed again", kOne, {kSextetWidthFix, kSextetWidthFix}, {}, {kSextetWidthFix}, {kSextetWidthBounds}, {}, ""},
      {"the intensity fixed", kOne, {kSextetIntensityFix}, {kSextetIntensityFix}, {}, {}, {kSextetIntensityBounds}, ""},
      {"the intensity freed again", kOne, {kSextetIntensityFix, kSextetIntensityFix}, {}, {kSextetIntensityFix}, {kSextetIntensityBounds}, {}, ""},
      {"the distribution width fixed", kOne, {kSextetDistribution, kSextetDistributionWidthFix}, {kSextetDistributionWidthFix}, {}, {kSextetDistributionWidthField}, {kSextetDistributionWidthBounds}, ""},
      {"the distribution width freed again", kOne, {kSextetDistribution, kSextetDistributionWidthFix, kSextetDistributionWidthFix}, {}, {kSextetDistributionWidthFix}, {kSextetDistributionWidthBounds}, {}, ""},
      {"independent with no sextet to determine ratios or widths", kTied, {kSextetIntensityIndependent}, {kSextetIntensityIndependent, kSextetRatioOwn, kSextetWidthOwn}, {kSextetRatioSame, kSextetWidthSame}, {kSextetRatio2Field, kSextetWidthField}, {kSextetRatioSame, kSextetRatioOwn, kSextetWidthSame, kSextetWidthOwn}, "fix intensity"},
      {"the quadrupole shift taken out again", kOne, {kSextetQuadrupole, kSextetQuadrupole}, {kSextetQuadrupoleFix}, {kSextetQuadrupole}, {}, {kSextetQuadrupoleField, kSextetQuadrupoleFix, kSextetQuadrupoleBounds}, ""},
      {"own widths again, two of them", kOneWithTwoWidths, {kSextetWidthSame, kSextetWidthOwn}, {kSextetWidthOwn, kSextetWidthsSplit}, {kSextetWidthsCommon}, {kSextetWidth2Field, kSextetWidth2Bounds}, {}, ""},
      {"the distribution on and off with no sextet before", kEmpty, {kSextetDistribution, kSextetDistribution}, {kSextetIntensityIndependent, kSextetRatioOwn, kSextetWidthOwn, kSextetRatio3Fix}, {}, {}, {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn, kSextetWidthSame, kSextetWidthOwn, kSextetRatio3Bounds, kSextetDistributionWidthField}, "fix intensity"},
      {"the distribution on and off beside a tied sextet", kTied, {kSextetDistribution, kSextetDistribution}, {kSextetByRatio}, {}, {}, {kSextetRatioSame, kSextetRatioOwn, kSextetWidthSame, kSextetWidthOwn, kSextetDistributionWidthField}, "fix ratio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    switch (c.model) {
      case kEmpty: load_sextets({"B1R1"}, 0); break;
      case kOne: load_sextets({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F", "S01S01I"}, 1); break;
      case kOneWithTwoWidths:
        // The extra last name gives the single sextet a second width.
        load_sextets({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F", "S01S01I", "S02S01I"}, 1);
        break;
      case kTied:
        load_sextets({"B1R1", "HI1S01J", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F", "S01S01I", "HI1S02S", "HP2S02S",
                      "HP3S02S", "P01S02I", "P01S02F", "S01S02I"},
                     2);
        // The first sextet's intensity reference is set to -1 and the second's to 1, so the last
        // sextet is not independent.
        component_relations.IntensityRef(1, kKindSextet) = -1;
        component_relations.IntensityRef(2, kKindSextet) = 1;
        break;
    }
    push_dialog_user("SEXTBOX", [&c](Dialog& d) {
      // Every row types an intensity first, which enables the intensity bounds button that the fix
      // rows expect.
      d.user_type(kSextetIntensityField, "0.1");
      for (int id : c.clicks) d.user_click(id);
      for (int id : c.checked) EXPECT_TRUE(d.is_checked(id)) << id;
      for (int id : c.unchecked) EXPECT_FALSE(d.is_checked(id)) << id;
      for (int id : c.enabled) EXPECT_TRUE(d.is_enabled(id)) << id;
      for (int id : c.disabled) EXPECT_FALSE(d.is_enabled(id)) << id;
      // An empty caption means the intensity fix box is not checked in that row.
      if (c.fix_caption[0] != '\0') {
        EXPECT_EQ(d.item_text(kSextetIntensityFix), c.fix_caption);
      }
      d.user_click(2);
    });
    // Every row cancels, so the dialog always returns 0.
    EXPECT_EQ(add_sextet_dialog(1), 0);
  }
}

// The values OK refuses beyond those above, one row each: the field that fails, its message and
// the focus on it; the dialog stays open and nothing is added.
TEST_F(AddSextetDialogTest, OkRefusesWidthsCoefficientsAndValuesOutsideTheirBounds) {
  struct Case {
    const char* what;
    std::vector<int> clicks;  // before the value is typed
    int field;
    const char* text;
    const char* message;
  };
  // This message is shared by all range refusals, including zero widths and coefficients.
  constexpr const char* kRange = "Numerical value out of admissible range!";
  const Case cases[] = {
      {"a width of 0", {}, kSextetWidthField, "0", kRange},
      {"a negative width of lines 2 to 5", {kSextetWidthsSplit}, kSextetWidth2Field, "-0.1", kRange},
      {"a distribution width of 0", {kSextetDistribution}, kSextetDistributionWidthField, "0", kRange},
      {"a shift coefficient that is no number", {kSextetDistribution}, kSextetShiftCoefficientField, "x", "Bad numerical value!"},
      {"a splitting coefficient of 0", {kSextetDistribution}, kSextetSplittingCoefficientField, "0", kRange},
      {"an intensity below its lower bound", {kSextetIntensityBounds}, kSextetIntensityField, "0.1", "Must hold: 'Lower bound' < 'Value' < 'Upper bound'!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row reloads the empty model, so no earlier row's state carries over.
    load_sextets({"B1R1"}, 0);
    // A fresh ScriptedBoxes per row expects exactly the one message of that row.
    ScriptedBoxes boxes;
    boxes.expect("Error", c.message);
    push_dialog_user("SEXTBOX", [&c](Dialog& d) {
      d.user_type(kSextetIntensityField, "0.3");  // the bounds button needs a value
      for (int id : c.clicks) d.user_click(id);
      d.user_type(c.field, c.text);
      d.user_click(1);
      EXPECT_EQ(d.focus(), c.field);
      d.user_click(2);
    });
    // Only the bounds row opens BOUNDBOX. There the lower bound 0.2 exceeds the typed 0.1, which
    // triggers the bounds message.
    push_dialog_user("BOUNDBOX", [](Dialog& d) {
      d.user_type(kBoundLowerField, "0.2");
      d.user_type(kBoundUpperField, "0.5");
      d.user_click(1);
    });
    EXPECT_EQ(add_sextet_dialog(1), 0);
    // A refused OK followed by cancel leaves only the first name.
    EXPECT_EQ(fit_control.param_count, 1);
    // Rows that never open BOUNDBOX leave its scripted user queued, so clearing keeps the next row
    // from consuming it.
    platform::clear_dialog_users();
  }
}

TEST_F(AddSextetDialogTest, HelpTextsOfTheAddAndTheEditDialog) {
  // The second argument selects the edit dialog's texts. Without it, the Add dialog's texts are
  // returned.
  EXPECT_EQ(sextet_box_help(kSextetIntensityField).substr(0, 26), "This value sets the sextet");
  EXPECT_NE(sextet_box_help(kSextetShiftCoefficientField).find("shift:\risomer shift ="), std::string_view::npos);
  EXPECT_EQ(sextet_box_help(kSextetPrompt), "No help subject is associated with this item.");
  EXPECT_EQ(sextet_box_help(kSextetSplittingLink), "No help subject is associated with this item.");
  // An unknown item such as 799 gets the default text in the Add dialog but has a help text in the
  // edit dialog.
  EXPECT_EQ(sextet_box_help(799), "No help subject is associated with this item.");
  EXPECT_EQ(sextet_box_help(kSextetSplittingLink, true).substr(0, 32), "Opens a dialogue where this para");
  EXPECT_NE(sextet_box_help(799, true).find("the mean value of the parameter"), std::string_view::npos);
  // The edit dialog's distribution switch also says how OK rescales the intensity; the Add
  // dialog, which rescales nothing, does not.
  const std::string_view add = sextet_box_help(kSextetDistribution);
  const std::string_view edit = sextet_box_help(kSextetDistribution, true);
  // The edit dialog's text for the distribution switch begins with the whole Add dialog text and
  // adds the rescaling sentence.
  EXPECT_EQ(edit.substr(0, add.size()), add);
  EXPECT_NE(edit.find("multiplies the intensity by (distribution width / 10 + line width) / line width"),
            std::string_view::npos);
  EXPECT_EQ(add.find("multiplies"), std::string_view::npos);
  // A value too wide for twelve characters with six decimals renders as twelve asterisks, which is
  // why OK refuses the intensity 123456.
  EXPECT_EQ(fixed_text(123456.0f, 12, 6), "************");
}

}  // namespace
}  // namespace pelmar
