// Shifting the current component within its kind: its names and those of the components it
// passes are renumbered, a group of a determining component with its dependents is passed as a
// whole, the relation tables follow the same permutation, and a move the menu would not offer
// changes nothing.
#include "components/component_shift.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component_state.h"
#include "common/state_records.h"
#include "series_fixture.h"

namespace pelmar {
namespace {

using namespace testing_support;

class ComponentShift : public ::testing::Test {
 protected:
  // Singlets 1..n with an intensity, a position and (unless tied in width) a width each.
  static void load_singlets(int n, const std::vector<int>& intensity_ref = {}) {
    std::vector<std::string> v = {"B1R1"};
    for (int c = 1; c <= n; ++c) {
      const std::string number = "0" + std::to_string(c);
      const int ref = c <= static_cast<int>(intensity_ref.size()) ? intensity_ref[static_cast<std::size_t>(c - 1)] : 0;
      v.push_back((ref > 0 ? "HR1L" : "HI1L") + number + (ref < 0 ? "O" : "N"));
      v.push_back("P01L" + number + "N");
    }
    load_series(v, n, 0, false, false);
    fit_control.spectrum_count = 1;
    for (int i = 1; i <= fit_control.param_count; ++i) parameter_table.series_link(i, 1) = 0;
    for (int c = 1; c <= static_cast<int>(intensity_ref.size()); ++c)
      component_relations.IntensityRef(c, 3) = intensity_ref[static_cast<std::size_t>(c - 1)];
  }
  static void make_current(int c) {
    current_component_state.current_component = c;
    current_component_state.current_kind = 3;
    component_selection(c, 1) = kSelectedCurrent;
  }
};

TEST_F(ComponentShift, TwoOfThreeIndependentSingletsSwap) {
  load_singlets(3);
  make_current(2);
  const Snapshot before = snapshot();
  EXPECT_EQ(shift_component_down(1), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L01N", "P01L01N", "HI1L03N", "P01L03N", "HI1L02N", "P01L02N"}));
  EXPECT_TRUE(snapshot().at("P01L03N ") == before.at("P01L02N "));
  EXPECT_EQ(current_component_state.current_component, 3);
  EXPECT_EQ(component_selection(2, 1), 0);
  EXPECT_EQ(component_selection(3, 1), kSelectedCurrent);
  EXPECT_EQ(shift_component_up(1), 1);   // and back
  EXPECT_TRUE(snapshot() == before);
}

TEST_F(ComponentShift, AnIndependentSingletPassesAWholeGroup) {
  // Singlet 1 independent, 2 determining in intensity, 3 and 4 tied to it.
  load_singlets(4, {0, -1, 2, 2});
  make_current(1);
  const Snapshot before = snapshot();
  EXPECT_EQ(shift_component_down(1), 1);
  // The old numbers 1, 2, 3, 4 are now 4, 1, 2, 3.
  EXPECT_TRUE(snapshot().at("HI1L04N ") == before.at("HI1L01N "));
  EXPECT_TRUE(snapshot().at("HI1L01O ") == before.at("HI1L02O "));
  EXPECT_TRUE(snapshot().at("HR1L03N ") == before.at("HR1L04N "));
  std::vector<int> refs;
  for (int c = 1; c <= 4; ++c) refs.push_back(component_relations.IntensityRef(c, 3));
  EXPECT_EQ(refs, (std::vector<int>{-1, 1, 1, 0}));
  EXPECT_EQ(current_component_state.current_component, 4);
  // Back up over the group in one move.
  EXPECT_EQ(shift_component_up(1), 1);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(current_component_state.current_component, 1);
}

TEST_F(ComponentShift, MovesNotOfferedChangeNothing) {
  struct Case {
    const char* what;
    std::vector<int> refs;
    int current;
    bool down;   // else up
    bool linked = false;
  };
  const std::vector<Case> cases = {
      {"first of its kind up", {}, 1, false},
      {"last of its kind down", {}, 3, true},
      {"a determining component", {-1, 1, 0}, 1, true},
      {"the last dependent of a group down", {-1, 1, 0}, 2, true},
      {"a parameter linked across the series", {}, 2, true, true},
  };
  for (const Case& c : cases) {
    load_singlets(3, c.refs);
    if (c.linked) parameter_table.series_link(3, 1) = -1;
    make_current(c.current);
    const Snapshot before = snapshot();
    EXPECT_EQ(c.down ? shift_component_down(1) : shift_component_up(1), 0) << c.what;
    EXPECT_TRUE(snapshot() == before) << c.what;
    EXPECT_EQ(current_component_state.current_component, c.current) << c.what;
  }
}

TEST_F(ComponentShift, IsOffInASeriesSoThatTheMembersKeepOneNumbering) {
  // Two members with the same three singlets and no link: a move would renumber one member's
  // file only, and one name would then mean different singlets in the two members.
  load_singlets(3);
  fit_control.spectrum_count = 2;
  make_current(2);
  const ShiftOffer offer = shift_offer(1);
  EXPECT_FALSE(offer.up);
  EXPECT_FALSE(offer.down);
  const Snapshot before = snapshot();
  EXPECT_EQ(shift_component_down(1), 0);
  EXPECT_EQ(shift_component_up(2), 0);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(current_component_state.current_component, 2);
  EXPECT_STREQ(shift_status_note(), kShiftOffInSeriesText);
  // The same model as a single spectrum moves, and its status line has no note.
  fit_control.spectrum_count = 1;
  EXPECT_STREQ(shift_status_note(), "");
  EXPECT_EQ(shift_component_down(1), 1);
}

TEST_F(ComponentShift, TheSharedWidthKeepsItsNumberWhileTheWidthsAreLinked) {
  load_series({"B1R1", "HI1L01N", "HI1L02N", "P01L01N", "P01L02N", "S01L01O"}, 2, 0, false, false);
  fit_control.spectrum_count = 1;
  for (int i = 1; i <= fit_control.param_count; ++i) parameter_table.series_link(i, 1) = 0;
  component_relations.WidthRef(1, 3) = -1;
  component_relations.WidthRef(2, 3) = 1;
  state_flags.width_link_mode = true;
  make_current(2);
  EXPECT_EQ(shift_component_up(1), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L02N", "HI1L01N", "P01L02N", "P01L01N", "S01L01O"}));
}

}  // namespace
}  // namespace pelmar
