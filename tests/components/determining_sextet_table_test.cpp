// The determining-sextet table driven headlessly while a sextet is added: its columns (the
// quadrupole shift shown whole, the ratios of a sextet with absolute line intensities, the
// intensity of a tied sextet), the boxed numbers, a choice by a mouse press, and Cancel.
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

int cell_id(int r, int c) { return kSextetTableCellBase + (r - 1) * 9 + c; }   // no distribution

bool boxed(const Dialog& d, int r) {
  const platform::ControlState* c = d.find(kTableNumberBase + r);
  return c != nullptr && c->kind == ControlKind::Edit;
}

class DeterminingSextetTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 1 determines the intensity of 2; 3 has absolute line intensities and no quadrupole shift.
    load_series({"B1R1", "HI1S01J", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F", "P01S01Q", "S01S01I",
                 "HR1S02I", "P01S02I", "P01S02F", "HI1S03I", "HI2S03I", "HI3S03I", "P01S03I", "P01S03F",
                 "S01S03I"},
                0, 0, false, false);
    component_counts.component_counts(1) = 3;
    component_relations.IntensityRef(1, 1) = -1;
    component_relations.IntensityRef(2, 1) = 1;
    state_flags.velocity_calibrated = true;
    parameter_table.values(2, 1) = 0.4f;    // HI1S01J
    parameter_table.values(7, 1) = 0.05f;   // half the quadrupole shift of sextet 1
    parameter_table.values(9, 1) = 0.5f;    // HR1S02I: half of sextet 1
    current_component_state.current_component = 4;   // the new sextet's place
    component_flags.table_for_add = true;
  }
  void TearDown() override {
    EXPECT_EQ(platform::unexpected_dialogs(), 0);
    platform::clear_dialog_users();
    for (int command = 0; platform::take_posted_command(command);) {
    }
  }
};

TEST_F(DeterminingSextetTableTest, AddingShowsTheSextetsAndOffersTheFreeOnes) {
  push_dialog_user("DeterminingSextets", [](Dialog& d) {
    EXPECT_EQ(d.caption(), "Sextets summary: ");
    EXPECT_EQ(d.find(cell_id(1, 4))->text, "    0.100000");
    EXPECT_EQ(d.find(cell_id(3, 4))->text, "    0.000000");
    EXPECT_EQ(d.find(cell_id(3, 6))->text, "");
    EXPECT_EQ(d.find(cell_id(3, 7))->text, "");
    EXPECT_EQ(d.find(cell_id(2, 1))->text, "    0.200000");   // 0.4 x 0.5
    EXPECT_EQ(d.find(cell_id(2, 2))->text, "    0.500000");
    EXPECT_EQ(d.find(cell_id(2, 8))->text, d.find(cell_id(1, 8))->text);   // the carried width
    EXPECT_TRUE(boxed(d, 1));
    EXPECT_FALSE(boxed(d, 2));   // tied: its intensity is no cell of its own
    EXPECT_TRUE(boxed(d, 3));
    d.user_press(cell_id(1, 1));   // a value cell chooses nothing
    EXPECT_TRUE(d.is_open());
    d.user_press(kTableNumberBase + 3);
  });
  EXPECT_EQ(choose_determining_sextet(1, 'H'), 1);
  EXPECT_EQ(determining_choice_record.determining_choice, 3);
  EXPECT_EQ(current_component_state.current_component, 4);
}

TEST_F(DeterminingSextetTableTest, CancelPutsBackTheRelationsAsTheyWere) {
  const int before = component_relations.IntensityRef(2, 1);
  push_dialog_user("DeterminingSextets", [](Dialog& d) {
    component_relations.IntensityRef(2, 1) = 0;   // whatever happened while it was open
    d.user_escape();
  });
  EXPECT_EQ(choose_determining_sextet(1, 'H'), 0);
  EXPECT_EQ(component_relations.IntensityRef(2, 1), before);
  EXPECT_EQ(current_component_state.current_component, 4);
}

}  // namespace
}  // namespace pelmar
