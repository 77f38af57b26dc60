// The determining-doublet table driven headlessly: its columns while a doublet is added, the
// boxed numbers by the candidate rules of adding and of editing, the highlighted row of the
// edited doublet, a choice by a mouse press, and Cancel.
#include "components/determining_table.h"

#include <gtest/gtest.h>

#include "common/state_records.h"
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

int cell_id(int r, int c) { return kDoubletTableCellBase + (r - 1) * 8 + c; }   // without distributions

bool boxed(const Dialog& d, int r) {
  const platform::ControlState* c = d.find(kTableNumberBase + r);
  return c != nullptr && c->kind == ControlKind::Edit;
}

bool has_heading(const Dialog& d, std::string_view text) {
  for (const auto& c : d.controls())
    if (c.kind == ControlKind::Static && c.text == text) return true;
  return false;
}

class DeterminingDoubletTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    platform::clear_dialog_users();
    for (int command = 0; platform::take_posted_command(command);) {
    }
  }
  // Four doublets with one width and shift and half splitting; doublet 4 with a width per line.
  static void four_doublets() {
    std::vector<std::string> names = {"B1R1"};
    for (const char* nn : {"01", "02", "03", "04"}) {
      for (const char* code : {"HI1D", "P01D", "P01D", "S01D"}) names.push_back(std::string(code) + nn);
      names[names.size() - 4] += "S";
      names[names.size() - 3] += "S";
      names[names.size() - 2] += "Q";
      names[names.size() - 1] += nn[1] == '4' ? "N" : "S";
    }
    names.push_back("S02D04N");
    load_series(names, 0, 4, false, false);
    state_flags.velocity_calibrated = true;
    parameter_table.values(4, 1) = 0.5f;   // P01D01Q: half the splitting of doublet 1
  }
};

TEST_F(DeterminingDoubletTableTest, AddingOffersTheDoubletsOfTheSameWidthStructure) {
  four_doublets();
  current_component_state.current_component = 5;   // the new doublet's place
  component_flags.table_for_add = true;
  push_dialog_user("DeterminingDoublets", [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Doublets summary");
    for (int r = 1; r <= 3; ++r) EXPECT_TRUE(boxed(d, r)) << r;
    EXPECT_FALSE(boxed(d, 4));   // a width per line, the new doublet has one
    EXPECT_TRUE(has_heading(d, "Intensity 1"));
    EXPECT_TRUE(has_heading(d, "Quadrup. splitting"));
    EXPECT_FALSE(has_heading(d, "Int. ratio 2:1"));
    EXPECT_FALSE(has_heading(d, "Distribut. width"));
    // The full splitting of doublet 1; its intensity editable-looking for the letter H.
    EXPECT_EQ(d.find(cell_id(1, 6))->text, "    1.000000");
    EXPECT_FALSE(d.find(cell_id(1, 1))->read_only);
    EXPECT_TRUE(d.find(cell_id(1, 7))->read_only);
    d.user_press(cell_id(2, 1));   // a value cell chooses nothing
    EXPECT_TRUE(d.is_open());
    d.user_press(kTableNumberBase + 4);   // not boxed: nothing
    EXPECT_TRUE(d.is_open());
    d.user_press(kTableNumberBase + 2);
  });
  EXPECT_EQ(choose_determining_doublet(1, 'H'), 1);
  EXPECT_EQ(determining_choice_record.determining_choice, 2);
  EXPECT_EQ(current_component_state.current_component, 5);
}

TEST_F(DeterminingDoubletTableTest, AddingInFrontOfTheDistributionDoubletsShowsThemRenumbered) {
  // Doublets 1 (two widths) and 2 plain, doublet 3 with the distribution, already numbered 4 to
  // make room for the new doublet 3.
  load_series({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01N", "S02D01N", "HI1D02S", "P01D02S",
               "P01D02Q", "S01D02S", "HI1D04S", "P01D04S", "P01D04Q", "S01D04S", "DS1D04S", "DK1D04S",
               "DK1D04Q"},
              0, 3, false, false);
  parameter_table.values(15, 1) = 2.5f;
  state_flags.velocity_calibrated = true;
  current_component_state.current_component = 3;
  component_flags.table_for_add = true;
  push_dialog_user("DeterminingDoublets", [](Dialog& d) {
    EXPECT_TRUE(has_heading(d, "Distribut. width"));
    EXPECT_FALSE(boxed(d, 1));   // a width per line
    EXPECT_TRUE(boxed(d, 2));
    EXPECT_FALSE(boxed(d, 3));   // behind the new doublet's place
    auto cell9 = [&d](int r) { return d.find(kDoubletTableCellBase + (r - 1) * 9 + 9); };
    ASSERT_NE(cell9(3), nullptr);
    EXPECT_EQ(cell9(3)->text, "    2.500000");
    EXPECT_EQ(cell9(2), nullptr);
    d.user_press(kTableNumberBase + 2);
  });
  EXPECT_EQ(choose_determining_doublet(1, 'H'), 1);
  EXPECT_EQ(determining_choice_record.determining_choice, 2);
}

TEST_F(DeterminingDoubletTableTest, EditingWeighsTheRunsOfTiedDoublets) {
  // Doublet 1 determines the intensity of 2 and 3 and the ratio of 2: editing doublet 4 with H
  // offers doublet 1 (nR = 1 <= nI = 2); when it determines the ratio of 2 and 3 and the
  // intensity of 2 only (nR = 2 > nI = 1), it does not.
  struct Case {
    std::vector<int> intensity, ratio;
    bool offered;
  };
  for (const Case& c : {Case{{-1, 1, 1, 0}, {-1, 1, 0, 0}, true}, Case{{-1, 1, 0, 0}, {-1, 1, 1, 0}, false}}) {
    four_doublets();
    for (int j = 1; j <= 4; ++j) {
      component_relations.IntensityRef(j, 2) = c.intensity[static_cast<std::size_t>(j - 1)];
      component_relations.RatioRef(j, 2) = c.ratio[static_cast<std::size_t>(j - 1)];
    }
    current_component_state.current_component = 4;
    component_flags.table_for_add = false;
    const bool offered = c.offered;
    push_dialog_user("DeterminingDoublets", [offered](Dialog& d) {
      EXPECT_EQ(boxed(d, 1), offered);
      EXPECT_FALSE(boxed(d, 4));   // the edited doublet
      const platform::ControlState* band = d.find(kTableBand);
      ASSERT_NE(band, nullptr);
      EXPECT_EQ(band->background, kLightYellow);
      d.user_escape();
    });
    EXPECT_EQ(choose_determining_doublet(1, 'H'), 0);
  }
}

TEST_F(DeterminingDoubletTableTest, CancelInComponentModePostsModifyAndRebuildsTheDeterminers) {
  four_doublets();
  parameter_table.names(2) = "HI1D01T";
  parameter_table.names(9) = "S01D02O";   // a width per line: the determining form is O
  state_flags.component_mode = true;
  current_component_state.current_component = 3;
  push_dialog_user("DeterminingDoublets", [](Dialog& d) { d.user_click(platform::kIdCancel); });
  EXPECT_EQ(choose_determining_doublet(1, 'S'), 0);
  EXPECT_EQ(determining_list.intensity_determining_list(1, 2), 1);
  EXPECT_EQ(determining_list.width_determining_list(1, 2), 2);
  EXPECT_EQ(determining_slots.doublet_determining_intensity_slot, 2);
  EXPECT_EQ(determining_slots.doublet_determining_width_slot, 9);
  EXPECT_EQ(current_component_state.current_component, 3);
  int command = 0;
  ASSERT_TRUE(platform::take_posted_command(command));
  EXPECT_EQ(command, 126);
  EXPECT_FALSE(platform::take_posted_command(command));
}

}  // namespace
}  // namespace pelmar
