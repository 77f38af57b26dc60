// Adding a sextet as one transaction: the new parameters and their values in every spectrum, the
// hand-off to the clicks, the place in front of the distribution sextets, the choice of the
// determining sextet with the determining mode letters and the renumbering behind it, the link
// modes, the parameter limit, and a cancelled choice.
#include "components/sextet_insertion.h"

#include <gtest/gtest.h>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "components/determining_table.h"
#include "components/parameter_names.h"
#include "component_fixture.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using namespace testing_support;


// An independent 57Fe sextet with own ratios 2/3, 1/3, one width and the fields as given.
SextetRequest independent(AcceptedField intensity, AcceptedField shift, AcceptedField splitting) {
  // Only the three passed fields vary. The ratios and the width are always typed, so any clicks
  // left depend on intensity, shift and splitting alone.
  SextetRequest q;
  q.intensity = intensity;
  q.shift = shift;
  q.splitting = splitting;
  q.ratio2 = typed(0.5f);
  q.ratio3 = typed(0.25f);
  q.width = typed(0.25f);
  return q;
}

// Gives the two-digit sextet number used inside the names, as in two(7) == "07" and two(12) ==
// "12". The names keep this number at positions 4 and 5.
std::string two(int j) { return (j < 10 ? "0" : "") + std::to_string(j); }

// One background coefficient and `n` independent sextets with ratios and one width; the sextets
// from `first_distribution` on have a distribution (0 none).
std::vector<std::string> sextet_model(int n, int first_distribution) {
  // Slot 1 is the background coefficient, so the first sextet's names start at slot 2.
  std::vector<std::string> v = {"B1R1"};
  for (int j = 1; j <= n; ++j) {
    // Distribution names come in front of the sextet's own six. Only the first distribution sextet
    // gets the extra DK1S..F, so sextet_model(4, 3) gives sextet 3 three distribution names and
    // sextet 4 two.
    if (first_distribution > 0 && j >= first_distribution) {
      v.push_back("DS1S" + two(j) + "I");
      v.push_back("DK1S" + two(j) + "I");
      if (j == first_distribution) v.push_back("DK1S" + two(j) + "F");
    }
    // Each template has '#' at index 4. Replacing that one character with two digits turns
    // "HI1S#I" into "HI1S01I" for j = 1.
    for (const char* p : {"HI1S#I", "HP2S#S", "HP3S#S", "P01S#I", "P01S#F", "S01S#I"}) {
      std::string name = p;
      name.replace(4, 1, two(j));
      v.push_back(name);
    }
  }
  return v;
}

void load_sextets(const std::vector<std::string>& slot_names, int sextets) {
  // The sextet count goes into column 1 of the component counts and into the total, so the loaded
  // model holds sextets only. Tests that need relation entries set them after this call, as
  // load_tied_three does.
  load_series(slot_names, 0, 0, false, false);
  component_counts.component_counts(1) = sextets;
  total_components = sextets;
}

class SextetInsertionTest : public ::testing::Test {};

TEST_F(SextetInsertionTest, AllFieldsTypedGiveTheParametersInEverySpectrumAndNoClick) {
  load_sextets({"B1R1"}, 0);
  SextetRequest q = independent(typed(0.5f), typed(0.1f), typed(3.9f));
  // With a quadrupole the model gains P01S01Q between the positions and the width, which moves the
  // width from slot 7 to slot 8.
  q.quadrupole = true;
  q.quadrupole_shift = {true, 0.4f, true, 0.1f, 0.8f};
  // A fixed ratio shows as 0 in the second Cell field of slot 4, where the other typed values
  // without bounds keep 1.
  q.ratio3.fixed = true;
  // No relation is asked for, so an empty chooser is passed and never needed. A result of 1 means
  // the sextet was added.
  ASSERT_EQ(add_sextet(q, 1, {}), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01I",
                                               "P01S01F", "P01S01Q", "S01S01I"}));
  for (int k = 1; k <= kSeriesSpectra; ++k) {
    EXPECT_EQ(cell(2, k), (Cell{0.5f, 1, 0, 0, 0, 0}));
    EXPECT_EQ(cell(3, k), (Cell{0.5f, 1, 0, 0, 0, 0}));
    EXPECT_EQ(cell(4, k), (Cell{0.25f, 0, 0, 0, 0, 0}));
    EXPECT_EQ(cell(6, k), (Cell{3.9f, 1, 0, 0, 0, 0}));
    // The model holds half the quadrupole shift typed, and half its bounds.
    EXPECT_EQ(cell(7, k), (Cell{0.2f, 0, 0.05f, 0.4f, 0, 0}));
    EXPECT_EQ(cell(8, k), (Cell{0.25f, 1, 0, 0, 0, 0}));
  }
  // Intensity, shift and splitting are all typed, so nothing is left to the mouse and the model
  // code is written at once.
  EXPECT_EQ(placement_state.clicks_pending, 0);
  EXPECT_EQ(model_description.model_code, "010000");
  EXPECT_EQ(component_counts.sextets(), 1);
  EXPECT_EQ(current_component_state.current_component, 1);
  EXPECT_EQ(component_slots.sextet_quadrupole_slot, 7);
}

TEST_F(SextetInsertionTest, EmptyPositionsAndIntensityLeaveThreeClicks) {
  load_sextets({"B1R1"}, 0);
  SextetRequest q = independent(AcceptedField{}, AcceptedField{}, AcceptedField{});
  q.splitting.lower = 3.0f;   // a bound of an empty field is not taken
  // Split widths and a non-57Fe sextet change the names: the second position ends in C instead of
  // F, and the one width becomes S01S01S plus S02S01I.
  q.split_widths = true;
  q.width2 = typed(0.3f);
  q.fe57 = false;
  ASSERT_EQ(add_sextet(q, 1, {}), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01I",
                                               "P01S01C", "S01S01S", "S02S01I"}));
  EXPECT_EQ(cell(6, 1), (Cell{0.0f, 1, 0, 0, 0, 0}));
  // Intensity, shift and splitting are empty, so three clicks and three markers are pending. The
  // dialog values keep what the clicks need: the empty intensity and second position, and the
  // typed second width 0.3.
  EXPECT_EQ(placement_state.clicks_pending, 3);
  EXPECT_EQ(placement_state.marker_count, 3);
  EXPECT_FLOAT_EQ(component_dialog_values.dialog_intensity, -99999.0f);
  EXPECT_FLOAT_EQ(component_dialog_values.dialog_second_position, -99999.0f);
  EXPECT_FLOAT_EQ(component_dialog_values.dialog_second_width, 0.3f);
  EXPECT_EQ(model_description.model_code, "000000");   // written at the last click
}

TEST_F(SextetInsertionTest, TheSmallestSextetTakesEverythingFromItsOnlyCandidate) {
  load_sextets(sextet_model(1, 0), 1);
  SextetRequest q = independent(typed(0.5f), typed(0.1f), typed(3.9f));
  // By ratio with the same ratios and the same width ties all three relations of the new sextet.
  q.by_ratio = q.ratio_same = q.width_same = true;
  Chooser chooser;
  ASSERT_EQ(add_sextet(q, 1, chooser.function()), 1);
  // With one sextet there is one candidate, so it is taken without asking the chooser.
  EXPECT_EQ(chooser.calls, 0);
  // Sextet 1 gets its determining letters: J on intensity and width, T on the ratios. The new
  // sextet 2 keeps only HR1S and its positions.
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1S01J", "HP2S01T", "HP3S01T", "P01S01I", "P01S01F",
                                               "S01S01J", "HR1S02I", "P01S02I", "P01S02F"}));
  // -1 marks the determining sextet; a positive entry is the number of the sextet it is tied to.
  EXPECT_EQ(refs(component_relations.IntensityRef, 2, 1), (std::vector<int>{-1, 1}));
  EXPECT_EQ(refs(component_relations.RatioRef, 2, 1), (std::vector<int>{-1, 1}));
  EXPECT_EQ(refs(component_relations.WidthRef, 2, 1), (std::vector<int>{-1, 1}));
}

// Sextets 1 (HI1S01J), 2 (HR1S02I, tied to 1) and 3 (HI1S03I); a new sextet by ratio.
void load_tied_three() {
  load_sextets({"B1R1", "HI1S01J", "P01S01I", "P01S01F", "S01S01I", "HR1S02I", "P01S02I", "P01S02F",
                "HI1S03I", "P01S03I", "P01S03F", "S01S03I"},
               3);
  // The intensity tie is entered by hand: sextet 1 determines (-1) and sextet 2 points at it.
  component_relations.IntensityRef(1, 1) = -1;
  component_relations.IntensityRef(2, 1) = 1;
}

SextetRequest by_ratio_request() {
  // Every field is empty and only the intensity is tied. The new sextet keeps its own ratios, so
  // its names include HP2S and HP3S.
  SextetRequest q = independent(AcceptedField{}, AcceptedField{}, AcceptedField{});
  q.by_ratio = true;
  q.ratio_same = false;
  return q;
}

TEST_F(SextetInsertionTest, ATieStandsBehindTheRunOfItsDeterminingSextet) {
  load_tied_three();
  const Snapshot before = snapshot();
  Chooser chooser;
  // Choosing sextet 1 puts the new sextet behind the run 1..2, so it becomes 3 and the old sextet
  // 3 becomes 4.
  chooser.choice = 1;
  ASSERT_EQ(add_sextet(by_ratio_request(), 1, chooser.function()), 1);
  EXPECT_EQ(chooser.calls, 1);
  EXPECT_EQ(chooser.letter, 'H');
  EXPECT_EQ(chooser.asking, 4);   // the provisional number, behind the last
  const std::vector<std::string> n = names();
  // From slot 9 on, the old sextet 3 stays in its slots under number 04. The new sextet 3's slots
  // follow at the end, starting with HR1S03I.
  EXPECT_EQ(std::vector<std::string>(n.begin() + 8, n.end()),
            (std::vector<std::string>{"HI1S04I", "P01S04I", "P01S04F", "S01S04I", "HR1S03I", "HP2S03S",
                                      "HP3S03S", "P01S03I", "P01S03F", "S01S03I"}));
  // The new sextet 3 points at sextet 1, and the renumbered sextet 4 stays independent (0).
  EXPECT_EQ(refs(component_relations.IntensityRef, 4, 1), (std::vector<int>{-1, 1, 1, 0}));
  EXPECT_EQ(current_component_state.current_component, 3);
  // The old sextet 3 keeps its data under its new number.
  const Snapshot after = snapshot();
  // These names carry a trailing blank, as the snapshot keys here do. Replacing positions 4..5
  // maps each 03 name to the 04 name it now has.
  for (const char* name : {"HI1S03I ", "P01S03I ", "P01S03F ", "S01S03I "}) {
    std::string moved = name;
    moved.replace(4, 2, "04");
    EXPECT_TRUE(after.at(moved) == before.at(name)) << name;
  }

  // Tied to sextet 3 instead: the new sextet is 4 and sextet 3 becomes determining.
  load_tied_three();
  // With choice 3, sextet 3's intensity at slot 9 is renamed with J. The new sextet, placed behind
  // it as 4, starts at slot 13, right after the twelve loaded names.
  chooser.choice = 3;
  ASSERT_EQ(add_sextet(by_ratio_request(), 1, chooser.function()), 1);
  EXPECT_EQ(parameter_table.names(9), "HI1S03J");
  EXPECT_EQ(parameter_table.names(13), "HR1S04I");
  EXPECT_EQ(refs(component_relations.IntensityRef, 4, 1), (std::vector<int>{-1, 1, -1, 3}));
  EXPECT_EQ(current_component_state.current_component, 4);
}

TEST_F(SextetInsertionTest, ACancelledTableAndRefusalsLeaveTheModelByteForByte) {
  struct Case {
    const char* what;
    int extra;     // background coefficients in front of one sextet
    int answer;    // the table's answer (the tied model)
    const char* message;
  };
  // The first case cancels the table on the tied three. The second loads 183 background names plus
  // sextet_model's seven (190 in all) and asks for the 11-parameter sextet, which would pass 200
  // and is refused.
  const std::vector<Case> cases = {
      {"the table cancelled", -1, 0, nullptr},
      {"190 parameters and 11 more", 183, 1, "Cannot be set! Too many parameters!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SextetRequest q = by_ratio_request();
    if (c.extra < 0) {
      load_tied_three();
    } else {
      std::vector<std::string> v = sextet_model(1, 0);
      v.insert(v.begin() + 1, static_cast<std::size_t>(c.extra), "B2");
      load_sextets(v, 1);
      q = independent(typed(0.5f), typed(0.1f), typed(3.9f));
      q.quadrupole = q.split_widths = q.distribution = true;
    }
    // An arbitrary current component, checked afterwards to show the failed add did not move it.
    current_component_state.current_component = 7;
    const Snapshot before = snapshot();
    // Copies are taken before the call, since a refused or cancelled add must leave names, values,
    // count, relations and current component as they were.
    const ComponentRelations relations = component_relations;
    const int count = fit_control.param_count;
    Chooser chooser;
    chooser.answer = c.answer;
    chooser.choice = 1;
    {
      ScriptedBoxes boxes;
      if (c.message != nullptr) boxes.expect("Error", c.message);
      EXPECT_EQ(add_sextet(q, 1, chooser.function()), 0);
    }
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(fit_control.param_count, count);
    EXPECT_EQ(refs(component_relations.IntensityRef, 4, 1), refs(relations.IntensityRef, 4, 1));
    EXPECT_EQ(current_component_state.current_component, 7);
  }
  // 189 parameters: the largest sextet (3 + 2 ratios + 2 widths + quadrupole + the first
  // distribution's 3) just fits.
  std::vector<std::string> v = sextet_model(1, 0);
  v.insert(v.begin() + 1, 182, "B2");
  load_sextets(v, 1);
  SextetRequest q = independent(typed(0.5f), typed(0.1f), typed(3.9f));
  q.quadrupole = q.split_widths = q.distribution = true;
  q.width2 = typed(0.3f);
  ASSERT_EQ(fit_control.param_count, 189);
  EXPECT_EQ(sextet_parameter_count(q), 11);
  EXPECT_EQ(add_sextet(q, 1, {}), 1);
  EXPECT_EQ(fit_control.param_count, 200);
  // The new sextet's slots start at 190 with its distribution names. As the first distribution
  // sextet it gets DK1S02F at 192, with error 0 in spectrum 1.
  EXPECT_EQ(parameter_table.names(190), "DS1S02I");
  EXPECT_EQ(parameter_table.names(192), "DK1S02F");
  EXPECT_EQ(parameter_table.errors(192, 1), 0.0f);
}

TEST_F(SextetInsertionTest, APlainSextetGoesInFrontOfTheDistributionSextets) {
  // sextet_model(4, 3) puts sextets 1 and 2 in slots 2..13, sextet 3 with three distribution names
  // in 14..22, and sextet 4 with two in 23..30.
  load_sextets(sextet_model(4, 3), 4);
  ASSERT_EQ(first_distribution_sextet(), 3);
  // The plain sextet takes number 3 and the old 3 and 4 become 4 and 5 in their own slots. Its
  // names go to slot 31, so DK1S04F is at 16, HI1S05I at 25 and HI1S03I at 31.
  ASSERT_EQ(add_sextet(independent(typed(0.5f), typed(0.1f), typed(3.9f)), 1, {}), 1);
  EXPECT_EQ(current_component_state.current_component, 3);
  EXPECT_EQ(first_distribution_sextet(), 4);
  EXPECT_EQ(distribution_fields.distribution_sextet, 4);
  EXPECT_EQ(find_component_parameter("DK1S", 4, "F"), 16);
  EXPECT_EQ(find_component_parameter("HI1S", 5, "I"), 25);
  EXPECT_EQ(find_component_parameter("HI1S", 3, "I"), 31);
  // A by-ratio tie offers only the sextets in front of the distribution group: 1 and 2.
  load_sextets(sextet_model(4, 3), 4);
  Chooser chooser;
  chooser.choice = 2;
  SextetRequest q = by_ratio_request();
  ASSERT_EQ(add_sextet(q, 1, chooser.function()), 1);
  EXPECT_EQ(chooser.calls, 1);
  EXPECT_EQ(current_component_state.current_component, 3);
  EXPECT_EQ(find_component_parameter("HI1S", 2, "J"), 8);
}

TEST_F(SextetInsertionTest, InWidthLinkModeTheWidthsOfSextetOneNeedNoChoice) {
  load_sextets({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F", "S01S01J", "HI1S02I",
                "HP2S02S", "HP3S02S", "P01S02I", "P01S02F"},
               2);
  // Sextet 1 gives the width (S01S01J) and sextet 2 has none of its own; WidthRef is entered to
  // match.
  component_relations.WidthRef(1, 1) = -1;
  component_relations.WidthRef(2, 1) = 1;
  SextetRequest q = independent(typed(0.5f), typed(0.1f), typed(3.9f));
  q.width_same = true;
  // Only the width is asked to be the same, so no table letter is needed and sextet 1 is taken
  // without the chooser.
  EXPECT_EQ(sextet_relation_letter(q), ' ');
  Chooser chooser;
  ASSERT_EQ(add_sextet(q, 1, chooser.function()), 1);
  EXPECT_EQ(chooser.calls, 0);
  // Five new parameters: intensity, two ratios and two positions, but no width.
  EXPECT_EQ(fit_control.param_count, 12 + 5);
  EXPECT_EQ(refs(component_relations.WidthRef, 3, 1), (std::vector<int>{-1, 1, 1}));
}

}  // namespace
}  // namespace pelmar
