// The determining-singlet table driven headlessly: the cells and their colours, the boxed
// numbers, the highlighted row of the edited singlet, a choice by a mouse press, and Cancel.
#include "components/determining_table.h"

#include <gtest/gtest.h>

#include "common/state_records.h"
#include "components/number_field.h"
#include "model/model_columns.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "series_fixture.h"

namespace pelmar {
namespace {

using namespace testing_support;
using platform::ControlKind;
using platform::Dialog;
using platform::push_dialog_user;

int cell_id(int r, int c) { return kTableCellBase + (r - 1) * kSingletTableColumns + c; }

bool boxed(const Dialog& d, int r) {
  const platform::ControlState* c = d.find(kTableNumberBase + r);
  return c != nullptr && c->kind == ControlKind::Edit;
}

bool has_heading(const Dialog& d, std::string_view text) {
  for (const auto& c : d.controls())
    if (c.kind == ControlKind::Static && c.text == text) return true;
  return false;
}

class DeterminingSingletTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    platform::clear_dialog_users();
  }
  // Three independent singlets with own widths in a model of singlets only.
  static void three_independent() {
    load_series({"B1R3", "HI1L01N", "P01L01N", "S01L01N", "HI1L02N", "P01L02N", "S01L02N",
                 "HI1L03N", "P01L03N", "S01L03N"},
                3, 0, false, false);
    parameter_table.errors(4, 2) = 0.0f;   // singlet 1's width fixed in spectrum 2
  }
};

TEST_F(DeterminingSingletTableTest, IntensityChoiceAmongIndependentSinglets) {
  three_independent();
  current_component_state.current_component = 3;
  push_dialog_user("DeterminingSinglets", [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Singlets summary");
    for (int r = 1; r <= 3; ++r) EXPECT_TRUE(boxed(d, r)) << r;
    EXPECT_TRUE(has_heading(d, "Intensity"));
    EXPECT_FALSE(has_heading(d, "Intensity ratio"));
    EXPECT_NE(d.focus(), kTableNumberBase + 1);   // the numbers never take the focus
    const platform::ControlState* intensity = d.find(cell_id(1, 1));
    ASSERT_NE(intensity, nullptr);
    EXPECT_FALSE(intensity->read_only);
    EXPECT_EQ(intensity->text, "   22.000000");   // spectrum 2's value of slot 2
    EXPECT_EQ(intensity->text_colour, kRed);      // free
    const platform::ControlState* width = d.find(cell_id(1, 4));
    ASSERT_NE(width, nullptr);
    EXPECT_TRUE(width->read_only);
    EXPECT_EQ(width->text_colour, kGreyText);
    d.user_press(cell_id(2, 1));   // a value cell chooses nothing
    EXPECT_TRUE(d.is_open());
    d.user_press(kTableNumberBase + 2);
  });
  EXPECT_EQ(choose_determining_singlet(2, 'H'), 1);
  EXPECT_EQ(determining_choice_record.determining_choice, 2);
  EXPECT_EQ(current_component_state.current_component, 3);
  int posted = 0;
  EXPECT_FALSE(platform::take_posted_command(posted));
}

TEST_F(DeterminingSingletTableTest, ATiedSingletShowsItsAbsoluteIntensityAndItsRatio) {
  load_singlet_series();   // a doublet first: singlet r is component r + 1
  determining_list.intensity_determining_list(1, 3) = 2;
  push_dialog_user("DeterminingSinglets", [](Dialog& d) {
    EXPECT_TRUE(has_heading(d, "Intensity absolute"));
    EXPECT_TRUE(has_heading(d, "Intensity ratio"));
    // Row 2: HR1L02N (slot 6) times HI1L01O (slot 2) in spectrum 1, and the ratio itself.
    EXPECT_EQ(d.item_text(cell_id(2, 1)), fixed_text(61.0f * 21.0f, 12, 6));
    EXPECT_EQ(d.item_text(cell_id(2, 2)), "   61.000000");
    EXPECT_EQ(d.find(cell_id(1, 2)), nullptr);
    // Row 2 has no width of its own: singlet 1's S01L01O (slot 4) shows, read-only.
    EXPECT_EQ(d.item_text(cell_id(2, 4)), "   41.000000");
    EXPECT_TRUE(d.find(cell_id(2, 4))->read_only);
    EXPECT_TRUE(boxed(d, 1));    // determining in intensity
    EXPECT_FALSE(boxed(d, 2));   // tied
    EXPECT_TRUE(boxed(d, 3));
    d.user_press(kTableNumberBase + 2);   // not offered: nothing
    EXPECT_TRUE(d.is_open());
    d.user_click(2);
  });
  EXPECT_EQ(choose_determining_singlet(1, 'H'), 0);
  EXPECT_EQ(determining_choice_record.determining_choice, 0);
}

TEST_F(DeterminingSingletTableTest, EditingASingletHighlightsItsRowAndNeverOffersIt) {
  three_independent();
  component_relations.WidthRef(1, 3) = -1;   // singlet 1 determines the width of singlet 2...
  component_relations.WidthRef(2, 3) = 1;    // ... which still shows its own S01L here
  current_component_record.edited_component = 2;
  push_dialog_user("DeterminingSinglets", [](Dialog& d) {
    EXPECT_FALSE(boxed(d, 2));
    EXPECT_TRUE(boxed(d, 1));    // determining width, independent intensity
    const platform::ControlState* band = d.find(kTableBand);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->background, kLightYellow);
    EXPECT_EQ(d.find(kTableNumberBase + 2)->background, kLightYellow);
    EXPECT_EQ(d.find(cell_id(1, 4))->background, kLightCyan);   // width determining
    EXPECT_EQ(d.find(cell_id(1, 4))->text_colour, kRed);        // free in spectrum 1
    EXPECT_EQ(d.find(cell_id(3, 4))->background, kWhite);
    EXPECT_TRUE(d.find(cell_id(1, 1))->read_only);              // letter S: intensity grey
    d.user_click(2);
  });
  EXPECT_EQ(choose_determining_singlet(1, 'S'), 0);
  push_dialog_user("DeterminingSinglets", [](Dialog& d) {
    EXPECT_EQ(d.find(cell_id(1, 4))->text_colour, kBlack);   // fixed in spectrum 2
    d.user_click(2);
  });
  EXPECT_EQ(choose_determining_singlet(2, 'S'), 0);
}

TEST_F(DeterminingSingletTableTest, PositionsFollowTheCalibration) {
  three_independent();
  for (const bool calibrated : {true, false}) {
    state_flags.velocity_calibrated = calibrated;
    push_dialog_user("DeterminingSinglets", [calibrated](Dialog& d) {
      EXPECT_EQ(d.item_text(cell_id(1, 3)), calibrated ? "   31.000000" : "     31.0000");
      d.user_escape();
    });
    EXPECT_EQ(choose_determining_singlet(1, 'H'), 0);
  }
}

TEST_F(DeterminingSingletTableTest, CancelInComponentModePostsModifyOnceAndRebuildsTheDeterminers) {
  load_singlet_series();
  current_component_state.current_component = 4;
  for (const bool component_mode : {false, true}) {
    state_flags.component_mode = component_mode;
    determining_list.intensity_determining_list(1, 3) = 77;
    push_dialog_user("DeterminingSinglets", [](Dialog& d) { d.user_escape(); });
    EXPECT_EQ(choose_determining_singlet(1, 'H'), 0);
    EXPECT_EQ(current_component_state.current_component, 4);
    EXPECT_EQ(determining_list.intensity_determining_list(1, 3), 2);   // HI1L01O: component 2
    EXPECT_EQ(determining_slots.singlet_determining_width_slot, 4);
    int command = 0;
    if (component_mode) {
      ASSERT_TRUE(platform::take_posted_command(command));
      EXPECT_EQ(command, 126);
    }
    EXPECT_FALSE(platform::take_posted_command(command));
  }
}

TEST_F(DeterminingSingletTableTest, IntensityAndWidthTogetherOfferSinglets) {
  three_independent();
  component_relations.IntensityRef(2, 3) = 1;   // tied: not offered for both relations
  component_relations.IntensityRef(1, 3) = -1;
  push_dialog_user("DeterminingSinglets", [](Dialog& d) {
    EXPECT_TRUE(boxed(d, 1));
    EXPECT_FALSE(boxed(d, 2));
    EXPECT_TRUE(boxed(d, 3));
    EXPECT_FALSE(d.find(cell_id(1, 1))->read_only);
    EXPECT_FALSE(d.find(cell_id(1, 4))->read_only);
    d.user_press(kTableNumberBase + 3);
  });
  EXPECT_EQ(choose_determining_singlet(1, 'Y'), 1);
  EXPECT_EQ(determining_choice_record.determining_choice, 3);
}

}  // namespace
}  // namespace pelmar
