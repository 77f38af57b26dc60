// The Add doublet dialog driven headlessly: its opening for the first doublet and after a tied
// one, the copy of the line-1 intensity, the rules of the relation buttons (also those that look
// at the doublets of the model when clicked), the checks of OK
// with the last failure reported, the doublet it inserts and the help texts.
#include "components/add_doublet_dialog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "common/fit_control.h"
#include "common/state_records.h"
#include "components/determining_table.h"
#include "components/edit_dialogs.h"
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

class AddDoubletDialogTest : public ComponentDialogTest {
 protected:
  void SetUp() override {
    ComponentDialogTest::SetUp();
    x_range(-4.0f, 4.0f);
  }
};

TEST_F(AddDoubletDialogTest, TheFirstDoubletOpensIndependentWithSinglet1sWidth) {
  load_series({"B1R1", "HI1L01N", "P01L01N", "S01L01N"}, 1, 0, false, false);
  parameter_table.values(4, 1) = 0.85f;
  push_dialog_user("DUBLBOX", [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Doublet 1");
    for (int id : {kDoubletIntensityIndependent, kDoubletLinesSame, kDoubletRatioOwn, kDoubletWidthOwn,
                   kDoubletShiftSplitting})
      EXPECT_TRUE(d.is_checked(id)) << id;
    for (int id : {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletRatioSame, kDoubletRatioOwn,
                   kDoubletWidthSame, kDoubletWidthOwn, kDoubletDistributionWidthField,
                   kDoubletShiftCoefficientField, kDoubletSplittingCoefficientField,
                   kDoubletIntensityLink})
      EXPECT_FALSE(d.is_enabled(id)) << id;
    for (int id : {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletDistribution})
      EXPECT_TRUE(d.is_enabled(id)) << id;
    EXPECT_FALSE(d.is_checked(kDoubletWidthsCommon));
    EXPECT_FALSE(d.is_checked(kDoubletWidthsIndividual));
    EXPECT_FALSE(d.is_checked(kDoubletDistribution));
    EXPECT_EQ(d.item_text(kDoubletWidthField), "    0.850000");
    EXPECT_EQ(d.item_text(kDoubletDistributionWidthField), "    8.500000");  // ten line widths
    EXPECT_EQ(d.item_text(kDoubletShiftCoefficientField), "     0.10000");
    EXPECT_EQ(d.item_text(kDoubletSplittingCoefficientField), "     1.00000");
    EXPECT_EQ(d.item_text(kDoubletIntensityGroup), "Line intensity - can be set by mouse click");
    EXPECT_EQ(d.item_text(kDoubletPositionGroup), "Line positions - can be set by mouse click");
    EXPECT_EQ(d.item_text(kDoubletWidthGroup), "Line widths - can be set by horizontal mouse drag");
    EXPECT_EQ(d.item_text(kDoubletPrompt),
              "After closing the dialogue by the OK button click on both the supposed line peaks!");
    EXPECT_EQ(d.item_text(kDoubletPosition2Fix), "fix splitting");
    // With one intensity for both lines the second field copies the first.
    d.user_type(kDoubletIntensityField, "0.5");
    EXPECT_EQ(d.item_text(kDoubletIntensity2Field), "0.5");
    d.user_click(kDoubletIndependentLines);
    EXPECT_EQ(d.item_text(kDoubletPosition2Fix), "fix shift");
    EXPECT_FALSE(d.is_enabled(kDoubletDistribution));
    d.user_click(kDoubletShiftSplitting);
    EXPECT_TRUE(d.is_enabled(kDoubletDistribution));
    d.user_click(2);
  });
  EXPECT_EQ(add_doublet_dialog(1), 0);
  EXPECT_EQ(fit_control.param_count, 4);
}

TEST_F(AddDoubletDialogTest, AllFieldsTypedInsertTheDoubletWithoutClicks) {
  load_series({"B1R1"}, 0, 0, false, false);
  push_dialog_user("DUBLBOX", [](Dialog& d) {
    d.user_type(kDoubletIntensityField, "0,5");   // a decimal comma is accepted
    d.user_type(kDoubletPositionField, "0.3");
    d.user_type(kDoubletPosition2Field, "1.2");
    d.user_type(kDoubletWidthField, "0.25");
    EXPECT_EQ(d.item_text(kDoubletPrompt), " ");
    EXPECT_EQ(d.item_text(kDoubletIntensityGroup), "Line intensity");
    d.user_click(1);
  });
  EXPECT_EQ(add_doublet_dialog(1), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}));
  EXPECT_FLOAT_EQ(parameter_table.values(2, 1), 0.5f);
  EXPECT_FLOAT_EQ(parameter_table.values(3, 1), 0.3f);
  EXPECT_FLOAT_EQ(parameter_table.values(4, 1), 0.6f);
  EXPECT_FLOAT_EQ(parameter_table.values(5, 1), 0.25f);
  EXPECT_EQ(model_description.model_code.view().substr(2, 2), "01");
  EXPECT_EQ(placement_state.clicks_pending, 0);
}

TEST_F(AddDoubletDialogTest, AnEmptySplittingLeavesTwoClicks) {
  load_series({"B1R1"}, 0, 0, false, false);
  push_dialog_user("DUBLBOX", [](Dialog& d) {
    d.user_type(kDoubletIntensityField, "0.5");
    d.user_type(kDoubletPositionField, "0.3");
    EXPECT_EQ(d.item_text(kDoubletPositionGroup), "Line positions - can be set by mouse click");
    d.user_click(1);
  });
  EXPECT_EQ(add_doublet_dialog(1), 1);
  EXPECT_EQ(placement_state.clicks_pending, 2);
  EXPECT_FLOAT_EQ(component_dialog_values.dialog_second_position, -99999.0f);
}

TEST_F(AddDoubletDialogTest, OkReportsTheLastFailingFieldOnce) {
  load_series({"B1R1"}, 0, 0, false, false);
  ScriptedBoxes boxes;
  boxes.expect("Error", "Numerical value out of admissible range!")   // 592, not the bad 574
      .expect("Error", "Bad numerical value!")                         // an empty width
      .expect("Error", "Numerical value out of admissible range!");    // a distribution width 0
  push_dialog_user("DUBLBOX", [](Dialog& d) {
    d.user_type(kDoubletIntensityField, "abc");
    d.user_type(kDoubletPositionField, "5");
    d.user_click(1);
    EXPECT_TRUE(d.is_open());
    EXPECT_EQ(d.focus(), kDoubletPositionField);
    d.user_type(kDoubletIntensityField, "0.5");
    d.user_type(kDoubletPositionField, "0.3");
    d.user_type(kDoubletWidthField, "");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kDoubletWidthField);
    d.user_type(kDoubletWidthField, "0.3");
    d.user_click(kDoubletDistribution);
    EXPECT_TRUE(d.is_enabled(kDoubletSplittingCoefficientField));
    d.user_type(kDoubletDistributionWidthField, "0");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kDoubletDistributionWidthField);
    d.user_click(2);
  });
  EXPECT_EQ(add_doublet_dialog(1), 0);
  EXPECT_EQ(fit_control.param_count, 1);
}

TEST_F(AddDoubletDialogTest, TheLastDoubletTiedInWidthToDoublet1OpensWithTheCommonWidth) {
  load_series({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01T", "HI1D02S", "P01D02S", "P01D02Q"},
              0, 2, false, false);
  component_relations.WidthRef(1, 2) = -1;
  component_relations.WidthRef(2, 2) = 1;
  parameter_table.values(5, 1) = 0.3f;
  parameter_table.errors(5, 1) = 0.0f;
  push_dialog_user("DUBLBOX", [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Doublet 3");
    EXPECT_TRUE(d.is_checked(kDoubletWidthSame));
    EXPECT_TRUE(d.is_checked(kDoubletIntensityIndependent));
    EXPECT_FALSE(d.is_enabled(kDoubletWidthField));
    EXPECT_TRUE(d.is_checked(kDoubletWidthFix));
    EXPECT_EQ(d.item_text(kDoubletWidthField), "    0.300000");
    d.user_type(kDoubletIntensityField, "0.1");
    d.user_type(kDoubletPositionField, "1.0");
    d.user_type(kDoubletPosition2Field, "2.0");
    d.user_click(1);
  });
  // Doublet 1 is the only width-determining doublet: no table, the new doublet takes its width.
  EXPECT_EQ(add_doublet_dialog(1), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01T",
                                               "HI1D02S", "P01D02S", "P01D02Q", "HI1D03S", "P01D03S",
                                               "P01D03Q"}));
  EXPECT_EQ(component_relations.WidthRef(3, 2), 1);
}

TEST_F(AddDoubletDialogTest, TheLastDoubletsLineIntensitiesChooseTheNewOnes) {
  // A doublet whose line 2 is a ratio determining the others' (HP2D..O): the new doublet opens
  // with the ratio of the determining doublet, shown and fixed as it is.
  load_series({"B1R1", "HI1D01S", "HP2D01O", "P01D01S", "P01D01Q", "S01D01S"}, 0, 1, false, false);
  parameter_table.values(3, 1) = 0.75f;
  parameter_table.errors(3, 1) = 0.0f;
  push_dialog_user("DUBLBOX", [](Dialog& d) {
    EXPECT_TRUE(d.is_checked(kDoubletLinesRelative));
    for (int id : {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletLinesRelative, kDoubletIntensity2Field,
                   kDoubletIntensity2Fix})
      EXPECT_FALSE(d.is_enabled(id)) << id;
    EXPECT_EQ(d.item_text(kDoubletIntensity2Field), "    0.750000");
    EXPECT_TRUE(d.is_checked(kDoubletIntensity2Fix));
    EXPECT_EQ(d.item_text(kDoubletIntensity2Fix), "fix ratio to the first line");
    d.user_click(2);
  });
  EXPECT_EQ(add_doublet_dialog(1), 0);

  // A last doublet with its own line-2 intensity: the new one too, its field empty.
  load_series({"B1R1", "HI1D01N", "HI2D01N", "P01D01S", "P01D01Q", "S01D01S"}, 0, 1, false, false);
  push_dialog_user("DUBLBOX", [](Dialog& d) {
    EXPECT_TRUE(d.is_checked(kDoubletLinesAbsolute));
    EXPECT_TRUE(d.is_enabled(kDoubletIntensity2Field));
    EXPECT_EQ(d.item_text(kDoubletIntensity2Field), "");
    EXPECT_FALSE(d.is_enabled(kDoubletRatioSame));
    d.user_click(2);
  });
  EXPECT_EQ(add_doublet_dialog(1), 0);
}

TEST_F(AddDoubletDialogTest, TheDistributionSwitchTakesTheDefaultsOfItsGroup) {
  // Doublet 1 plain with two widths, doublet 2 with the model's distribution.
  load_series({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01N", "S02D01N", "HI1D02S", "P01D02S",
               "P01D02Q", "S01D02S", "DS1D02S", "DK1D02S", "DK1D02Q"},
              0, 2, false, false);
  parameter_table.values(11, 1) = 2.5f;
  push_dialog_user("DUBLBOX", [](Dialog& d) {
    // A distribution exists: the new doublet opens with one, without its own splitting coefficient.
    EXPECT_TRUE(d.is_checked(kDoubletDistribution));
    EXPECT_TRUE(d.is_enabled(kDoubletDistributionWidthField));
    EXPECT_FALSE(d.is_enabled(kDoubletSplittingCoefficientField));
    EXPECT_EQ(d.item_text(kDoubletDistributionWidthField), "    2.500000");
    EXPECT_TRUE(d.is_checked(kDoubletWidthsCommon));
    // Without: the defaults of doublet 1, in front of the distribution doublets.
    d.user_click(kDoubletDistribution);
    EXPECT_FALSE(d.is_enabled(kDoubletDistributionWidthField));
    EXPECT_TRUE(d.is_checked(kDoubletWidthsIndividual));
    d.user_click(2);
  });
  EXPECT_EQ(add_doublet_dialog(1), 0);
}

// The rules of the relation buttons that look at the doublets of the model when they are clicked,
// one row each: the model, the clicks, and the states and texts the dialog then shows.  A doublet
// is structure-compatible when it has a second-line intensity exactly when "individual, given
// absolutely" is checked and a second width exactly when "individual for both lines" is.
TEST_F(AddDoubletDialogTest, TheRelationButtonsLookAtTheDoubletsOfTheModelWhenClicked) {
  enum class Model {
    kPlain,     // one doublet: one intensity, one width
    kTwoLines,  // one doublet: two line intensities, one width
    kTwoLinesTwoWidths,
    kSharedWidths,  // doublet 1 with two lines and two widths that doublet 2 (two lines) shares
    kRatio,         // doublet 1 determines its line ratio 0.75 (fixed); doublet 2 has two lines
    kTiedLines,     // doublet 1 with two lines and two widths determines the intensity of doublet 2
  };
  struct Case {
    const char* what;
    Model model;
    std::vector<int> clicks;
    std::vector<int> checked, enabled, disabled;
    std::vector<std::pair<int, const char*>> texts;
  };
  const Case cases[] = {
      // 576: no structure-compatible doublet to take widths from.
      {"by ratio with no doublet of the same lines keeps own widths", Model::kTwoLinesTwoWidths, {kDoubletLinesSame, kDoubletByRatio}, {kDoubletByRatio, kDoubletWidthOwn}, {}, {kDoubletWidthSame, kDoubletWidthOwn}, {{kDoubletIntensityFix, "fix ratio"}}},
      // 584: the widths of a compatible doublet; none compatible makes the intensity independent.
      {"widths of a compatible doublet free the ratio buttons", Model::kPlain, {kDoubletByRatio, kDoubletWidthSame}, {kDoubletByRatio, kDoubletWidthSame}, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletRatioSame, kDoubletRatioOwn}, {kDoubletWidthField, kDoubletWidthFix}, {}},
      {"widths of no compatible doublet make the intensity independent", Model::kTwoLinesTwoWidths, {kDoubletLinesSame, kDoubletWidthSame}, {kDoubletIntensityIndependent, kDoubletWidthSame}, {kDoubletRatioSame, kDoubletRatioOwn}, {kDoubletByRatio, kDoubletIntensityIndependent}, {}},
      // 579 with two widths: no doublet has both a second line and a second width to follow.
      {"two absolute lines with two widths and nobody to follow", Model::kPlain, {kDoubletByRatio, kDoubletWidthSame, kDoubletWidthsIndividual, kDoubletLinesAbsolute}, {kDoubletIntensityIndependent, kDoubletLinesAbsolute}, {kDoubletIntensity2Field}, {kDoubletByRatio, kDoubletIntensityIndependent}, {{kDoubletIntensity2Field, ""}, {kDoubletIntensity2Fix, "fix intensity"}}},
      // 587 with two absolute lines: likewise for the widths.
      {"two widths with two absolute lines and nobody to follow", Model::kTwoLines, {kDoubletLinesSame, kDoubletLinesAbsolute, kDoubletByRatio, kDoubletWidthSame, kDoubletWidthsIndividual}, {kDoubletWidthOwn, kDoubletWidthsIndividual}, {kDoubletWidth2Field}, {kDoubletWidthSame, kDoubletWidthOwn}, {}},
      // 577 with two lines and two widths: every doublet is tied in intensity, none to take widths from.
      {"an independent intensity beside doublets tied in intensity", Model::kTiedLines, {kDoubletLinesAbsolute, kDoubletIntensityIndependent}, {kDoubletIntensityIndependent, kDoubletWidthOwn}, {}, {kDoubletWidthSame, kDoubletWidthOwn}, {{kDoubletIntensityFix, "fix intensity"}}},
      // 585 with two lines and two widths: a doublet with both that is independent in intensity
      // and widths lets the intensity be tied; one whose widths determine others does not.
      {"own widths beside an independent doublet of both", Model::kTwoLinesTwoWidths, {kDoubletWidthOwn}, {kDoubletWidthOwn}, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletWidthField}, {}, {}},
      {"own widths beside a doublet that determines widths", Model::kSharedWidths, {kDoubletWidthOwn}, {kDoubletWidthOwn, kDoubletIntensityIndependent}, {kDoubletWidthField, kDoubletWidth2Field}, {kDoubletByRatio, kDoubletIntensityIndependent}, {}},
      // 580 and 600 while a doublet determines the line ratio.
      {"a relative second line takes the determining ratio", Model::kRatio, {kDoubletLinesRelative}, {kDoubletLinesRelative, kDoubletIntensityIndependent, kDoubletRatioSame}, {kDoubletRatioSame, kDoubletRatioOwn}, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletWidthSame, kDoubletWidthOwn}, {{kDoubletIntensity2Field, ""}, {kDoubletIntensity2Fix, "fix ratio to the first line"}}},
      {"the determining ratio shown", Model::kRatio, {kDoubletLinesRelative, kDoubletRatioSame}, {kDoubletRatioSame, kDoubletIntensity2Fix}, {kDoubletByRatio, kDoubletIntensityIndependent, kDoubletWidthSame, kDoubletWidthOwn}, {kDoubletIntensity2Field, kDoubletIntensity2Fix}, {{kDoubletIntensity2Field, "    0.750000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    switch (c.model) {
      case Model::kPlain:
        load_series({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}, 0, 1, false, false);
        break;
      case Model::kTwoLines:
        load_series({"B1R1", "HI1D01N", "HI2D01N", "P01D01S", "P01D01Q", "S01D01S"}, 0, 1, false, false);
        break;
      case Model::kTwoLinesTwoWidths:
        load_series({"B1R1", "HI1D01N", "HI2D01N", "P01D01S", "P01D01Q", "S01D01N", "S02D01N"}, 0, 1, false, false);
        break;
      case Model::kSharedWidths:
        load_series({"B1R1", "HI1D01N", "HI2D01N", "P01D01S", "P01D01Q", "S01D01O", "S02D01O", "HI1D02N", "HI2D02N",
                     "P01D02S", "P01D02Q"},
                    0, 2, false, false);
        component_relations.WidthRef(1, 2) = -1;
        component_relations.WidthRef(2, 2) = 1;
        break;
      case Model::kRatio:
        load_series({"B1R1", "HI1D01S", "HP2D01O", "P01D01S", "P01D01Q", "S01D01S", "HI1D02N", "HI2D02N", "P01D02S",
                     "P01D02Q", "S01D02S"},
                    0, 2, false, false);
        component_relations.RatioRef(1, 2) = -1;
        parameter_table.values(3, 1) = 0.75f;
        parameter_table.errors(3, 1) = 0.0f;
        break;
      case Model::kTiedLines:
        load_series({"B1R1", "HI1D01T", "HI2D01O", "P01D01S", "P01D01Q", "S01D01N", "S02D01N", "HR1D02S", "P01D02S",
                     "P01D02Q", "S01D02N", "S02D02N"},
                    0, 2, false, false);
        component_relations.IntensityRef(1, 2) = -1;
        component_relations.IntensityRef(2, 2) = 1;
        break;
    }
    push_dialog_user("DUBLBOX", [&c](Dialog& d) {
      click_and_expect(d, c);
      d.user_click(2);
    });
    EXPECT_EQ(add_doublet_dialog(1), 0);
  }
}

// The bounds box opened by a "<>" button: it confirms the pair typed.
void bounds_typed(const char* lower, const char* upper) {
  push_dialog_user("BOUNDBOX", [=](Dialog& b) {
    b.user_type(kBoundLowerField, lower);
    b.user_type(kBoundUpperField, upper);
    b.user_click(1);
  });
}

// What a slot of the new doublet holds in a spectrum: its value, error entry (0 fixed, 1 free) and
// bounds.
struct SlotContent {
  float value, error, lower, upper;
  bool operator==(const SlotContent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SlotContent& c) {
  return out << c.value << " error " << c.error << " bounds " << c.lower << ".." << c.upper;
}

// The first doublet with two absolute line intensities, two widths and the model's first
// distribution, every field typed: each fix box disables its "<>" button while it is checked (the
// widths' box both of theirs), each "<>" keeps the pair typed for its own field, and OK writes
// the values, the fixes and the pairs into every spectrum (the splitting and its pair halved; the
// coefficient for the splitting fixed even with its box cleared).
TEST_F(AddDoubletDialogTest, TheFixBoxesAndBoundsOfEveryFieldGoIntoItsParameter) {
  load_series({"B1R1"}, 0, 0, false, false);
  push_dialog_user("DUBLBOX", [](Dialog& d) {
    d.user_click(kDoubletLinesAbsolute);
    d.user_click(kDoubletWidthsIndividual);
    d.user_click(kDoubletDistribution);
    const std::pair<int, const char*> typed[] = {
        {kDoubletIntensityField, "0.5"}, {kDoubletIntensity2Field, "0.4"}, {kDoubletWidthField, "0.25"}, {kDoubletWidth2Field, "0.3"}, {kDoubletPositionField, "0.3"}, {kDoubletPosition2Field, "1.2"}, {kDoubletDistributionWidthField, "2"}, {kDoubletShiftCoefficientField, "0.2"}, {kDoubletSplittingCoefficientField, "1.5"}};
    for (const auto& [id, text] : typed) d.user_type(id, text);
    for (int id : {kDoubletIntensityBounds, kDoubletIntensity2Bounds, kDoubletWidthBounds, kDoubletWidth2Bounds,
                   kDoubletPositionBounds, kDoubletPosition2Bounds, kDoubletDistributionWidthBounds,
                   kDoubletShiftCoefficientBounds})
      EXPECT_TRUE(d.is_enabled(id)) << id;
    EXPECT_TRUE(d.is_checked(kDoubletSplittingCoefficientFix));
    EXPECT_FALSE(d.is_enabled(kDoubletSplittingCoefficientBounds));
    // Each fix box and the "<>" buttons it governs.
    const struct {
      int fix;
      std::vector<int> bounds;
      bool checked;  // after the click
    } fixes[] = {
        {kDoubletIntensityFix, {kDoubletIntensityBounds}, true},
        {kDoubletPosition2Fix, {kDoubletPosition2Bounds}, true},
        {kDoubletWidthFix, {kDoubletWidthBounds, kDoubletWidth2Bounds}, true},
        {kDoubletWidthFix, {kDoubletWidthBounds, kDoubletWidth2Bounds}, false},
        {kDoubletShiftCoefficientFix, {kDoubletShiftCoefficientBounds}, true},
        {kDoubletSplittingCoefficientFix, {kDoubletSplittingCoefficientBounds}, false},
    };
    for (const auto& f : fixes) {
      d.user_click(f.fix);
      EXPECT_EQ(d.is_checked(f.fix), f.checked) << f.fix;
      for (int id : f.bounds) EXPECT_EQ(d.is_enabled(id), !f.checked) << f.fix << " " << id;
    }
    EXPECT_TRUE(d.is_enabled(kDoubletIntensity2Bounds));  // the other fields' buttons stay
    EXPECT_TRUE(d.is_enabled(kDoubletPositionBounds));
    const struct {
      int button;
      const char *lower, *upper;
    } pairs[] = {{kDoubletIntensity2Bounds, "0.3", "0.6"}, {kDoubletWidth2Bounds, "0.2", "0.4"}, {kDoubletPositionBounds, "-0.1", "0.5"}, {kDoubletDistributionWidthBounds, "1", "5"}, {kDoubletSplittingCoefficientBounds, "0.5", "2"}};
    for (const auto& p : pairs) {
      bounds_typed(p.lower, p.upper);
      d.user_click(p.button);
    }
    d.user_click(1);
  });
  ASSERT_EQ(add_doublet_dialog(1), 1);
  EXPECT_EQ(placement_state.clicks_pending, 0);
  const std::pair<const char*, SlotContent> expected[] = {
      {"HI1D01N", {0.5f, 0, 0, 0}},
      {"HI2D01N", {0.4f, 1, 0.3f, 0.6f}},
      {"P01D01S", {0.3f, 1, -0.1f, 0.5f}},
      {"P01D01Q", {0.6f, 0, 0, 0}},
      {"S01D01N", {0.25f, 1, 0, 0}},
      {"S02D01N", {0.3f, 1, 0.2f, 0.4f}},
      {"DS1D01S", {2.0f, 1, 1.0f, 5.0f}},
      {"DK1D01S", {0.2f, 0, 0, 0}},
      {"DK1D01Q", {1.5f, 0, 0.5f, 2.0f}},
  };
  EXPECT_EQ(fit_control.param_count, 10);
  for (const auto& [name, content] : expected) {
    const int i = slot_named(name);
    for (int k = 1; k <= kSeriesSpectra; ++k) {
      const ParameterTable& t = parameter_table;
      EXPECT_EQ((SlotContent{t.values(i, k), t.errors(i, k), t.lower(i, k), t.upper(i, k)}), content)
          << name << " in spectrum " << k;
    }
  }
}

// "same for both lines" after two widths were typed: the fields show the widths the dialog
// remembers (those of the opening, or those a failed OK accepted), the second field disabled and
// following the first, and the doublet gets one width.
TEST_F(AddDoubletDialogTest, OneWidthForBothLinesShowsTheRememberedWidthsAndInsertsOne) {
  struct Case {
    const char* what;
    bool failed_ok_first;  // an OK refused for the position after the widths were typed
    const char* width_shown;
    const char* width2_shown;
    float width;
  };
  const Case cases[] = {
      {"the widths of the opening", false, "    0.850000", "    0.850000", 0.85f},
      {"the widths a failed OK accepted", true, "0.3", "0.4", 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_series({"B1R1", "HI1L01N", "P01L01N", "S01L01N"}, 1, 0, false, false);
    parameter_table.values(4, 1) = 0.85f;  // the singlet's width, the doublet's first
    ScriptedBoxes boxes;
    if (c.failed_ok_first) boxes.expect("Error", "Numerical value out of admissible range!");
    push_dialog_user("DUBLBOX", [&c](Dialog& d) {
      d.user_type(kDoubletIntensityField, "0.5");
      d.user_type(kDoubletPositionField, "0.3");
      d.user_type(kDoubletPosition2Field, "1.2");
      d.user_click(kDoubletWidthsIndividual);
      d.user_type(kDoubletWidthField, "0.3");
      d.user_type(kDoubletWidth2Field, "0.4");
      if (c.failed_ok_first) {
        d.user_type(kDoubletPositionField, "9");
        d.user_click(1);
        ASSERT_TRUE(d.is_open());
        d.user_type(kDoubletPositionField, "0.3");
      }
      d.user_click(kDoubletWidthsCommon);
      EXPECT_EQ(d.item_text(kDoubletWidthField), c.width_shown);
      EXPECT_EQ(d.item_text(kDoubletWidth2Field), c.width2_shown);
      EXPECT_FALSE(d.is_enabled(kDoubletWidth2Field));
      EXPECT_FALSE(d.is_enabled(kDoubletWidth2Bounds));
      d.user_click(1);
    });
    ASSERT_EQ(add_doublet_dialog(1), 1);
    EXPECT_EQ(count_named("S02D", 1, ""), 0);
    EXPECT_FLOAT_EQ(parameter_table.values(slot_named("S01D01S"), 1), c.width);
  }
}

TEST_F(AddDoubletDialogTest, HelpTextsKeepTheirDashAndCarriageReturns) {
  EXPECT_NE(doublet_box_help(kDoubletDistribution).find("coefficients. \u2013 Otherwise"),
            std::string_view::npos);
  EXPECT_NE(doublet_box_help(kDoubletShiftCoefficientField).find("isomer:\risomer shift"),
            std::string_view::npos);
  EXPECT_EQ(doublet_box_help(kDoubletSplittingCoefficientField).find('\n'), std::string_view::npos);
  EXPECT_EQ(doublet_box_help(kDoubletByRatio).substr(0, 9), "Directly ");
  EXPECT_EQ(doublet_box_help(kDoubletIntensityLink), "No help subject is associated with this item.");
  // The edit dialog's distribution switch also says how OK rescales the intensity; the Add
  // dialog, which rescales nothing, does not.
  const std::string_view add = doublet_box_help(kDoubletDistribution);
  const std::string_view edit = edit_doublet_help(kDoubletDistribution);
  EXPECT_EQ(edit.substr(0, add.size()), add);
  EXPECT_NE(edit.find("multiplies the intensity by (distribution width / 10 + line width) / line width"),
            std::string_view::npos);
  EXPECT_EQ(add.find("multiplies"), std::string_view::npos);
}

}  // namespace
}  // namespace pelmar
