// The shared edits of the parameter list on a series of three spectra: every edit moves the name
// with the values, error entries, bounds, series links and working links of every spectrum.
#include "components/slot_edits.h"

#include <gtest/gtest.h>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "components/parameter_names.h"
#include "series_fixture.h"

namespace pelmar {
namespace {

using namespace testing_support;

// Each test starts from load_singlet_series: fourteen names, B1R3 through S01L03N as components at
// 2..10, then SCORR and the three source slots at 11..14.
class SlotEditsTest : public ::testing::Test {
 protected:
  void SetUp() override { load_singlet_series(); }
};

// Three slots opened after the last component parameter (10) start at 11, so SCORR moves from 11
// to 14 and the sources from 12..14 to 15..17; the new slots are zeroed in every spectrum up to
// kMaxSpectra, not only the series' three.
TEST_F(SlotEditsTest, OpeningSlotsMovesTheTrailingParametersWithAllTheirData) {
  const Snapshot before = snapshot();
  ASSERT_EQ(open_component_slots(3), 11);
  EXPECT_EQ(fit_control.param_count, 17);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R3", "HI1L01O", "P01L01N", "S01L01O", "HI1D01N",
                                               "HR1L02N", "P01L02N", "HI1L03N", "P01L03N",
                                               "S01L03N", "", "", "", "SCORR", "SRCS", "SRCWG",
                                               "SRCWL"}));
  expect_data_follow_names(before, snapshot());
  for (int slot = 11; slot <= 13; ++slot)
    for (int k = 1; k <= kMaxSpectra; ++k) EXPECT_EQ(cell(slot, k), (Cell{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(model_description.scorr_param, 14);
  EXPECT_EQ(model_description.source_param(kSourceArea), 15);
  EXPECT_EQ(model_description.source_param(kSourceLorentzianWidth), 17);
  // The component range now ends at the last opened slot, just before SCORR.
  EXPECT_EQ(component_slot_range().last, 13);
}

// With kMaxSlots - 2 parameters, three more would pass the capacity, so the call returns 0 and
// leaves every array as it was; two fit exactly, opening at kMaxSlots - 5, the first of the four
// trailing slots.
TEST_F(SlotEditsTest, OpeningBeyondTheCapacityChangesNothing) {
  fit_control.param_count = kMaxSlots - 2;
  for (int i = 15; i <= kMaxSlots - 2; ++i) parameter_table.names(i) = "HI1L99N";
  const Snapshot before = snapshot();
  EXPECT_EQ(open_component_slots(3), 0);
  EXPECT_EQ(fit_control.param_count, kMaxSlots - 2);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(open_component_slots(2), kMaxSlots - 2 - 4 + 1);   // in front of the four trailing slots
}

// A new parameter gets one value, error and bound pair in each series spectrum, with the two link
// fields left 0.
TEST_F(SlotEditsTest, ANewParameterTakesTheSameValuesInEverySpectrumAndNoLink) {
  const int slot = open_component_slots(1);
  write_new_parameter(slot, component_name("HI1L", 4, 'N'), {0.25f, 0.0f, 0.1f, 0.9f});
  EXPECT_EQ(parameter_table.names(slot), "HI1L04N");
  for (int k = 1; k <= kSeriesSpectra; ++k)
    EXPECT_EQ(cell(slot, k), (Cell{0.25f, 0.0f, 0.1f, 0.9f, 0, 0}));
}

// The copy of slot 4 lands after the last component (10), pushing SCORR to 12; slot 4 has a
// working link in every spectrum, so a 0 link in the copy shows that links are not carried over.
TEST_F(SlotEditsTest, ACopyOfASlotTakesItsDataInEverySpectrumButNoLink) {
  const Snapshot before = snapshot();
  ASSERT_EQ(open_copy_of_slot(4, component_name("S02L", 1, 'O')), 11);
  EXPECT_EQ(fit_control.param_count, 15);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R3", "HI1L01O", "P01L01N", "S01L01O", "HI1D01N",
                                               "HR1L02N", "P01L02N", "HI1L03N", "P01L03N",
                                               "S01L03N", "S02L01O", "SCORR", "SRCS", "SRCWG",
                                               "SRCWL"}));
  expect_data_follow_names(before, snapshot());
  for (int k = 1; k <= kMaxSpectra; ++k) {
    const Cell source = cell(4, k);
    EXPECT_NE(source.link_work, 0);
    EXPECT_EQ(cell(11, k), (Cell{source.value, source.error, source.lower, source.upper, 0, 0})) << k;
  }
  EXPECT_EQ(model_description.scorr_param, 12);

  // A full list refuses the copy with 0 and no change, as open_component_slots does.
  fit_control.param_count = kMaxSlots;
  for (int i = 16; i <= kMaxSlots; ++i) parameter_table.names(i) = "HI1L99N";
  const Snapshot full = snapshot();
  EXPECT_EQ(open_copy_of_slot(4, component_name("S02L", 1, 'O')), 0);
  EXPECT_EQ(fit_control.param_count, kMaxSlots);
  EXPECT_TRUE(snapshot() == full);
}

// Slot 8 moved to 3 shifts slots 3..7 up one; moving it back out to 9 shifts 4..9 down, so P01L03N
// ends at 8.
TEST_F(SlotEditsTest, MovingASlotEitherWayKeepsEveryNameWithItsData) {
  const Snapshot before = snapshot();
  move_slot(8, 3);
  EXPECT_EQ(names()[2], "HI1L03N");
  EXPECT_EQ(names()[3], "P01L01N");
  expect_data_follow_names(before, snapshot());
  move_slot(3, 9);
  expect_data_follow_names(before, snapshot());
  EXPECT_EQ(names()[8], "HI1L03N");
  EXPECT_EQ(names()[7], "P01L03N");
}

// Blanking 4 and 10 drops two of fourteen, SCORR falls from 11 to 9 and the vacated slot 13 is
// cleared in every spectrum.
TEST_F(SlotEditsTest, CompactingDropsBlankNamesAndMovesTheRestDown) {
  const Snapshot before = snapshot();
  blank_slot(4);
  blank_slot(10);
  EXPECT_EQ(compact_slots(), 2);
  EXPECT_EQ(fit_control.param_count, 12);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R3", "HI1L01O", "P01L01N", "HI1D01N", "HR1L02N",
                                               "P01L02N", "HI1L03N", "P01L03N", "SCORR", "SRCS",
                                               "SRCWG", "SRCWL"}));
  expect_data_follow_names(before, snapshot());
  EXPECT_EQ(model_description.scorr_param, 9);
  EXPECT_EQ(model_description.source_param(kSourceGaussianWidth), 11);
  for (int k = 1; k <= kMaxSpectra; ++k) EXPECT_EQ(cell(13, k), (Cell{0, 0, 0, 0, 0, 0}));
}

// Renumbering raises each L component numbered 2 or more by one: HR1L02N becomes HR1L03N, while
// L01, D01 and the background name B1L02 stay as they are.
TEST_F(SlotEditsTest, RenumberingTouchesOnlyItsKindAndTheComponentParameters) {
  parameter_table.names(1) = "B1L02";   // a background name that looks like a kind letter
  renumber_components('L', 2, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1L02", "HI1L01O", "P01L01N", "S01L01O",
                                               "HI1D01N", "HR1L03N", "P01L03N", "HI1L04N",
                                               "P01L04N", "S01L04N", "SCORR", "SRCS", "SRCWG",
                                               "SRCWL"}));
  swap_component_numbers('L', 1, 3);
  EXPECT_EQ(names()[1], "HI1L03O");
  EXPECT_EQ(names()[5], "HR1L01N");
  EXPECT_EQ(names()[4], "HI1D01N");
}

// In these tables -1 marks a determining entry, 0 a free one and a positive number the entry it
// refers to; inserting at 3 gives a blank entry 3, moves the old entries 3..5 to 4..6 and raises
// references of 3 or more by one, so width entry 5's 3 becomes entry 6's 4.
TEST_F(SlotEditsTest, InsertingARelationEntryShiftsEntriesAndReferences) {
  // Singlets 1 determining, 2 and 4 tied to 1, 3 determining width for 5; insert at 3.
  RelationTable& in = component_relations.IntensityRef;
  RelationTable& w = component_relations.WidthRef;
  const int before_in[] = {-1, 1, 0, 1, 0};
  const int before_w[] = {0, 0, -1, 0, 3};
  for (int j = 1; j <= 5; ++j) {
    in(j, 3) = before_in[j - 1];
    w(j, 3) = before_w[j - 1];
  }
  insert_relation_entries(3, 3, 5);
  const int after_in[] = {-1, 1, 0, 0, 1, 0};
  const int after_w[] = {0, 0, 0, -1, 0, 4};
  for (int j = 1; j <= 6; ++j) {
    EXPECT_EQ(in(j, 3), after_in[j - 1]) << j;
    EXPECT_EQ(w(j, 3), after_w[j - 1]) << j;
  }
}

// Kind k's count is the k-th two-digit pair of the code, the suffix kept: kind 3 becomes 12 and
// kind 1 becomes 00, giving 000212&TR.
TEST_F(SlotEditsTest, TheModelCodeCarriesTheCountOfEachKind) {
  model_description.model_code = "010203&TR";
  write_component_count(3, 12);
  write_component_count(1, 0);
  EXPECT_EQ(model_description.model_code, "000212&TR");
}

}  // namespace
}  // namespace pelmar
