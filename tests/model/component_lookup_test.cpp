// Finding the parameter slots of a sextet, a doublet and a singlet in a model with all three kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/component_lookup.h"
#include "model_test_support.h"

namespace pelmar {
namespace {

class ComponentLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> names = {
        "B1R1",
        // sextet 1 (global 1): widths per line pair, quadrupole shift, distribution
        "HI1S01I", "P01S01I", "P01S01F", "P01S01Q", "S01S01I", "S02S01I", "HP2S01S", "HP3S01S",
        "DS1S01I",
        // sextet 2 (global 2): one width, 119Sn pattern
        "HI1S02I", "P01S02I", "P01S02C", "S01S02S",
        // doublet 1 (global 3): line positions and widths, line-2 intensity
        "HI1D01N", "HI2D01N", "P01D01N", "P02D01N", "S01D01N", "S02D01N",
        // doublet 2 (global 4): shift and half splitting, intensity ratio
        "HI1D02S", "HP2D02S", "P01D02S", "P01D02Q", "S01D02S",
        // singlet 1 (global 5): intensity as a ratio
        "HR1L01N", "P01L01N", "S01L01N",
        "SCORR"};
    for (std::size_t i = 0; i < names.size(); ++i) {
      parameter_table.names(static_cast<int>(i) + 1) = names[i];
    }
    fit_control.param_count = static_cast<int>(names.size());
    background_model.background_param_count = 1;
    model_description.width_correction = true;
    component_counts.component_counts(1) = 2;
    component_counts.component_counts(2) = 2;
    component_counts.component_counts(3) = 1;
  }
  void TearDown() override { testing_support::close_units(); }
};

TEST_F(ComponentLookupTest, SextetSlots) {
  const ComponentSlots& c = component_slots;
  find_sextet_params(1);
  EXPECT_EQ(c.sextet_intensity_slot, 2);
  EXPECT_EQ(c.sextet_shift_slot, 3);
  EXPECT_EQ(c.sextet_splitting_slot, 4);
  EXPECT_EQ(c.sextet_quadrupole_slot, 5);
  EXPECT_EQ(c.sextet_width_slot, 6);
  EXPECT_EQ(c.sextet_width2_slot, 7);
  EXPECT_EQ(c.sextet_ratio2_slot, 8);
  EXPECT_EQ(c.sextet_ratio3_slot, 9);
  EXPECT_EQ(c.sextet_distribution_slot, 10);
  EXPECT_EQ(c.sextet_line2_intensity_slot, 0);
  EXPECT_TRUE(state_flags.isotope_fe57);

  find_sextet_params(2);   // one width for all lines; no quadrupole shift
  EXPECT_EQ(c.sextet_intensity_slot, 11);
  EXPECT_EQ(c.sextet_shift_slot, 12);
  EXPECT_EQ(c.sextet_splitting_slot, 13);
  EXPECT_EQ(c.sextet_width_slot, 14);
  EXPECT_EQ(c.sextet_width2_slot, 0);
  EXPECT_EQ(c.sextet_quadrupole_slot, 0);
  EXPECT_EQ(c.sextet_ratio2_slot, 0);
  EXPECT_EQ(c.sextet_distribution_slot, 0);
  EXPECT_FALSE(state_flags.isotope_fe57);   // mode C
}

TEST_F(ComponentLookupTest, DoubletSlotsByLinePositionsAndByShiftAndSplitting) {
  const ComponentSlots& c = component_slots;
  find_doublet_params(3);
  EXPECT_EQ(c.doublet_intensity_slot, 15);
  EXPECT_EQ(c.doublet_line2_intensity_slot, 16);
  EXPECT_EQ(c.doublet_position_slot, 17);
  EXPECT_EQ(c.doublet_second_position_slot, 18);
  EXPECT_EQ(c.doublet_width_slot, 19);
  EXPECT_EQ(c.doublet_line2_width_slot, 20);
  EXPECT_EQ(c.doublet_ratio_slot, 0);
  EXPECT_TRUE(state_flags.doublet_line2_intensity_flag);
  EXPECT_TRUE(state_flags.doublet_positions_by_line_flag);
  EXPECT_EQ(first_ratio_doublet, 2);   // any doublet with HP2D

  find_doublet_params(4);
  EXPECT_EQ(c.doublet_intensity_slot, 21);
  EXPECT_EQ(c.doublet_ratio_slot, 22);
  EXPECT_EQ(c.doublet_position_slot, 23);
  EXPECT_EQ(c.doublet_second_position_slot, 24);
  EXPECT_EQ(c.doublet_width_slot, 25);
  EXPECT_EQ(c.doublet_line2_width_slot, 0);
  EXPECT_EQ(c.doublet_line2_intensity_slot, 0);
  EXPECT_FALSE(state_flags.doublet_line2_intensity_flag);
  EXPECT_FALSE(state_flags.doublet_positions_by_line_flag);
}

TEST_F(ComponentLookupTest, SingletSlotsWithARatioIntensity) {
  const ComponentSlots& c = component_slots;
  component_slots.singlet_width_slot = 99;
  find_singlet_params(5);
  EXPECT_EQ(c.singlet_intensity_slot, 26);   // HR1L like HI1L
  EXPECT_EQ(c.singlet_position_slot, 27);
  EXPECT_EQ(c.singlet_width_slot, 28);
}

TEST_F(ComponentLookupTest, FieldsNotClearedKeepTheirValueWhenTheComponentLacksTheParameter) {
  ComponentSlots& c = component_slots;
  parameter_table.names(23) = "P01D02T";   // a determining doublet's shift
  c.doublet_position_slot = 77;
  c.doublet_width_slot = 77;
  state_flags.doublet_positions_by_line_flag = true;
  find_doublet_params(4);
  EXPECT_EQ(c.doublet_position_slot, 77);   // not cleared, not found
  EXPECT_EQ(c.doublet_width_slot, 25);
  EXPECT_TRUE(state_flags.doublet_positions_by_line_flag);   // unchanged without N or S
}

TEST_F(ComponentLookupTest, NumberWithinTheKindFollowsTheCountsOfTheKindsBefore) {
  // 2 sextets and 1 doublet: global 3 is doublet 01, global 4 singlet 01.
  component_counts.component_counts(2) = 1;
  find_singlet_params(4);
  EXPECT_EQ(component_slots.singlet_intensity_slot, 26);
  find_doublet_params(3);
  EXPECT_EQ(component_slots.doublet_intensity_slot, 15);
}

TEST_F(ComponentLookupTest, SearchStaysInsideTheComponentSlots) {
  // The last slot (SCORR) and, with a transmission integral, three more are not component slots.
  parameter_table.names(29) = "S01L01N";
  find_singlet_params(5);
  EXPECT_EQ(component_slots.singlet_width_slot, 28);
  model_description.transmission_mode = -1;   // the last four slots are SCORR and the source
  find_singlet_params(5);
  EXPECT_EQ(component_slots.singlet_intensity_slot, 26);
  EXPECT_EQ(component_slots.singlet_width_slot, 0);   // slot 28 is now outside
}

}  // namespace
}  // namespace pelmar
