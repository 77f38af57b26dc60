// The Edit sextet dialog driven headlessly: its opening (caption, values, the splitting in tesla
// with its bounds held in mm/s, a refused opening), OK checking every field (the last failure
// wins, guarded fields are skipped after a failure) and writing the values back, Cancel, the
// series links kept with their names, the choice of the restructuring, and the restructurings
// themselves checked by an invariant over the parameter list.
#include "components/edit_sextet_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "components/determining_table.h"
#include "components/parameter_names.h"
#include "components/series_link_dialog.h"
#include "components/sextet_restructuring.h"
#include "component_fixture.h"
#include "platform/dialog.h"
#include "resources/component_dialogs.h"
#include "support/scripted_boxes.h"

namespace pelmar {
namespace {

using namespace testing_support;
using namespace resources;
using platform::Dialog;
using platform::push_dialog_user;

// The relation tables as the compilation derives them from the names: a sextet whose intensity
// is HR1S (that has no HP2S, no S01S) takes that relation from the nearest sextet before it with
// HI1S..J (HP2S..T, S01S..J or T).
void relations_from_names() {
  const int ns = component_counts.sextets();
  for (int n = 1; n <= ns + 1; ++n) {
    component_relations.IntensityRef(n, 1) = 0;
    component_relations.RatioRef(n, 1) = 0;
    component_relations.WidthRef(n, 1) = 0;
  }
  for (int n = 1; n <= ns; ++n) {
    auto derive = [&](int& ref, bool tied, const char* det_code, const char* det_modes) {
      ref = count_named(det_code, n, det_modes) > 0 ? -1 : 0;
      for (int m = n - 1; m >= 1 && tied; --m)
        if (count_named(det_code, m, det_modes) > 0) {
          ref = m;
          break;
        }
    };
    derive(component_relations.IntensityRef(n, 1), count_named("HR1S", n, "") > 0, "HI1S", "J");
    derive(component_relations.RatioRef(n, 1), count_named("HP2S", n, "") == 0, "HP2S", "T");
    derive(component_relations.WidthRef(n, 1), count_named("S01S", n, "") == 0, "S01S", "JT");
  }
}

// What is wrong with the sextets of the parameter list ("" when nothing): blank names, numbers
// outside 1..ns, a sextet without exactly one intensity, shift and splitting, a tied relation not
// directly behind its determining sextet and the run tied to it, a determining parameter that no
// sextet follows, distribution sextets before others, and global parameters not last.
std::string sextet_order_faults() {
  std::ostringstream out;
  const int ns = component_counts.sextets();
  for (int i = 1; i <= fit_control.param_count; ++i) {
    const ParameterName& p = parameter_table.names(i);
    if (p.trimmed().empty()) out << "blank name at " << i << "; ";
    if (kind_letter(p) == 'S' && (name_number(p) < 1 || name_number(p) > ns)) out << "number outside at " << i << "; ";
  }
  bool distribution_seen = false;
  for (int n = 1; n <= ns; ++n) {
    if (count_named("HI1S", n, "") + count_named("HR1S", n, "") != 1) out << "sextet " << n << " intensity; ";
    if (count_named("P01S", n, "I") != 1 || count_named("P01S", n, "FC") != 1) out << "sextet " << n << " positions; ";
    const bool distribution = count_named("DS1S", n, "") > 0;
    if (distribution_seen && !distribution) out << "sextet " << n << " without distribution behind one with; ";
    distribution_seen = distribution_seen || distribution;
    struct Relation {
      const char* name;
      bool (*tied)(int);
      const char *det_code, *det_modes;
    };
    const Relation relations[] = {
        {"intensity", [](int m) { return count_named("HR1S", m, "") > 0; }, "HI1S", "J"},
        {"ratio", [](int m) { return count_named("HP2S", m, "") == 0; }, "HP2S", "T"},
        {"width", [](int m) { return count_named("S01S", m, "") == 0; }, "S01S", "JT"},
    };
    for (const Relation& r : relations) {
      if (r.tied(n)) {
        bool found = false;
        for (int m = n - 1; m >= 1 && !found; --m) {
          if (count_named(r.det_code, m, r.det_modes) > 0) found = true;
          else if (!r.tied(m)) break;
        }
        if (!found) out << "sextet " << n << " tied " << r.name << " out of place; ";
      }
      if (count_named(r.det_code, n, r.det_modes) > 0 && (n == ns || !r.tied(n + 1)))
        out << "sextet " << n << " determines no " << r.name << "; ";
    }
  }
  bool global_seen = false;
  for (int i = background_model.background_param_count + 1; i <= fit_control.param_count; ++i) {
    const std::string name(parameter_table.names(i).trimmed());
    const bool global = name.rfind("SCORR", 0) == 0 || name.rfind("SRC", 0) == 0;
    if (global_seen && !global) out << "component parameter behind the global ones at " << i << "; ";
    global_seen = global_seen || global;
  }
  return out.str();
}

class EditSextetDialogTest : public ComponentDialogTest {
 protected:
  void SetUp() override {
    ComponentDialogTest::SetUp();
    state_flags.velocity_calibrated = true;
    state_flags.isotope_fe57 = true;
  }
  // Sextets with the given names on `spectra` spectra, values 1, free, no bounds, no links;
  // current sextet j.
  static void load(const std::vector<std::string>& slot_names, int sextets, int spectra, int j,
                   bool transmission = false) {
    load_series(slot_names, 0, 0, transmission, false);
    component_counts.component_counts(1) = sextets;
    total_components = sextets;
    fit_control.spectrum_count = spectra;
    plain_values();
    current_component_state.current_component = j;
    relations_from_names();
  }
  static int run(platform::DialogUser user, Chooser* chooser = nullptr, int k = 1) {
    push_dialog_user("SEXTBOX", std::move(user));
    DeterminingChooser choose = chooser != nullptr ? chooser->function() : DeterminingChooser{};
    return platform::run_dialog(sextet_box_template(), edit_sextet_dialog_proc(k, choose));
  }
  // BOUNDBOX shows the pair; it answers with `lower`, `upper` (OK) or Cancel when null.
  static void bounds_box(const char* shown_lower, const char* shown_upper, const char* lower = nullptr,
                         const char* upper = nullptr) {
    push_dialog_user("BOUNDBOX", [=](Dialog& b) {
      EXPECT_EQ(b.item_text(kBoundLowerField), shown_lower);
      EXPECT_EQ(b.item_text(kBoundUpperField), shown_upper);
      if (lower == nullptr) {
        b.user_click(platform::kIdCancel);
        return;
      }
      b.user_type(kBoundLowerField, lower);
      b.user_type(kBoundUpperField, upper);
      b.user_click(platform::kIdOk);
    });
  }
};

const std::vector<std::string> kAlphaIron = {"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I",
                                             "S01S01I"};
const std::vector<std::string> kMagnetite = {"B1R1",    "HI1S01I", "HI1S02I", "HP2S01S", "HP2S02S",
                                             "HP3S01S", "HP3S02S", "P01S01F", "P01S01I", "P01S02F",
                                             "P01S02I", "S01S01I", "S01S02I"};

TEST_F(EditSextetDialogTest, TheSplittingInTeslaIsShownConvertedWithItsBoundsHeldInMillimetres) {
  load(kAlphaIron, 1, 1, 1);
  set_named("P01S01F", 1.0f, 4.0f, 6.0f);
  set_named("S01S01I", 0.1954f);
  component_flags.splitting_in_tesla = true;
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_EQ(d.caption(), "Sextet 1");
              EXPECT_TRUE(d.is_checked(kSextetSplittingTesla));
              EXPECT_EQ(d.item_text(kSextetSplittingField), "    8.427827");
              // A sextet without a distribution: the defaults, the coefficient for the splitting fixed.
              EXPECT_EQ(d.item_text(kSextetDistributionWidthField), "    2.000000");
              EXPECT_EQ(d.item_text(kSextetShiftCoefficientField), "     0.10000");
              EXPECT_EQ(d.item_text(kSextetSplittingCoefficientField), "     1.00000");
              EXPECT_TRUE(d.is_checked(kSextetSplittingCoefficientFix));
              EXPECT_FALSE(d.is_enabled(kSextetSplittingLink));   // one spectrum: no "=" at all
              // The bounds box shows the pair in tesla (4 and 6 mm/s); cancelled, it changes nothing.
              bounds_box("    33.711", "    50.567");
              d.user_click(kSextetSplittingBounds);
              d.user_click(kSextetSplittingTesla);
              EXPECT_EQ(d.item_text(kSextetSplittingField), "    1.000000");
              d.user_click(kSextetSplittingTesla);
              d.user_type(kSextetSplittingField, "45");
              d.user_click(platform::kIdOk);
            }),
            1);
  const int f = slot_named("P01S01F");
  EXPECT_NEAR(parameter_table.values(f, 1), 45.0 / 8.427827, 1e-5);
  EXPECT_FLOAT_EQ(parameter_table.lower(f, 1), 4.0f);   // converted once: still the pair in mm/s
  EXPECT_FLOAT_EQ(parameter_table.upper(f, 1), 6.0f);
  EXPECT_TRUE(component_flags.splitting_in_tesla);
  EXPECT_EQ(names(), kAlphaIron);

  // New bounds typed in tesla are held and stored in mm/s.
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_EQ(d.item_text(kSextetSplittingField), "   45.000000");
              bounds_box("    33.711", "    50.567", "40", "50");
              d.user_click(kSextetSplittingBounds);
              bounds_box("    40.000", "    50.000");
              d.user_click(kSextetSplittingBounds);
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_NEAR(parameter_table.lower(f, 1), 40.0 / 8.427827, 1e-5);
  EXPECT_NEAR(parameter_table.upper(f, 1), 50.0 / 8.427827, 1e-5);
}

TEST_F(EditSextetDialogTest, OkWritesValuesFixFlagsAndTheHalvedQuadrupoleShiftBack) {
  load({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "P01S01Q", "S01S01I", "S02S01I"}, 1, 1, 1);
  set_named("P01S01Q", 0.1f, -0.2f, 0.3f);
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_TRUE(d.is_checked(kSextetQuadrupole));
              EXPECT_TRUE(d.is_checked(kSextetWidthsSplit));
              EXPECT_EQ(d.item_text(kSextetQuadrupoleField), "    0.200000");
              bounds_box(" -0.400000", "  0.600000");
              d.user_click(kSextetQuadrupoleBounds);
              d.user_type(kSextetQuadrupoleField, "0,4");   // a decimal comma
              d.user_type(kSextetIntensityField, "0.25");
              d.user_click(kSextetIntensityFix);
              d.user_type(kSextetRatio2Field, "0.7");
              d.user_type(kSextetWidth2Field, "0.3");
              d.user_click(platform::kIdOk);
            }),
            1);
  const int q = slot_named("P01S01Q");
  EXPECT_FLOAT_EQ(parameter_table.values(q, 1), 0.2f);
  EXPECT_FLOAT_EQ(parameter_table.lower(q, 1), -0.2f);
  EXPECT_FLOAT_EQ(parameter_table.upper(q, 1), 0.3f);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("HI1S01I"), 1), 0.25f);
  EXPECT_FLOAT_EQ(parameter_table.errors(slot_named("HI1S01I"), 1), 0.0f);   // fixed
  EXPECT_FLOAT_EQ(parameter_table.errors(slot_named("HP2S01S"), 1), 1.0f);   // free
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("HP2S01S"), 1), 0.7f);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("S02S01I"), 1), 0.3f);
}

TEST_F(EditSextetDialogTest, OkReportsTheLastFailureAndSkipsGuardedFieldsAfterOne) {
  struct Case {
    const char* what;
    const char* ratio2;
    const char* shift;
    const char* dist_width;
    const char* message;
    int focus;
  };
  const std::vector<Case> cases = {
      {"a ratio of 0 alone", "0", "0.1", "1", "Numerical value out of admissible range!",
       kSextetRatio2Field},
      {"a later unguarded failure replaces it", "x", "11", "1", "Numerical value out of admissible range!",
       kSextetShiftField},
      {"a later guarded field is not read", "x", "0.1", "-1", "Bad numerical value!", kSextetRatio2Field},
      {"a distribution width below 0 alone", "0.5", "0.1", "-1", "Numerical value out of admissible range!",
       kSextetDistributionWidthField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(kAlphaIron, 1, 1, 1);
    const Snapshot before = snapshot();
    ScriptedBoxes boxes;
    boxes.expect("Error", c.message);
    EXPECT_EQ(run([&c](Dialog& d) {
                d.user_click(kSextetDistribution);
                d.user_type(kSextetRatio2Field, c.ratio2);
                d.user_type(kSextetShiftField, c.shift);
                d.user_type(kSextetDistributionWidthField, c.dist_width);
                d.user_click(platform::kIdOk);
                EXPECT_TRUE(d.is_open());
                EXPECT_EQ(d.focus(), c.focus);
                d.user_click(platform::kIdCancel);
              }),
              0);
    EXPECT_TRUE(snapshot() == before);
  }
}

TEST_F(EditSextetDialogTest, AnOpeningWithoutItsSplittingIsRefused) {
  load({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "S01S01I"}, 1, 1, 1);
  ScriptedBoxes boxes;
  boxes.expect("Error", "cannot be edited");
  EXPECT_EQ(platform::run_dialog(sextet_box_template(), edit_sextet_dialog_proc(1, {})), 0);
}

// --- Series links ----------------------------------------------------------------------------

class EditSextetSeriesTest : public EditSextetDialogTest {
 protected:
  void SetUp() override {
    EditSextetDialogTest::SetUp();
    load(kAlphaIron, 1, 3, 1);
    for (int k = 1; k <= 3; ++k) set_named("P01S01I", 0.1f * static_cast<float>(k), 0.0f, 0.0f, k);
  }
  // The next series-link dialog: "Mean value for all spectra", then `button`.
  static void mean_in_link_dialog(int button) {
    push_dialog_user("SeriesLinks", [button](Dialog& l) {
      l.user_click(kLinkMeanButton);
      l.user_click(button);
    });
  }
  static std::vector<int> links(const std::string& name) {
    std::vector<int> v;
    for (int k = 1; k <= 3; ++k) v.push_back(parameter_table.series_link(slot_named(name), k));
    return v;
  }
};

TEST_F(EditSextetSeriesTest, LinksMadeAndCancelledInTheLinkDialogOrTheEditDialogChangeNothing) {
  const Snapshot before = snapshot();
  // "=" then the mean, then Cancel in the edit dialog: the working links go back.
  ASSERT_EQ(run([](Dialog& d) {
              mean_in_link_dialog(platform::kIdOk);
              d.user_click(kSextetShiftLink);
              EXPECT_EQ(d.item_text(kSextetShiftField), "    0.200000");   // the mean
              d.user_click(platform::kIdCancel);
            }),
            0);
  EXPECT_TRUE(snapshot() == before);
  // "=" and Cancel in the link dialog, then OK: no link is made.
  ASSERT_EQ(run([](Dialog& d) {
              mean_in_link_dialog(platform::kIdCancel);
              d.user_click(kSextetShiftLink);
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(links("P01S01I"), (std::vector<int>{0, 0, 0}));
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("P01S01I"), 3), 0.3f);
}

TEST_F(EditSextetSeriesTest, LinksStayWithTheirNamesWhenTheQuadrupoleShiftIsInserted) {
  ASSERT_EQ(run([](Dialog& d) {
              mean_in_link_dialog(platform::kIdOk);
              d.user_click(kSextetShiftLink);
              EXPECT_EQ(d.find(kSextetShiftField)->background, 0x0000FFu);   // holds the common value
              d.user_click(kSextetQuadrupole);
              d.user_type(kSextetQuadrupoleField, "0.4");
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I",
                                               "S01S01I", "P01S01Q"}));
  EXPECT_EQ(links("P01S01I"), (std::vector<int>{-1, 1, 1}));
  EXPECT_EQ(links("P01S01Q"), (std::vector<int>{0, 0, 0}));
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(parameter_table.values(slot_named("P01S01I"), k), 0.2f) << k;
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("P01S01Q"), 1), 0.2f);
}

// --- The choice of the restructuring ---------------------------------------------------------

TEST(SextetBlockSelection, TheFirstBlockWhoseConditionHoldsRuns) {
  // Choices as "intensity ratio, ratio same, width same, split, quadrupole, distribution".
  auto modes = [](const char* m) {
    return SextetModes{m[0] == '1', m[1] == '1', m[2] == '1', m[3] == '1', m[4] == '1', m[5] == '1'};
  };
  struct Case {
    const char *before, *after;
    bool intensity_determiner, same_reference;
    SextetBlock block;
  };
  const std::vector<Case> cases = {
      {"000000", "100000", false, true, SextetBlock::kA},
      {"100000", "000000", false, true, SextetBlock::kB},
      {"000000", "101000", false, true, SextetBlock::kC},
      {"101000", "000000", false, true, SextetBlock::kD},
      {"000000", "110000", false, true, SextetBlock::kE},
      {"110000", "000000", false, true, SextetBlock::kAlpha},
      {"000000", "010000", false, true, SextetBlock::kBeta},
      {"010000", "000100", false, true, SextetBlock::kGamma},      // any split
      {"000000", "011100", false, true, SextetBlock::kDelta},
      {"000000", "011000", true, true, SextetBlock::kG},           // an intensity determiner: widths only
      {"011000", "000000", false, true, SextetBlock::kEpsilon},
      {"011000", "000000", false, false, SextetBlock::kK},         // other references: no block
      {"000000", "111100", false, true, SextetBlock::kZeta},
      {"111000", "000100", false, true, SextetBlock::kF},
      {"000000", "001100", false, true, SextetBlock::kG},
      {"001100", "000000", false, true, SextetBlock::kH},
      {"000000", "100100", false, true, SextetBlock::kK},           // a split change with a tie
      {"000000", "000001", false, true, SextetBlock::kK},
      {"000000", "100010", false, true, SextetBlock::kK},           // any quadrupole change
      {"000000", "000000", false, true, SextetBlock::kK},
  };
  for (const Case& c : cases)
    EXPECT_EQ(select_sextet_block(modes(c.before), modes(c.after), c.intensity_determiner, c.same_reference),
              c.block)
        << c.before << " -> " << c.after;
}

// --- Restructurings --------------------------------------------------------------------------

TEST_F(EditSextetDialogTest, TyingTheIntensityToALaterSextetMovesItBehindThatSextet) {
  std::vector<std::string> v = {"B1R1"};
  for (int n = 1; n <= 5; ++n)
    for (const char* s : {"HI1S0#I", "HP2S0#S", "HP3S0#S", "P01S0#F", "P01S0#I", "S01S0#I"}) {
      std::string name(s);
      name[5] = static_cast<char>('0' + n);
      v.push_back(name);
    }
  load(v, 5, 1, 2);
  set_named("HI1S02I", 0.06f);
  set_named("HI1S04I", 0.2f);
  parameter_table.errors(slot_named("HI1S04I"), 1) = 0.02f;
  Chooser chooser;
  chooser.choice = 4;
  ASSERT_EQ(run(
                [](Dialog& d) {
                  d.user_click(kSextetByRatio);
                  d.user_click(platform::kIdOk);
                },
                &chooser),
            1);
  EXPECT_EQ(chooser.calls, 1);
  EXPECT_EQ(chooser.letter, 'H');
  // 2 ties to 4: sextet 2 becomes 4, sextets 3 and 4 become 2 and 3; its intensity a ratio.
  EXPECT_EQ(count_named("HR1S", 4, "I"), 1);
  EXPECT_EQ(count_named("HI1S", 3, "J"), 1);
  const int ratio = slot_named("HR1S04I");
  EXPECT_FLOAT_EQ(parameter_table.values(ratio, 1), 0.3f);
  // The error of a free ratio: I·√((e/(I·Id))² + (ed/Id)²) with e = 1 (free), I = 0.06, Id = 0.2.
  const double expected = 0.06 * std::sqrt(std::pow(1.0 / (0.06 * 0.2), 2) + std::pow(0.02 / 0.2, 2));
  EXPECT_NEAR(parameter_table.errors(ratio, 1), expected, 1e-3 * expected);
  // The slot that held sextet 3's shift now names sextet 2.
  EXPECT_EQ(parameter_table.names(1 + 2 * 6 + 5).trimmed(), "P01S02I");
  EXPECT_EQ(current_component_state.current_component, 4);
  EXPECT_TRUE(component_flags.reopen_sextets_summary);
  EXPECT_EQ(sextet_order_faults(), "");
}

TEST_F(EditSextetDialogTest, TheSplitOfTheWidthsBecomesOneWidthWithTheCombinedErrorAndBounds) {
  load({"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01S", "S02S01I"}, 1, 2, 1);
  const int w1 = slot_named("S01S01S"), w2 = slot_named("S02S01I");
  // Spectrum 2 as a fit left it: its errors and bounds.
  parameter_table.errors(w1, 2) = 0.3f;
  parameter_table.errors(w2, 2) = 0.4f;
  set_named("S01S01S", 0.3f, 0.2f, 0.5f, 2);
  set_named("S02S01I", 0.35f, 0.25f, 0.6f, 2);
  ASSERT_EQ(run([](Dialog& d) {
              d.user_click(kSextetWidthsCommon);
              EXPECT_FALSE(d.is_enabled(kSextetWidth2Field));
              d.user_type(kSextetWidthField, "0.32");
              EXPECT_EQ(d.item_text(kSextetWidth2Field), "0.32");   // follows the first
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I",
                                               "S01S01I"}));
  const int w = slot_named("S01S01I");
  EXPECT_FLOAT_EQ(parameter_table.values(w, 1), 0.32f);
  EXPECT_FLOAT_EQ(parameter_table.errors(w, 2), 0.5f);
  EXPECT_FLOAT_EQ(parameter_table.lower(w, 2), 0.2f);
  EXPECT_FLOAT_EQ(parameter_table.upper(w, 2), 0.6f);
}

TEST_F(EditSextetDialogTest, ADistributionSwitchedOnForTheFirstOfTwoSextetsMakesItTheLast) {
  load(kMagnetite, 2, 1, 1);
  set_named("S01S01I", 0.3f);
  set_named("HI1S01I", 0.05f, 0.01f, 0.0f);
  component_relations.IntensityRef(3, 1) = 1;   // left by an earlier model: no sextet 3 now
  ASSERT_EQ(run([](Dialog& d) {
              for (int id : {kSextetByRatio, kSextetIntensityIndependent, kSextetRatioSame, kSextetRatioOwn,
                             kSextetWidthSame, kSextetWidthOwn, kSextetDistribution})
                EXPECT_TRUE(d.is_enabled(id)) << id;
              d.user_click(kSextetDistribution);
              EXPECT_FALSE(d.is_enabled(kSextetByRatio));
              d.user_type(kSextetDistributionWidthField, "0");   // 0: the line width
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(count_named("DS1S", 2, "I"), 1);
  EXPECT_EQ(count_named("DK1S", 2, "I"), 1);
  EXPECT_EQ(count_named("DK1S", 2, "F"), 1);
  EXPECT_EQ(parameter_table.errors(slot_named("DK1S02F"), 1), 0.0f);   // the coefficient for the splitting is fixed
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("DS1S02I"), 1), 0.3f);
  // The intensity grows with the broadened line: × (σ/10 + w)/w = 1.1, its bounds alike.
  const int i = slot_named("HI1S02I");
  EXPECT_FLOAT_EQ(parameter_table.values(i, 1), 0.055f);
  EXPECT_FLOAT_EQ(parameter_table.lower(i, 1), 0.011f);
  EXPECT_EQ(current_component_state.current_component, 2);
  EXPECT_EQ(sextet_order_faults(), "");

  // Off again: the parameters go and the intensity returns.
  relations_from_names();
  ASSERT_EQ(run([](Dialog& d) {
              EXPECT_TRUE(d.is_checked(kSextetDistribution));
              d.user_click(kSextetDistribution);
              d.user_click(platform::kIdOk);
            }),
            1);
  EXPECT_EQ(count_named("DS1S", 2, "") + count_named("DK1S", 2, ""), 0);
  EXPECT_FLOAT_EQ(parameter_table.values(slot_named("HI1S02I"), 1), 0.05f);
  EXPECT_EQ(fit_control.param_count, static_cast<int>(kMagnetite.size()));
}

}  // namespace
}  // namespace pelmar
