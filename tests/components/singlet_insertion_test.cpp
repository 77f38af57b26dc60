// Adding a singlet as one transaction, on a series of three spectra: the choice of the
// determining singlet, the place and renumbering, the determining mode letters, the relation
// tables, the new parameters of every spectrum, the limits and the cancelled choice.
#include "components/singlet_insertion.h"

#include <gtest/gtest.h>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/state_records.h"
#include "components/determining_table.h"
#include "component_fixture.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using namespace testing_support;


// Intensity and position are left empty, so the add waits for a click; only the width is typed.
// own_width decides whether the singlet gets a width parameter of its own or ties it.
SingletRequest empty_request(bool by_ratio, bool own_width) {
  SingletRequest q;
  q.by_ratio = by_ratio;
  q.own_width = own_width;
  q.width.value = 0.85f;
  return q;
}

class SingletInsertionTest : public ::testing::Test {};

TEST_F(SingletInsertionTest, ByRatioToTheFirstOfTwoCandidatesRenumbersTheSingletsBehindIt) {
  // The series holds singlet 1 determining intensity and width (O letters), a doublet, singlet 2
  // tied to singlet 1, an independent singlet 3, and the global SCORR and SRC parameters last.
  load_singlet_series();
  const Snapshot before = snapshot();
  Chooser chooser;
  // Choosing singlet 1 puts the new singlet behind the run 1..2 as number 3. The old singlet 3
  // keeps its slots as 4, and the new slots 11..13 go in front of the global parameters.
  chooser.choice = 1;
  EXPECT_EQ(add_singlet(empty_request(true, true), 2, chooser.function()), 1);
  EXPECT_EQ(chooser.calls, 1);
  EXPECT_EQ(chooser.letter, 'H');
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R3", "HI1L01O", "P01L01N", "S01L01O", "HI1D01N",
                                               "HR1L02N", "P01L02N", "HI1L04N", "P01L04N",
                                               "S01L04N", "HR1L03N", "P01L03N", "S01L03N", "SCORR",
                                               "SRCS", "SRCWG", "SRCWL"}));
  // Every old parameter kept its data under its name, the old singlet 3 under its new number,
  // in every spectrum.
  const Snapshot after = snapshot();
  for (int slot = 1; slot <= 17; ++slot) {
    if (slot >= 11 && slot <= 13) continue;   // the new singlet
    std::string name(parameter_table.names(slot).view());
    // Each renumbered 04 name is mapped back to its 03 name to look up its old data.
    if (name.substr(4, 2) == "04") name.replace(4, 2, "03");
    EXPECT_TRUE(after.at(std::string(parameter_table.names(slot).view())) == before.at(name)) << name;
  }
  // The new parameters: value 0 left to the mouse, free, no bounds, no link, in every spectrum.
  for (int k = 1; k <= kSeriesSpectra; ++k) {
    EXPECT_EQ(cell(11, k), (Cell{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(cell(13, k), (Cell{0.85f, 1, 0, 0, 0, 0}));
  }
  // Column 3 holds the singlets. The new singlet 3 is tied to 1 in intensity, but its own width
  // leaves its width entry at 0.
  EXPECT_EQ(refs(component_relations.IntensityRef, 4, 3), (std::vector<int>{-1, 1, 1, 0}));
  EXPECT_EQ(refs(component_relations.WidthRef, 4, 3), (std::vector<int>{-1, 1, 0, 0}));
  EXPECT_EQ(component_counts.singlets(), 4);
  EXPECT_EQ(total_components, 5);
  EXPECT_EQ(current_component_state.current_component, 4);   // the doublet comes first
  EXPECT_EQ(component_slots.singlet_intensity_slot, 11);
  EXPECT_EQ(component_slots.singlet_width_slot, 13);
  // SCORR moved from slot 11 to 14 because the three new slots went in front of it.
  EXPECT_EQ(model_description.scorr_param, 14);
  // Intensity and position are both empty, yet only one click is pending.
  EXPECT_EQ(placement_state.clicks_pending, 1);
  EXPECT_TRUE(is_empty_value(component_dialog_values.dialog_intensity));
  EXPECT_TRUE(is_empty_value(component_dialog_values.dialog_position));
  EXPECT_EQ(model_description.model_code, "000000");   // written at the click
  EXPECT_TRUE(state_flags.reopen_singlets_summary);
}

TEST_F(SingletInsertionTest, ByRatioToTheLastIndependentSingletMakesItDetermining) {
  // Two independent singlets, with the global SRC parameters last.
  load_series({"B1R3", "HI1L01N", "P01L01N", "S01L01N", "HI1L02N", "P01L02N", "S01L02N", "SRCS",
               "SRCWG", "SRCWL"},
              2, 0, true, false);
  Chooser chooser;
  // Choosing 2 makes the last independent singlet determining. With the width tied as well, the
  // letter is Y rather than H.
  chooser.choice = 2;
  SingletRequest q = empty_request(true, false);
  // Intensity is typed with bounds 0.25..0.75 and position is typed, so no click is pending and
  // the model code is written at once.
  q.intensity = {true, 0.5f, true, 0.25f, 0.75f};
  q.position = {true, -1.5f, false, 0, 0};
  EXPECT_EQ(add_singlet(q, 1, chooser.function()), 1);
  EXPECT_EQ(chooser.letter, 'Y');
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R3", "HI1L01N", "P01L01N", "S01L01N", "HI1L02O",
                                               "P01L02N", "S01L02O", "HR1L03N", "P01L03N", "SRCS",
                                               "SRCWG", "SRCWL"}));
  // Singlet 1 stays independent, 2 determines both relations and the new 3 points at it.
  EXPECT_EQ(refs(component_relations.IntensityRef, 3, 3), (std::vector<int>{0, -1, 2}));
  EXPECT_EQ(refs(component_relations.WidthRef, 3, 3), (std::vector<int>{0, -1, 2}));
  for (int k = 1; k <= kSeriesSpectra; ++k) {
    EXPECT_EQ(cell(8, k), (Cell{0.5f, 0, 0.25f, 0.75f, 0, 0}));
    EXPECT_EQ(cell(9, k), (Cell{-1.5f, 1, 0, 0, 0, 0}));
  }
  EXPECT_EQ(placement_state.clicks_pending, 0);
  EXPECT_EQ(model_description.model_code, "000003");
  // With no own width there is no width slot and only two new parameters: 10 + 2 = 12.
  EXPECT_EQ(component_slots.singlet_width_slot, 0);
  EXPECT_EQ(fit_control.param_count, 12);
}

TEST_F(SingletInsertionTest, ASingleCandidateIsTakenWithoutTheTable) {
  // The one independent singlet is the only candidate, so it turns determining (HI1L01O) without
  // the table. The new singlet 2 keeps its own width S01L02N.
  load_series({"B1R3", "HI1L01N", "P01L01N", "S01L01N"}, 1, 0, false, false);
  Chooser chooser;
  EXPECT_EQ(add_singlet(empty_request(true, true), 1, chooser.function()), 1);
  EXPECT_EQ(chooser.calls, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R3", "HI1L01O", "P01L01N", "S01L01N",
                                               "HR1L02N", "P01L02N", "S01L02N"}));
}

TEST_F(SingletInsertionTest, AnIndependentSingletNeedsNoChoiceAndGoesLast) {
  load_singlet_series();
  Chooser chooser;
  EXPECT_EQ(add_singlet(empty_request(false, true), 1, chooser.function()), 1);
  EXPECT_EQ(chooser.calls, 0);
  // names()[10] is slot 11, the first behind the three loaded singlets and the doublet and in
  // front of the global parameters.
  EXPECT_EQ(names()[10], "HI1L04N");
  EXPECT_EQ(current_component_state.current_component, 5);
}

TEST_F(SingletInsertionTest, ACancelledChoiceChangesNothing) {
  load_singlet_series();
  // An arbitrary current component, checked afterwards to show the cancelled add did not move it.
  current_component_state.current_component = 2;
  const Snapshot before = snapshot();
  Chooser chooser;
  // Answer 0 cancels the table, so the add returns 0 and changes nothing.
  chooser.answer = 0;
  EXPECT_EQ(add_singlet(empty_request(true, true), 1, chooser.function()), 0);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(fit_control.param_count, 14);
  EXPECT_EQ(component_counts.singlets(), 3);
  EXPECT_EQ(refs(component_relations.IntensityRef, 4, 3), (std::vector<int>{-1, 1, 0, 0}));
  EXPECT_EQ(current_component_state.current_component, 2);
}

TEST_F(SingletInsertionTest, TheParameterLimitCountsTheWidthParameter) {
  std::vector<std::string> slot_names = {"B1R3", "HI1L01N", "P01L01N", "S01L01N"};
  while (slot_names.size() < 198) slot_names.emplace_back("DUMMY");
  Chooser chooser;
  load_series(slot_names, 1, 0, false, false);
  // Without its own width the new singlet ties its width to singlet 1, which becomes width
  // determining.
  EXPECT_EQ(add_singlet(empty_request(false, false), 1, chooser.function()), 1);   // 2 more
  EXPECT_EQ(fit_control.param_count, 200);
  EXPECT_EQ(refs(component_relations.WidthRef, 2, 3), (std::vector<int>{-1, 1}));

  load_series(slot_names, 1, 0, false, false);
  const Snapshot before = snapshot();
  ScriptedBoxes boxes;
  boxes.expect("Error", "Cannot be set! Too many parameters!");
  // With its own width the singlet needs intensity, position and width: 198 + 3 = 201, so it is
  // refused.
  EXPECT_EQ(add_singlet(empty_request(false, true), 1, chooser.function()), 0);   // 3 more
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(fit_control.param_count, 198);
  EXPECT_EQ(component_counts.singlets(), 1);
}

TEST_F(SingletInsertionTest, NinetyNineSingletsAreTheMost) {
  // The count says 99 singlets though only one singlet's names are loaded. The count alone
  // triggers the refusal.
  load_series({"B1R3", "HI1L01N", "P01L01N", "S01L01N"}, 99, 0, false, false);
  const Snapshot before = snapshot();
  ScriptedBoxes boxes;
  boxes.expect("Error", "No more than 99 components of the given type can be set!");
  Chooser chooser;
  EXPECT_EQ(add_singlet(empty_request(false, true), 1, chooser.function()), 0);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(component_counts.singlets(), 99);
}

TEST_F(SingletInsertionTest, ARelationWithoutCandidateIsRefusedBeforeAnyChange) {
  load_singlet_series();
  component_relations.IntensityRef(1, 3) = 2;   // every singlet tied in intensity
  component_relations.IntensityRef(3, 3) = 2;
  const Snapshot before = snapshot();
  ScriptedBoxes boxes;
  boxes.expect("Determining", "No singlet can be the determining one");
  Chooser chooser;
  // With no singlet free or determining in intensity, the add is refused before the chooser is
  // asked.
  EXPECT_EQ(add_singlet(empty_request(true, true), 1, chooser.function()), 0);
  EXPECT_EQ(chooser.calls, 0);
  EXPECT_TRUE(snapshot() == before);
}

}  // namespace
}  // namespace pelmar
