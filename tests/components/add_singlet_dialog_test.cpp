// The Add singlet dialog driven headlessly: its opening for empty and filled models, the group
// labels and the prompt, the bounds buttons, the checks of OK, and the insertion it starts.
#include "components/add_singlet_dialog.h"

#include <gtest/gtest.h>

#include "common/fit_control.h"
#include "common/state_records.h"
#include "components/determining_table.h"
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

// The fixture adds a model holding only the first name, with a fixed default width that the
// opening shows.
class AddSingletDialogTest : public ComponentDialogTest {
 protected:
  static void empty_model() {
    load_series({"B1R3"}, 0, 0, false, false);
    // The default width is shown in the width field when no singlet exists to follow.
    component_dialog_values.default_line_width = 0.1954f;
  }
};

TEST_F(AddSingletDialogTest, AnEmptyModelOffersNoRelationAndTheDefaultWidth) {
  empty_model();
  push_dialog_user("SINGLBOX", [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Singlet 1");
    EXPECT_TRUE(d.is_checked(kSingletIntensityIndependent));
    EXPECT_TRUE(d.is_checked(kSingletWidthOwn));
    for (int id : {kSingletByRatio, kSingletIntensityIndependent, kSingletWidthSame, kSingletWidthOwn})
      EXPECT_FALSE(d.is_enabled(id)) << id;
    // With no earlier singlet, the intensity fix caption reads "fix it"; beside singlets it reads
    // "fix intensity".
    EXPECT_EQ(d.item_text(kSingletIntensityFix), "fix it");
    EXPECT_EQ(d.item_text(kSingletWidthField), "    0.195400");
    EXPECT_EQ(d.item_text(kSingletIntensityGroup), "Line intensity - can be set by mouse click");
    EXPECT_EQ(d.item_text(kSingletPositionGroup), "Line position - can be set by mouse click");
    EXPECT_EQ(d.item_text(kSingletWidthGroup), "Line width - can be set by horizontal mouse drag");
    EXPECT_EQ(d.item_text(kSingletPrompt),
              "After closing the dialogue by the OK button click on the supposed line peak!");
    EXPECT_TRUE(d.is_enabled(kSingletWidthBounds));
    EXPECT_FALSE(d.is_enabled(kSingletIntensityBounds));
    EXPECT_FALSE(d.is_enabled(kSingletIntensityLink));
    // Typing enables the bounds button and drops the label's suffix; the fix box disables it.
    d.user_type(kSingletIntensityField, "0.1");
    EXPECT_EQ(d.item_text(kSingletIntensityGroup), "Line intensity");
    EXPECT_TRUE(d.is_enabled(kSingletIntensityBounds));
    d.user_click(kSingletIntensityFix);
    EXPECT_FALSE(d.is_enabled(kSingletIntensityBounds));
    // The fix box is unchecked again before the position is typed.
    d.user_click(kSingletIntensityFix);
    d.user_type(kSingletPositionField, "0.25");
    // Once intensity and position are typed, the prompt becomes a single space; the width already
    // has its default.
    EXPECT_EQ(d.item_text(kSingletPrompt), " ");
    d.user_click(2);
  });
  EXPECT_EQ(add_singlet_dialog(1), 0);
  EXPECT_EQ(fit_control.param_count, 1);
}

TEST_F(AddSingletDialogTest, TheLastSingletTiedInWidthShowsTheDeterminingWidth) {
  load_series({"B1R3", "HI1L01N", "P01L01N", "S01L01N", "HI1L02N", "P01L02N", "S01L02O",
               "HI1L03N", "P01L03N"},
              3, 0, false, false);
  // The third singlet's width refers to the second singlet's, so the dialog follows that width.
  component_relations.WidthRef(2, 3) = -1;
  component_relations.WidthRef(3, 3) = 2;
  // Row 7 is the second singlet's width, and the zero error comes with its fix box checked below.
  parameter_table.values(7, 1) = 0.3f;
  parameter_table.errors(7, 1) = 0.0f;
  shell.display_format = "(f12.4,a)";
  push_dialog_user("SINGLBOX", [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Singlet 4");
    EXPECT_TRUE(d.is_checked(kSingletWidthSame));
    EXPECT_FALSE(d.is_enabled(kSingletWidthField));
    EXPECT_FALSE(d.is_enabled(kSingletWidthFix));
    EXPECT_FALSE(d.is_enabled(kSingletWidthBounds));
    EXPECT_TRUE(d.is_checked(kSingletWidthFix));
    EXPECT_EQ(d.item_text(kSingletWidthField), "      0.3000");
    EXPECT_TRUE(d.is_checked(kSingletIntensityIndependent));
    EXPECT_EQ(d.item_text(kSingletIntensityFix), "fix intensity");
    d.user_click(2);
  });
  EXPECT_EQ(add_singlet_dialog(1), 0);
  // Even after cancelling, opening has copied the determining width into the default width.
  EXPECT_FLOAT_EQ(component_dialog_values.default_line_width, 0.3f);
}

TEST_F(AddSingletDialogTest, OkStopsAtTheFirstBadFieldAndThenInsertsTheTypedValues) {
  empty_model();
  ScriptedBoxes boxes;
  // The four OK clicks each meet one refusal, in this order, before the fifth is accepted.
  boxes.expect("Error", "Numerical value out of admissible range!")   // intensity 123456
      .expect("Error", "Numerical value out of admissible range!")    // width 0
      .expect("Error", "Numerical value out of admissible range!")    // position outside
      .expect("Error", "Must hold: 'Lower bound' < 'Value' < 'Upper bound'!");
  push_dialog_user("SINGLBOX", [](Dialog& d) {
    d.user_type(kSingletIntensityField, "123456");
    d.user_type(kSingletPositionField, "12");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kSingletIntensityField);
    // A comma decimal is accepted, as the stored 0.5 below shows.
    d.user_type(kSingletIntensityField, "0,5");
    d.user_type(kSingletWidthField, "0");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kSingletWidthField);
    d.user_type(kSingletWidthField, "0.25");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kSingletPositionField);
    d.user_type(kSingletPositionField, "1.5");
    // Opens BOUNDBOX, where the lower bound is typed as "0,5".
    d.user_click(kSingletIntensityBounds);   // lower bound 0.5
    d.user_type(kSingletIntensityField, "0.4");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kSingletIntensityField);
    EXPECT_TRUE(d.is_open());
    // A value equal to the lower bound passes, even though the message states strict inequality.
    d.user_type(kSingletIntensityField, "0.5");   // equal to the bound: accepted
    d.user_click(kSingletPositionFix);
    d.user_click(1);
  });
  push_dialog_user("BOUNDBOX", [](Dialog& d) {
    d.user_type(kBoundLowerField, "0,5");
    d.user_click(1);
  });
  // Every spectrum row k receives the same three cells.
  EXPECT_EQ(add_singlet_dialog(2), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R3", "HI1L01N", "P01L01N", "S01L01N"}));
  for (int k = 1; k <= kSeriesSpectra; ++k) {
    EXPECT_EQ(cell(2, k), (Cell{0.5f, 1, 0.5f, 0, 0, 0}));
    EXPECT_EQ(cell(3, k), (Cell{1.5f, 0, 0, 0, 0, 0}));
    EXPECT_EQ(cell(4, k), (Cell{0.25f, 1, 0, 0, 0, 0}));
  }
  // Nothing was left empty, so no clicks are pending.
  EXPECT_EQ(placement_state.clicks_pending, 0);
  EXPECT_FLOAT_EQ(component_dialog_values.dialog_intensity, 0.5f);
  EXPECT_FLOAT_EQ(component_dialog_values.dialog_position, 1.5f);
  // The model code after the insertion is the value set by this path.
  EXPECT_EQ(model_description.model_code, "000001");
}

// Only the position is typed; the width keeps the default shown at opening.
TEST_F(AddSingletDialogTest, OnlyThePositionTypedLeavesTheIntensityToTheClick) {
  empty_model();
  push_dialog_user("SINGLBOX", [](Dialog& d) {
    d.user_type(kSingletPositionField, "-2");
    d.user_click(1);
  });
  EXPECT_EQ(add_singlet_dialog(1), 1);
  // The intensity stays empty, stored as 0, and one click with one marker is pending for it.
  EXPECT_TRUE(is_empty_value(component_dialog_values.dialog_intensity));
  EXPECT_EQ(parameter_table.values(2, 1), 0.0f);
  EXPECT_EQ(placement_state.clicks_pending, 1);
  EXPECT_EQ(placement_state.marker_count, 1);
  // The default width also reaches spectrum 3, not only spectrum 1.
  EXPECT_FLOAT_EQ(parameter_table.values(4, 3), 0.1954f);   // the width shown at opening
}

// load_singlet_series gives two singlets that could determine the ratio, so OK opens the
// DeterminingSinglets table.
TEST_F(AddSingletDialogTest, ByRatioWithTwoCandidatesAsksTheTableAndItsCancelChangesNothing) {
  load_singlet_series();
  const Snapshot before = snapshot();
  push_dialog_user("SINGLBOX", [](Dialog& d) {
    d.user_click(kSingletByRatio);
    d.user_click(kSingletWidthOwn);
    d.user_click(1);
  });
  // Button 2 cancels the table, so the dialog returns 0 and the snapshot shows nothing changed.
  push_dialog_user("DeterminingSinglets", [](Dialog& d) { d.user_click(2); });
  EXPECT_EQ(add_singlet_dialog(1), 0);
  EXPECT_TRUE(snapshot() == before);

  push_dialog_user("SINGLBOX", [](Dialog& d) {
    d.user_click(kSingletByRatio);
    d.user_click(kSingletWidthOwn);
    d.user_click(1);
  });
  // Pressing the first numbered row of the table chooses that singlet, and the singlet is added.
  push_dialog_user("DeterminingSinglets", [](Dialog& d) { d.user_press(kTableNumberBase + 1); });
  EXPECT_EQ(add_singlet_dialog(1), 1);
  // names() is indexed from 0, unlike the 1-based rows of parameter_table.
  EXPECT_EQ(names()[10], "HR1L03N");
  EXPECT_EQ(names()[7], "HI1L04N");
}

}  // namespace
}  // namespace pelmar
