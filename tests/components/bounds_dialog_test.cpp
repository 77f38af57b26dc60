// The bounds dialog driven headlessly: the opening texts, the checks of OK, Cancel and help.
#include "components/bounds_dialog.h"

#include <gtest/gtest.h>

#include "components/component_records.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "resources/component_dialogs.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using platform::Dialog;
using platform::push_dialog_user;
using resources::kBoundLowerField;
using resources::kBoundUpperField;
using testing_support::ScriptedBoxes;

class BoundsDialogTest : public ::testing::Test {
 protected:
  // Each queued scripted user must have been taken by a dialog, and no dialog may have opened
  // without one; the queue is cleared so the next test starts empty.
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    EXPECT_EQ(platform::pending_dialog_users(), 0);
    platform::clear_dialog_users();
  }
  // The pair goes into the shared component_dialog_values record, which supplies the dialog's
  // opening texts, and the user answers the next "BOUNDBOX" dialog; call this before bound_box.
  static void open_with(float lower, float upper, platform::DialogUser user) {
    component_dialog_values.bound_lower = lower;
    component_dialog_values.bound_upper = upper;
    push_dialog_user("BOUNDBOX", std::move(user));
  }
};

TEST_F(BoundsDialogTest, OpeningTexts) {
  struct Case {
    float lower, upper;
    const char* lower_text;
    const char* upper_text;
  };
  // Both fields are blank only when both bounds are zero; otherwise a zero shows as "  0.000000".
  // Each text is ten characters wide, some larger values show fewer decimals (12.5 gives "
  // 12.500"), and -150 does not fit, so it shows stars.
  const Case cases[] = {
      {0, 0, "", ""},
      {0, 5, "  0.000000", "  5.000000"},
      {12.5f, 0, "    12.500", "  0.000000"},
      {-3, 1500, " -3.000000", "  1500.000"},
      {-150, 9.9999f, "**********", "  9.999900"},
  };
  for (const Case& c : cases) {
    open_with(c.lower, c.upper, [&](Dialog& d) {
      EXPECT_EQ(d.item_text(kBoundLowerField), c.lower_text);
      EXPECT_EQ(d.item_text(kBoundUpperField), c.upper_text);
      EXPECT_EQ(d.focus(), kBoundLowerField);
      // Control 2 is Cancel, so bound_box returns 0 and stores nothing.
      d.user_click(2);
    });
    EXPECT_EQ(bound_box(), 0);
  }
}

TEST_F(BoundsDialogTest, OkTakesBothFieldsAndEmptyMeansNoBound) {
  open_with(1, 5, [](Dialog& d) {
    d.user_type(kBoundLowerField, "");
    d.user_type(kBoundUpperField, "1,5");
    // Enter acts as OK. The comma is taken as a decimal point ("1,5" gives 1.5), and an emptied
    // field stores 0.
    d.user_enter();
  });
  EXPECT_EQ(bound_box(), 1);
  EXPECT_EQ(component_dialog_values.bound_lower, 0.0f);
  EXPECT_EQ(component_dialog_values.bound_upper, 1.5f);
  open_with(0, 5, [](Dialog& d) { d.user_click(1); });   // unchanged texts give the same pair
  EXPECT_EQ(bound_box(), 1);
  EXPECT_EQ(component_dialog_values.bound_lower, 0.0f);
  EXPECT_EQ(component_dialog_values.bound_upper, 5.0f);
}

TEST_F(BoundsDialogTest, RefusalsReportTheLastFailedFieldAndKeepTheDialogOpen) {
  ScriptedBoxes boxes;
  boxes.expect("Error", "Numerical value out of admissible range!")
      .expect("Error", "Bad numerical value!")
      .expect("Error", "Numerical value out of admissible range!");
  // Each refused OK shows one Error box and keeps the dialog open, with focus on the last field
  // that failed. Here 1000 and -100 are out of range, while 999.999999 is accepted.
  open_with(0, 0, [](Dialog& d) {
    d.user_type(kBoundLowerField, "1000");
    d.user_click(1);
    EXPECT_TRUE(d.is_open());
    EXPECT_EQ(d.focus(), kBoundLowerField);
    d.user_type(kBoundLowerField, "0.25");
    d.user_type(kBoundUpperField, "x");
    d.user_click(1);   // the lower field is stored although the upper one fails
    EXPECT_EQ(d.focus(), kBoundUpperField);
    EXPECT_EQ(component_dialog_values.bound_lower, 0.25f);
    d.user_type(kBoundLowerField, "-100");
    d.user_type(kBoundUpperField, "999.999999");
    d.user_click(1);
    EXPECT_EQ(d.focus(), kBoundLowerField);
    d.user_click(2);
  });
  float lower = 7, upper = 8;
  // Cancel returns 0 and leaves the pair as passed.
  EXPECT_EQ(edit_bound_pair(lower, upper), 0);
  EXPECT_EQ(lower, 7.0f);   // the caller's pair is untouched by a cancelled dialog
  EXPECT_EQ(upper, 8.0f);
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::kIconWarning);
}

TEST_F(BoundsDialogTest, TheCallersPairTakesTheCellsBackOnlyAfterOk) {
  // No open_with here: edit_bound_pair loads the record from the caller's pair, so 0.1 shows as "
  // 0.100000".
  push_dialog_user("BOUNDBOX", [](Dialog& d) {
    EXPECT_EQ(d.item_text(kBoundLowerField), "  0.100000");
    d.user_type(kBoundUpperField, "");
    d.user_click(1);
  });
  float lower = 0.1f, upper = 0.9f;
  // After OK both values are copied back, and the emptied upper field becomes 0.
  EXPECT_EQ(edit_bound_pair(lower, upper), 1);
  EXPECT_EQ(lower, 0.1f);
  EXPECT_EQ(upper, 0.0f);
}

TEST_F(BoundsDialogTest, HelpTexts) {
  std::vector<std::string> shown;
  // Replacing the hook records each help text instead of showing a popup.
  platform::hooks().help_popup = [&](std::string_view text, platform::Point) {
    shown.emplace_back(text);
    return 1;
  };
  push_dialog_user("BOUNDBOX", [](Dialog& d) {
    // The two fields, OK (1), Cancel (2) and an id without a help subject (-1), one help request
    // each, in this order.
    for (int id : {kBoundLowerField, kBoundUpperField, 1, 2, -1}) d.user_help(id, {1, 1});
    d.user_click(2);
  });
  bound_box();
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_NE(shown[0].find("lower boundary of the parameter the button “<>”"), std::string::npos);
  EXPECT_NE(shown[1].find("upper boundary"), std::string::npos);
  EXPECT_EQ(shown[2], "Closes this dialogue window saving the realized changes.");
  EXPECT_EQ(shown[3], "Closes this dialogue window without saving the realized changes.");
  EXPECT_EQ(shown[4], "No help subject is associated with this item.");
}

}  // namespace
}  // namespace pelmar
