// Adding a doublet as one transaction: the new parameters and their values, the hand-off to the
// clicks, the place in front of the distribution doublets, the choice of the determining doublet
// with the determining mode letters and the renumbering behind it, the limits, a cancelled or
// impossible choice, and the trailing global parameters of a series.
#include "components/doublet_insertion.h"

#include <gtest/gtest.h>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "components/determining_table.h"
#include "component_fixture.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using namespace testing_support;


// An independent doublet with one width; the fields as given.
DoubletRequest independent(AcceptedField intensity, AcceptedField position, AcceptedField splitting) {
  // Only the three given fields and the width are typed here; intensity2, width2 and the
  // distribution fields keep their defaults (the tests pass AcceptedField{} as an empty field), so
  // a test sets them itself when it needs them.
  DoubletRequest q;
  q.intensity = intensity;
  q.position = position;
  // The splitting goes into the second-position field whole, and the insertion stores half of it:
  // a typed 1.2 reads 0.6 in P01D01Q.
  q.position2 = splitting;
  // Every request gets the typed width 0.25, so the first width slot of a new doublet reads 0.25
  // in the tests that look at it.
  q.width = typed(0.25f);
  return q;
}

// Doublet names of a model with one background coefficient and `n` plain doublets, doublets from
// `first_distribution` on with a distribution (0 none).
std::vector<std::string> doublet_model(int n, int first_distribution) {
  // Slot 1 is the background coefficient; each doublet adds four slots, and each doublet from
  // first_distribution on adds two or three more.
  std::vector<std::string> v = {"B1R1"};
  for (int j = 1; j <= n; ++j) {
    // The two-digit doublet number the names carry: 3 gives "03", 12 gives "12".
    const std::string nn = (j < 10 ? "0" : "") + std::to_string(j);
    // Intensity, shift and half splitting, then width; the mode letters are appended counting back
    // from the end, giving e.g. HI1D03S, P01D03S, P01D03Q, S01D03S.
    for (const char* code : {"HI1D", "P01D", "P01D", "S01D"}) v.push_back(std::string(code) + nn);
    v[v.size() - 4] += "S";
    v[v.size() - 3] += "S";
    v[v.size() - 2] += "Q";
    v[v.size() - 1] += "S";
    // Only the first distribution doublet gets the DK1D..Q coefficient, as the insertion itself
    // does (see the last test). doublet_model(5, 4) thus has 1 + 20 + 3 + 2 = 26 slots.
    if (first_distribution > 0 && j >= first_distribution) {
      v.push_back("DS1D" + nn + "S");
      v.push_back("DK1D" + nn + "S");
      if (j == first_distribution) v.push_back("DK1D" + nn + "Q");
    }
  }
  return v;
}

// No state of its own: each test starts from load_series.
class DoubletInsertionTest : public ::testing::Test {};

TEST_F(DoubletInsertionTest, AllFieldsTypedGiveTheParametersAndNoClick) {
  load_series({"B1R1"}, 0, 0, false, false);
  Chooser chooser;
  // add_doublet returns 1 when the doublet was added and 0 when it was refused or cancelled; with
  // every field typed no chooser call and no click are needed.
  ASSERT_EQ(add_doublet(independent(typed(0.5f), typed(0.3f), typed(1.2f)), 1, chooser.function()), 1);
  EXPECT_EQ(chooser.calls, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}));
  // Every spectrum of the series gets the same typed values, the splitting appearing halved as
  // 0.6.
  for (int k = 1; k <= kSeriesSpectra; ++k) {
    EXPECT_EQ(cell(2, k), (Cell{0.5f, 1, 0, 0, 0, 0}));
    EXPECT_EQ(cell(3, k), (Cell{0.3f, 1, 0, 0, 0, 0}));
    EXPECT_EQ(cell(4, k), (Cell{0.6f, 1, 0, 0, 0, 0}));
    EXPECT_EQ(cell(5, k), (Cell{0.25f, 1, 0, 0, 0, 0}));
  }
  EXPECT_EQ(placement_state.clicks_pending, 0);
  EXPECT_EQ(model_description.model_code, "000100");
  EXPECT_EQ(component_counts.doublets(), 1);
  EXPECT_EQ(current_component_state.current_component, 1);
  // Slot 4 is the half splitting P01D01Q: B1R1, HI1D01S, P01D01S, then P01D01Q.
  EXPECT_EQ(component_slots.doublet_second_position_slot, 4);
}

TEST_F(DoubletInsertionTest, AnEmptySplittingLeavesTwoClicks) {
  load_series({"B1R1"}, 0, 0, false, false);
  DoubletRequest q = independent(typed(0.5f), typed(0.3f), AcceptedField{});
  // The fix flag of the empty field is kept (the cell's second field reads 0, as for fixed
  // parameters) while its lower bound 0.5 is dropped.
  q.position2.fixed = true;
  q.position2.lower = 0.5f;   // a bound of an empty field is not taken
  ASSERT_EQ(add_doublet(q, 1, {}), 1);
  EXPECT_EQ(cell(4, 1), (Cell{0.0f, 0, 0, 0, 0, 0}));   // P01D01Q, fixed
  // The empty splitting leaves both clicks pending; the typed intensity 0.5 waits in the dialog
  // values until then.
  EXPECT_EQ(placement_state.clicks_pending, 2);
  EXPECT_EQ(placement_state.marker_count, 2);
  // -99999 marks the second position as still unset; it must not reach the saved parameter file.
  EXPECT_FLOAT_EQ(component_dialog_values.dialog_second_position, -99999.0f);
  EXPECT_FLOAT_EQ(component_dialog_values.dialog_intensity, 0.5f);
  EXPECT_EQ(model_description.model_code, "000000");   // written at the second click
}

TEST_F(DoubletInsertionTest, LineChoicesGiveTheirParametersInSlotOrder) {
  struct Case {
    const char* what;
    bool by_ratio;
    DoubletLines lines;
    bool ratio_same, individual_widths, independent_lines;
    std::vector<std::string> names;
    int clicks;
  };
  // The absolute second line gives two line intensities HI1D/HI2D with N; the relative one gives
  // the ratio HP2D01N, independent lines give P01D/P02D with N, and individual widths S01D/S02D
  // with N.
  const std::vector<Case> cases = {
      {"absolute second line", false, DoubletLines::kAbsolute, false, false, false,
       {"B1R1", "HI1D01N", "HI2D01N", "P01D01S", "P01D01Q", "S01D01S"}, 2},
      {"own ratio, two widths, two positions", false, DoubletLines::kRelative, false, true, true,
       {"B1R1", "HI1D01S", "HP2D01N", "P01D01N", "P02D01N", "S01D01N", "S02D01N"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_series({"B1R1"}, 0, 0, false, false);
    DoubletRequest q = independent(typed(0.5f), typed(0.3f), typed(1.2f));
    q.by_ratio = c.by_ratio;
    q.lines = c.lines;
    q.ratio_same = c.ratio_same;
    q.individual_widths = c.individual_widths;
    q.independent_lines = c.independent_lines;
    // width2 matters only where individual_widths is set, where it becomes S02D01N.
    q.width2 = typed(0.3f);
    ASSERT_EQ(add_doublet(q, 1, {}), 1);
    EXPECT_EQ(names(), c.names);
    // The second-line field was left empty: the clicks set it even though the rest was typed.
    EXPECT_EQ(placement_state.clicks_pending, c.clicks);
    // The count covers the doublet's own slots only, every name but B1R1: 5 and 6 for the two
    // cases.
    EXPECT_EQ(doublet_parameter_count(q), static_cast<int>(c.names.size()) - 1);
  }
}

TEST_F(DoubletInsertionTest, ANewPlainDoubletGoesInFrontOfTheDistributionDoublets) {
  // Doublets 4 and 5 carry distributions; a plain doublet must be numbered 4, in front of them.
  load_series(doublet_model(5, 4), 0, 5, false, false);
  distribution_fields.distribution_doublet = 4;
  const Snapshot before = snapshot();
  ASSERT_EQ(add_doublet(independent(typed(0.5f), typed(0.3f), typed(1.2f)), 1, {}), 1);
  EXPECT_EQ(current_component_state.current_component, 4);
  // distribution_doublet follows the renumbering of its doublet from 4 to 5.
  EXPECT_EQ(distribution_fields.distribution_doublet, 5);
  const std::vector<std::string> n = names();
  // The old doublets 4 and 5 are 5 and 6 with all their names; the new one is 4.
  const std::vector<std::string> tail(n.begin() + 13, n.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"HI1D05S", "P01D05S", "P01D05Q", "S01D05S", "DS1D05S",
                                            "DK1D05S", "DK1D05Q", "HI1D06S", "P01D06S", "P01D06Q",
                                            "S01D06S", "DS1D06S", "DK1D06S", "HI1D04S", "P01D04S",
                                            "P01D04Q", "S01D04S"}));
  // Slots 14 to 26 are the 13 slots of the old doublets 4 and 5; each must hold the data its old
  // name held before.
  for (int slot = 14; slot <= 26; ++slot) {
    std::string old(parameter_table.names(slot).view());
    // Characters 4 and 5 of a name are the doublet number: 05 maps back to 04, 06 to 05.
    old.replace(4, 2, old.substr(4, 2) == "05" ? "04" : "05");
    EXPECT_TRUE(snapshot().at(std::string(parameter_table.names(slot).view())) == before.at(old)) << old;
  }
}

TEST_F(DoubletInsertionTest, ByRatioWithTwoCandidatesAsksAndStandsBehindTheTiedRun) {
  // Doublet 1 determines the intensity of doublet 2 (T and HR); doublet 3 is plain.
  load_series({"B1R1", "HI1D01T", "P01D01S", "P01D01Q", "S01D01S", "HR1D02S", "P01D02S", "P01D02Q",
               "S01D02S", "HI1D03S", "P01D03S", "P01D03Q", "S01D03S"},
              0, 3, false, false);
  // -1 marks doublet 1 as determining and 1 points doublet 2 at it, so doublets 1 and 2 form a
  // tied run.
  component_relations.IntensityRef(1, 2) = -1;
  component_relations.IntensityRef(2, 2) = 1;
  const Snapshot before = snapshot();
  Chooser chooser;
  // With more than one candidate the table is shown; choice 1 picks doublet 1.
  chooser.choice = 1;
  DoubletRequest q = independent(AcceptedField{}, AcceptedField{}, AcceptedField{});
  q.by_ratio = true;
  ASSERT_EQ(add_doublet(q, 1, chooser.function()), 1);
  EXPECT_EQ(chooser.calls, 1);
  EXPECT_EQ(chooser.letter, 'H');
  EXPECT_EQ(chooser.asking, 4);   // the new doublet's default place, behind the last
  const std::vector<std::string> n = names();
  // The new doublet is numbered 3, right behind the run 1–2; old doublet 3 keeps slots 10 to 13 as
  // number 4, and the new one's slots are appended from 14.
  EXPECT_EQ(std::vector<std::string>(n.begin() + 9, n.end()),
            (std::vector<std::string>{"HI1D04S", "P01D04S", "P01D04Q", "S01D04S", "HR1D03S",
                                      "P01D03S", "P01D03Q", "S01D03S"}));
  // Doublets 2 and the new 3 both point at 1; the renumbered plain doublet 4 has no relation.
  EXPECT_EQ(refs(component_relations.IntensityRef, 4, 2), (std::vector<int>{-1, 1, 1, 0}));
  EXPECT_EQ(current_component_state.current_component, 3);
  // Slot 10 still holds old doublet 3's intensity in every spectrum; the snapshot key is the old
  // stored name with its trailing blank.
  for (int k = 1; k <= kSeriesSpectra; ++k) EXPECT_TRUE(cell(10, k) == before.at("HI1D03S ")[k - 1]);
}

TEST_F(DoubletInsertionTest, TheOnlyStructureMatchIsTakenWithoutTheTable) {
  // Doublet 1 has two widths (N) and doublet 2 one, like the request from independent(); only
  // doublet 2 matches, so no table is shown.
  load_series({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01N", "S02D01N", "HI1D02S", "P01D02S",
               "P01D02Q", "S01D02S"},
              0, 2, false, false);
  Chooser chooser;
  DoubletRequest q = independent(AcceptedField{}, AcceptedField{}, AcceptedField{});
  q.by_ratio = true;
  ASSERT_EQ(add_doublet(q, 1, chooser.function()), 1);
  EXPECT_EQ(chooser.calls, 0);
  // Doublet 2's intensity turns determining (T) and the new doublet 3, appended from slot 11,
  // follows it by ratio (HR).
  EXPECT_EQ(parameter_table.names(7), "HI1D02T");
  EXPECT_EQ(parameter_table.names(11), "HR1D03S");
  EXPECT_EQ(component_relations.IntensityRef(3, 2), 2);
  EXPECT_EQ(component_relations.IntensityRef(2, 2), -1);
}

TEST_F(DoubletInsertionTest, AWidthTieMarksBothWidthsOfTheDeterminingDoublet) {
  // The only doublet has two widths; the request asks for two widths taken from another doublet,
  // found without a chooser.
  load_series({"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01N", "S02D01N"}, 0, 1, false, false);
  DoubletRequest q = independent(typed(0.5f), typed(0.3f), typed(1.2f));
  q.width_same = true;
  q.individual_widths = true;
  ASSERT_EQ(add_doublet(q, 1, {}), 1);
  // Both widths of doublet 1 turn to O, and the new doublet has no width slot, only intensity and
  // positions.
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01O",
                                               "S02D01O", "HI1D02S", "P01D02S", "P01D02Q"}));
  EXPECT_EQ(component_relations.WidthRef(2, 2), 1);
  EXPECT_EQ(component_relations.WidthRef(1, 2), -1);
}

TEST_F(DoubletInsertionTest, RefusalsAndACancelledChoiceLeaveTheModelByteForByte) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    int doublets;
    bool by_ratio;
    int answer;         // the chooser's answer
    const char* caption;
    const char* message;
  };
  std::vector<std::string> full = doublet_model(2, 0);   // 9 slots ...
  full.insert(full.begin() + 1, 188, "B2");               // ... and 188 more: 197
  const std::vector<std::string> small = doublet_model(1, 0);
  // 197 + 4 = 201 exceeds the 200 limit; 99 doublets reach the component limit; the same with
  // by_ratio where every doublet already follows another; and a choice cancelled in the table.
  const std::vector<Case> cases = {
      {"197 parameters and 4 more", full, 2, false, 1, "Error", "Cannot be set! Too many parameters!"},
      {"99 doublets", small, 99, false, 1, "Error",
       "No more than 99 components of the given type can be set!"},
      {"99 doublets, none can determine", small, 99, true, 1, "Determining",
       "No doublet can be the determining one for this relation!"},
      {"a cancelled choice in front of distributions", doublet_model(3, 3), 3, true, 0, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_series(c.names, 0, c.doublets, false, false);
    // Every one of the 99 doublets is marked as following doublet 1, so none is free to determine
    // a new ratio.
    if (c.doublets == 99)
      for (int j = 1; j <= 99; ++j) component_relations.IntensityRef(j, 2) = 1;
    // A value no case sets, so a refusal that touched the current component would show.
    current_component_state.current_component = 7;
    const Snapshot before = snapshot();
    const int count = fit_control.param_count;
    DoubletRequest q = independent(typed(0.5f), typed(0.3f), typed(1.2f));
    q.by_ratio = c.by_ratio;
    Chooser chooser;
    chooser.answer = c.answer;
    chooser.choice = 1;
    {
      ScriptedBoxes boxes;
      if (c.message != nullptr) boxes.expect(c.caption, c.message);
      EXPECT_EQ(add_doublet(q, 1, chooser.function()), 0);
    }
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(fit_control.param_count, count);
    EXPECT_EQ(component_counts.doublets(), c.doublets);
    EXPECT_EQ(current_component_state.current_component, 7);
    // Only the cancelled case reaches the chooser.
    if (c.answer == 0) {
      // The table saw the distribution doublet renumbered behind the new one's place.
      EXPECT_EQ(chooser.calls, 1);
      EXPECT_EQ(chooser.asking, 3);
      // Index 9 follows B1R1 and doublets 1 and 2: the distribution doublet 3 already appears as 4
      // when the table asks.
      EXPECT_EQ(chooser.names_seen[9], "HI1D04S");
    }
  }
  // A doublet of three parameters (the widths of doublet 1) fits exactly: 197 + 3 = 200.
  load_series(full, 0, 2, false, false);
  DoubletRequest q = independent(typed(0.5f), typed(0.3f), typed(1.2f));
  // width_same leaves the new doublet without a width slot, so it adds only intensity and two
  // positions.
  q.width_same = true;
  Chooser chooser;
  chooser.choice = 1;
  EXPECT_EQ(add_doublet(q, 1, chooser.function()), 1);
  // With the width tied, the chooser is asked for the width's determining doublet.
  EXPECT_EQ(chooser.letter, 'S');
  EXPECT_EQ(fit_control.param_count, 200);
  // Slot 193 is doublet 1's width: B1R1, 188 B2, then HI, P S, P Q and S of doublet 1; it becomes
  // T as the determining width.
  EXPECT_EQ(parameter_table.names(193), "S01D01T");
}

TEST_F(DoubletInsertionTest, TheTrailingParametersMoveByTheInsertedCountInEverySpectrum) {
  // Four global parameters follow the doublet; the new doublet's slots must go in front of them.
  load_series({"B1R3", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S", "SCORR", "SRCS", "SRCWG", "SRCWL"},
              0, 1, true, true);
  const Snapshot before = snapshot();
  DoubletRequest q = independent(typed(0.5f), typed(0.3f), typed(1.2f));
  q.individual_widths = true;
  q.width2 = typed(0.4f);
  ASSERT_EQ(add_doublet(q, 1, {}), 1);   // 5 new parameters
  const std::vector<std::string> n = names();
  // Index 10 is slot 11: the five new slots fill 6 to 10 and push the global parameters from 6–9
  // to 11–14.
  EXPECT_EQ(std::vector<std::string>(n.begin() + 10, n.end()),
            (std::vector<std::string>{"SCORR", "SRCS", "SRCWG", "SRCWL"}));
  expect_data_follow_names(before, snapshot());
  for (int slot = 11; slot <= 14; ++slot)
    for (int k = 1; k <= kSeriesSpectra; ++k)
      EXPECT_TRUE(cell(slot, k) == before.at(std::string(parameter_table.names(slot).view()))[k - 1]);
  // scorr_param follows SCORR to its new slot.
  EXPECT_EQ(model_description.scorr_param, 11);
  EXPECT_EQ(fit_control.param_count, 14);
}

TEST_F(DoubletInsertionTest, TheFirstDistributionGetsTheFixedSplittingCoefficient) {
  load_series({"B1R1"}, 0, 0, false, false);
  DoubletRequest q = independent(typed(0.5f), typed(0.3f), typed(1.2f));
  // A distribution doublet adds DS1D and DK1D; the first one also gets the splitting coefficient
  // DK1D..Q.
  q.distribution = true;
  q.distribution_width = typed(2.5f);
  q.shift_coefficient = typed(0.1f);
  q.splitting_coefficient = typed(1.0f);
  ASSERT_EQ(add_doublet(q, 1, {}), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S",
                                               "DS1D01S", "DK1D01S", "DK1D01Q"}));
  // Slot 8 is DK1D01Q, holding the typed 1.0 with the second field 0, fixed.
  EXPECT_EQ(cell(8, 1), (Cell{1.0f, 0, 0, 0, 0, 0}));
  EXPECT_EQ(distribution_fields.distribution_doublet, 1);
  // A second distribution doublet gets no splitting coefficient of its own.
  ASSERT_EQ(add_doublet(q, 1, {}), 1);
  // Six new slots: the four doublet parameters plus DS1D02S and DK1D02S, without DK1D02Q.
  EXPECT_EQ(fit_control.param_count, 8 + 6);
  EXPECT_EQ(parameter_table.names(14), "DK1D02S");
}

}  // namespace
}  // namespace pelmar
