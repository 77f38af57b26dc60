// The restructurings of a sextet's parameters as the edit dialog's OK asks for them, on small
// models given by their names: which names are renamed, blanked, renumbered and added, which
// sextet becomes current, and that the order the model relies on holds afterwards; the
// refusals leave the model as it was.
#include "components/sextet_restructuring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/parameter_names.h"
#include "components/sextet_insertion.h"
#include "component_fixture.h"
#include "sextet_model_checks.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using namespace testing_support;

// Choices as "intensity ratio, ratio same, width same, split, quadrupole, distribution".
SextetModes modes(const char* m) {
  // Each character is one switch, in the order of the comment above, with '1' for on. For example,
  // "110000" ties intensity and ratios.
  return SextetModes{m[0] == '1', m[1] == '1', m[2] == '1', m[3] == '1', m[4] == '1', m[5] == '1'};
}

class SextetRestructuringTest : public ComponentDialogTest {
 protected:
  // The model of the names on one spectrum, values 1, sextet n current.
  static void load(const std::vector<std::string>& slot_names, int sextets, int n) {
    // The relation tables are derived last because sextet_relations_from_names reads the sextet
    // count set just before.
    load_series(slot_names, 0, 0, false, false);
    component_counts.component_counts(1) = sextets;
    total_components = sextets;
    fit_control.spectrum_count = 1;
    plain_values();
    current_component_state.current_component = n;
    sextet_relations_from_names();
  }
  // The change of sextet n in the group first..last with typed values 0.5 (ratios, widths).
  static SextetChange change(int n, int last, const char* before, const char* after, int first = 1) {
    // Every field holds a typed value, so a restructuring never waits for input here. first
    // defaults to 1 for a group that starts at sextet 1.
    SextetChange c;
    c.n = n;
    c.first = first;
    c.last = last;
    c.before = modes(before);
    c.after = modes(after);
    c.intensity.value = 1.0f;
    for (AcceptedField* f : {&c.ratio2, &c.ratio3, &c.width, &c.width2}) f->value = 0.5f;
    c.shift_coefficient.value = 0.1f;
    c.splitting_coefficient.value = 1.0f;
    return c;
  }
};

// Six slots of an independent sextet n (one width).
std::vector<std::string> plain(int n) {
  // The number is padded with a leading 0, so plain(3) gives HI1S03I, HP2S03S, HP3S03S, P01S03F,
  // P01S03I and S01S03I.
  const std::string nn = "0" + std::to_string(n);
  return {"HI1S" + nn + "I", "HP2S" + nn + "S", "HP3S" + nn + "S", "P01S" + nn + "F", "P01S" + nn + "I",
          "S01S" + nn + "I"};
}
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  // Every model starts with B1R1, so sextet 1's first name is at slot 2 and sextet 2's at slot 8
  // for six-name sextets.
  std::vector<std::string> v = {"B1R1"};
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

TEST_F(SextetRestructuringTest, TyingAndFreeingRelationsRenumberAndRenameAsTheRunsRequire) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    int sextets, n;
    const char *modes_before, *modes_after;
    int choice;           // the chooser's answer; 0 when no table may open
    char letter;          // the letter of the table, ' ' without one
    std::vector<std::string> after;
    int current;
  };
  // In the first case, sextet 2 is freed from sextet 1's ratios while 3 stays tied. Sextet 2 keeps
  // its slots but becomes 3, and the old 3 becomes 2 so it stays next to its determining sextet.
  // The freed sextet's HP2S03S and HP3S03S are added at the end, and 3 becomes current.
  const std::vector<Case> cases = {
      {"freeing the ratios of the first of two dependents: it leaves the run behind the second",
       join({{"HI1S01I", "HP2S01T", "HP3S01T", "P01S01F", "P01S01I", "S01S01I"},
             {"HI1S02I", "P01S02F", "P01S02I", "S01S02I"},
             {"HI1S03I", "P01S03F", "P01S03I", "S01S03I"},
             plain(4)}),
       4, 2, "010000", "000000", 0, ' ',
       join({{"HI1S01I", "HP2S01T", "HP3S01T", "P01S01F", "P01S01I", "S01S01I"},
             {"HI1S03I", "P01S03F", "P01S03I", "S01S03I"},
             {"HI1S02I", "P01S02F", "P01S02I", "S01S02I"},
             plain(4),
             {"HP2S03S", "HP3S03S"}}),
       3},
      {"freeing the ratios of the only dependent gives the determining sextet its letters back",
       join({{"HI1S01I", "HP2S01T", "HP3S01T", "P01S01F", "P01S01I", "S01S01I"},
             {"HI1S02I", "P01S02F", "P01S02I", "S01S02I"},
             plain(3)}),
       3, 2, "010000", "000000", 0, ' ',
       join({plain(1), {"HI1S02I", "P01S02F", "P01S02I", "S01S02I"}, plain(3), {"HP2S02S", "HP3S02S"}}), 2},
      {"tying the ratios of sextet 2 to sextet 4 chosen in the table",
       join({plain(1), plain(2), plain(3), plain(4), plain(5)}), 5, 2, "000000", "010000", 4, 'R',
       join({plain(1),
             {"HI1S04I", "P01S04F", "P01S04I", "S01S04I"},
             plain(2),
             {"HI1S03I", "HP2S03T", "HP3S03T", "P01S03F", "P01S03I", "S01S03I"},
             plain(5)}),
       4},
      {"tying intensity and ratios of sextet 3 to sextet 1: it goes behind it",
       join({plain(1), plain(2), plain(3), plain(4)}), 4, 3, "000000", "110000", 1, 'Z',
       join({{"HI1S01J", "HP2S01T", "HP3S01T", "P01S01F", "P01S01I", "S01S01I"},
             plain(3),
             {"HR1S02I", "P01S02F", "P01S02I", "S01S02I"},
             plain(4)}),
       2},
      {"tying intensity and ratios to the sextet that gives the widths: no table, no move",
       join({plain(1),
             {"HI1S02I", "HP2S02S", "HP3S02S", "P01S02F", "P01S02I", "S01S02J"},
             {"HI1S03I", "HP2S03S", "HP3S03S", "P01S03F", "P01S03I"},
             plain(4)}),
       4, 3, "001000", "111000", 0, ' ',
       join({plain(1),
             {"HI1S02J", "HP2S02T", "HP3S02T", "P01S02F", "P01S02I", "S01S02J"},
             {"HR1S03I", "P01S03F", "P01S03I"},
             plain(4)}),
       3},
      {"tying all three relations of sextet 3 to sextet 1",
       join({plain(1), plain(2), plain(3)}), 3, 3, "000000", "111000", 1, 'Y',
       join({{"HI1S01J", "HP2S01T", "HP3S01T", "P01S01F", "P01S01I", "S01S01J"},
             plain(3),
             {"HR1S02I", "P01S02F", "P01S02I"}}),
       2},
      {"freeing all three relations of the first of two dependents",
       join({{"HI1S01J", "HP2S01T", "HP3S01T", "P01S01F", "P01S01I", "S01S01J"},
             {"HR1S02I", "P01S02F", "P01S02I"},
             {"HR1S03I", "P01S03F", "P01S03I"}}),
       3, 2, "111000", "000000", 0, ' ',
       join({{"HI1S01J", "HP2S01T", "HP3S01T", "P01S01F", "P01S01I", "S01S01J"},
             {"HI1S03I", "P01S03F", "P01S03I"},
             {"HR1S02I", "P01S02F", "P01S02I"},
             {"HP2S03S", "HP3S03S", "S01S03I"}}),
       3},
      {"freeing the widths of the only dependent, split in two",
       join({{"HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01J"},
             {"HI1S02I", "HP2S02S", "HP3S02S", "P01S02F", "P01S02I"},
             plain(3)}),
       3, 2, "001000",
       "000100", 0, ' ',
       join({plain(1), {"HI1S02I", "HP2S02S", "HP3S02S", "P01S02F", "P01S02I"}, plain(3),
             {"S01S02S", "S02S02I"}}),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.before, c.sextets, c.n);
    Chooser chooser;
    chooser.choice = c.choice;
    // The chooser answers with c.choice. A case with letter ' ' must finish without opening the
    // table.
    ASSERT_EQ(restructure_sextet(change(c.n, c.sextets, c.modes_before, c.modes_after), chooser.function()),
              kSextetDone);
    // The chooser is called exactly when a table letter is expected, and then once.
    EXPECT_EQ(chooser.calls, c.letter == ' ' ? 0 : 1);
    if (c.letter != ' ') {
      EXPECT_EQ(chooser.letter, c.letter);
    }
    EXPECT_EQ(names(), c.after);
    EXPECT_EQ(current_component_state.current_component, c.current);
    // sextet_order_faults checks the resulting order. Each tied sextet must sit behind its
    // determining run, every determining sextet must be followed by a tied one, and there must be
    // no blank names.
    EXPECT_EQ(sextet_order_faults(), "");
  }
}

TEST_F(SextetRestructuringTest, RefusalsAndACancelledTableLeaveTheNames) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    int sextets, n;
    const char *modes_before, *modes_after;
    float reference;      // the intensity of sextet 2
    const char* caption;  // of the refusal's message; "" when the change is done, nothing tied
    const char* message;
  };
  // Three refusals and one closed table. Each must return before changing anything, and each
  // refusal comes with the named message box.
  const std::vector<Case> cases = {
      {"no sextet can determine", join({{"HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01J"},
                                        {"HI1S02I", "HP2S02S", "HP3S02S", "P01S02F", "P01S02I"}}),
       2, 1, "000000", "100000", 1.0f, "Determining", "No other sextet can be the determining one"},
      {"the determining intensity is 0", join({plain(1), plain(2)}), 2, 1, "000000", "100000", 0.0f, "Error",
       "a value it would divide by is 0"},
      {"the sextet giving the widths has no intensity of its own",
       join({{"HI1S01J", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01I"},
             {"HR1S02I", "HP2S02S", "HP3S02S", "P01S02F", "P01S02I", "S01S02J"},
             {"HI1S03I", "HP2S03S", "HP3S03S", "P01S03F", "P01S03I"}}),
       3, 3, "001000", "111000", 1.0f, "Error", "no intensity of its own"},
      {"the table closed without a choice", join({plain(1), plain(2), plain(3)}), 3, 2, "000000", "100000", 1.0f,
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.before, c.sextets, c.n);
    // before[7] is the first name of sextet 2, right behind B1R1 and sextet 1's six names. A 0
    // there makes the second case refuse.
    parameter_table.values(slot_named(c.before[7]), 1) = c.reference;
    const Snapshot before = snapshot();
    ScriptedBoxes boxes;
    // An empty caption marks the closed-table case, which counts as done yet changes nothing.
    const bool refused = *c.caption != '\0';
    if (refused) boxes.expect(c.caption, c.message);
    Chooser chooser;
    // Answer 0 closes the table without a choice.
    chooser.answer = 0;
    EXPECT_EQ(restructure_sextet(change(c.n, c.sextets, c.modes_before, c.modes_after), chooser.function()),
              refused ? kSextetRefused : kSextetDone);
    // Refusals come before any table opens; only the closed-table case calls the chooser, once.
    EXPECT_EQ(chooser.calls, refused ? 0 : 1);
    EXPECT_TRUE(snapshot() == before);
  }
}

TEST_F(SextetRestructuringTest, ATiedIntensityBecomesARatioInEverySpectrumByItsOwnReference) {
  // With two plain sextets, sextet 1 takes its intensity as a ratio to sextet 2, the only other
  // one, so no chooser is passed.
  load(join({plain(1), plain(2)}), 2, 1);
  fit_control.spectrum_count = 2;
  // Sextet 1 has 0.06 within 0.03..0.09 in spectrum 1 and 0.08 in spectrum 2; the references are
  // 0.2 and 0.4.
  set_named("HI1S01I", 0.06f, 0.03f, 0.09f, 1);
  set_named("HI1S01I", 0.08f, 0.0f, 0.0f, 2);
  set_named("HI1S02I", 0.2f, 0.0f, 0.0f, 1);
  set_named("HI1S02I", 0.4f, 0.0f, 0.0f, 2);
  SextetChange c = change(1, 2, "000000", "100000");
  c.intensity.value = 0.06f;
  ASSERT_EQ(restructure_sextet(c, {}), kSextetDone);
  // The edited sextet keeps its slots as number 2 behind the old sextet 2, which becomes 1 with
  // the J letter.
  EXPECT_EQ(names(), join({{"HR1S02I", "HP2S02S", "HP3S02S", "P01S02F", "P01S02I", "S01S02I"},
                           {"HI1S01J", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01I"}}));
  const int ratio = slot_named("HR1S02I");
  // Each spectrum divides by its own reference: 0.06 / 0.2 = 0.3 with bounds 0.03 / 0.2 = 0.15 and
  // 0.09 / 0.2 = 0.45, and 0.08 / 0.4 = 0.2 in spectrum 2.
  EXPECT_FLOAT_EQ(parameter_table.values(ratio, 1), 0.3f);
  EXPECT_FLOAT_EQ(parameter_table.lower(ratio, 1), 0.15f);
  EXPECT_FLOAT_EQ(parameter_table.upper(ratio, 1), 0.45f);
  EXPECT_FLOAT_EQ(parameter_table.values(ratio, 2), 0.2f);
  EXPECT_EQ(current_component_state.current_component, 2);
  EXPECT_EQ(sextet_order_faults(), "");
}

TEST_F(SextetRestructuringTest, TheDistributionSwitchMovesTheSextetBetweenTheGroups) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    int sextets, n, first, last;   // the sextet's group first..last
    const char *modes_before, *modes_after;
    std::vector<std::string> after;
    int current, first_distribution;
    float intensity;   // the edited sextet's intensity afterwards (1 before)
  };
  // Switching on for sextet 2 keeps its slots as sextet 4, and the old 3 and 4 become 2 and 3 with
  // their distribution names. DK1S..F stays with the new first distribution sextet 2. Switching
  // off for sextet 2 removes its DS1S and DK1S..I slots and renames its DK1S..F to sextet 3, the
  // new first one.
  const std::vector<Case> cases = {
      {"on for a sextet in front of the distribution group",
       join({plain(1), plain(2), plain(3), {"DS1S03I", "DK1S03I", "DK1S03F"}, plain(4), {"DS1S04I", "DK1S04I"}}), 4, 2,
       1, 2, "000000", "000001",
       join({plain(1),
             {"HI1S04I", "HP2S04S", "HP3S04S", "P01S04F", "P01S04I", "S01S04I"},
             plain(2),
             {"DS1S02I", "DK1S02I", "DK1S02F"},
             plain(3),
             {"DS1S03I", "DK1S03I", "DS1S04I", "DK1S04I"}}),
       4, 2, 1.1f},
      {"off for the first of two distribution sextets",
       join({plain(1), plain(2), {"DS1S02I", "DK1S02I", "DK1S02F"}, plain(3), {"DS1S03I", "DK1S03I"}}), 3, 2,
       2, 3, "000001", "000000", join({plain(1), plain(2), {"DK1S03F"}, plain(3), {"DS1S03I", "DK1S03I"}}), 2, 3,
       0.5f / 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.before, c.sextets, c.n);
    SextetChange x = change(c.n, c.last, c.modes_before, c.modes_after, c.first);
    // The distribution width is the one field that change() does not fill.
    x.distribution_width.value = 0.5f;
    ASSERT_EQ(restructure_sextet(x, {}), kSextetDone);
    EXPECT_EQ(names(), c.after);
    EXPECT_EQ(current_component_state.current_component, c.current);
    EXPECT_EQ(first_distribution_sextet(), c.first_distribution);
    // after[7] is the first name behind B1R1 and sextet 1's six; in both cases it is the edited
    // sextet's intensity slot.
    EXPECT_FLOAT_EQ(parameter_table.values(slot_named(c.after[7]), 1), c.intensity);   // the edited sextet's
    EXPECT_EQ(sextet_order_faults(), "");
  }
}

}  // namespace
}  // namespace pelmar
