// Deleting one component from the parameter list: its parameters go, later components of its kind
// move down one number, a determining component hands its shared parameters to the next one, a
// broken tie is released, and every remaining name keeps the data of every spectrum.
#include "components/component_deletion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/fit_control.h"
#include "common/model_description.h"
#include "series_fixture.h"

namespace pelmar {
namespace {

using namespace testing_support;

struct Model {
  std::vector<std::string> names;
  int sextets = 0, doublets = 0, singlets = 0;
  bool transmission = false;
};

void load(const Model& m) {
  load_series(m.names, m.singlets, m.doublets, m.transmission, false);
  component_counts.component_counts(1) = m.sextets;
  total_components = m.sextets + m.doublets + m.singlets;
  model_description.model_code = std::string(m.transmission ? "000000&TR" : "000000");
  model_description.model_code[1] = static_cast<char>('0' + m.sextets);
  model_description.model_code[3] = static_cast<char>('0' + m.doublets);
  model_description.model_code[5] = static_cast<char>('0' + m.singlets);
}

float value_of(const std::string& name, int k) {
  for (int i = 1; i <= fit_control.param_count; ++i)
    if (parameter_table.names(i) == name) return parameter_table.values(i, k);
  ADD_FAILURE() << name << " is missing";
  return 0.0f;
}

class ComponentDeletion : public ::testing::Test {};

TEST_F(ComponentDeletion, TheMiddleOfThreeIndependentSingletsGoesAndTheThirdTakesNumberTwo) {
  load({{"B1R1", "HI1L01N", "HI1L02N", "HI1L03N", "P01L01N", "P01L02N", "P01L03N", "S01L01N", "S01L02N",
         "S01L03N"},
        0, 0, 3});
  const Snapshot before = snapshot();
  EXPECT_EQ(delete_component_parameters(3, 2, 1), 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L01N", "HI1L02N", "P01L01N", "P01L02N", "S01L01N",
                                               "S01L02N"}));
  EXPECT_EQ(model_description.model_code.trimmed(), "000002");
  EXPECT_EQ(component_counts.singlets(), 2);
  // Old singlet 3's data now stand under number 02, in every spectrum.
  for (int k = 1; k <= kSeriesSpectra; ++k) {
    EXPECT_EQ(value_of("HI1L02N", k), 10.0f * 4 + k);
    EXPECT_EQ(value_of("P01L02N", k), 10.0f * 7 + k);
    EXPECT_EQ(value_of("S01L02N", k), 10.0f * 10 + k);
  }
  EXPECT_EQ(cell(2, 2), before.at("HI1L01N ")[1]);
}

// A determining singlet with two dependents hands its intensity a to the next one (a·r1, made
// absolute and determining) and the other dependent becomes a ratio to it (r2·a/b); its shared
// width stays with number 01 for the new singlet 1.
TEST_F(ComponentDeletion, ADeterminingSingletHandsItsIntensityAndWidthToTheNextOne) {
  load({{"B1R1", "HI1L01O", "HR1L02N", "HR1L03N", "P01L01N", "P01L02N", "P01L03N", "S01L01O"}, 0, 0, 3});
  for (int n = 1; n <= 3; ++n) {
    component_relations.IntensityRef(n, 3) = n == 1 ? -1 : 1;
    component_relations.WidthRef(n, 3) = n == 1 ? -1 : 1;
  }
  parameter_table.values(2, 1) = 2.0f;    // a
  parameter_table.values(3, 1) = 0.5f;    // r1
  parameter_table.values(4, 1) = 0.25f;   // r2
  const float s01 = parameter_table.values(8, 1);
  EXPECT_EQ(delete_component_parameters(3, 1, 1), 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "HI1L01O", "HR1L02N", "P01L01N", "P01L02N", "S01L01O"}));
  EXPECT_FLOAT_EQ(value_of("HI1L01O", 1), 1.0f);     // a·r1
  EXPECT_FLOAT_EQ(value_of("HR1L02N", 1), 0.5f);     // r2·a/b
  EXPECT_EQ(value_of("S01L01O", 1), s01);
}

// Table of the releases: the only dependent goes and its determining component's shared
// parameter gets the independent letter back.
struct ReleaseCase {
  const char* what;
  Model model;
  int kind, n;
  int intensity_of_n, width_of_n;   // relation entries of n (its determining component is n − 1)
  std::vector<std::string> expected;
  int ratio_of_n = 0;  // its line-ratio entry (doublets and sextets)
};

class Releases : public ComponentDeletion, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Releases, TheOnlyDependentGoes) {
  const ReleaseCase& c = GetParam();
  load(c.model);
  const int kind = c.kind;
  component_relations.IntensityRef(c.n - 1, kind) = c.intensity_of_n > 0 ? -1 : 0;
  component_relations.IntensityRef(c.n, kind) = c.intensity_of_n;
  component_relations.WidthRef(c.n - 1, kind) = c.width_of_n > 0 ? -1 : 0;
  component_relations.WidthRef(c.n, kind) = c.width_of_n;
  component_relations.RatioRef(c.n - 1, kind) = c.ratio_of_n > 0 ? -1 : 0;
  component_relations.RatioRef(c.n, kind) = c.ratio_of_n;
  delete_component_parameters(kind, c.n, 1);
  EXPECT_EQ(names(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Releases,
    ::testing::Values(
        ReleaseCase{"singlet intensity and width",
                    {{"B1R1", "HI1L01O", "HR1L02N", "P01L01N", "P01L02N", "S01L01O"}, 0, 0, 2},
                    3, 2, 1, 1,
                    {"B1R1", "HI1L01N", "P01L01N", "S01L01N"}},
        ReleaseCase{"doublet intensity",
                    {{"B1R1", "HI1D01T", "HR1D02N", "P01D01S", "P01D02S", "P02D01Q", "P02D02Q", "S01D01N",
                      "S01D02N"},
                     0, 2, 0},
                    2, 2, 1, 0,
                    {"B1R1", "HI1D01S", "P01D01S", "P02D01Q", "S01D01N"}}));

// The width and line-ratio ties of doublets and every tie of a sextet.
INSTANTIATE_TEST_SUITE_P(
    WidthsRatiosAndSextets, Releases,
    ::testing::Values(
        ReleaseCase{"doublet width",
                    {{"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01T", "HI1D02S", "P01D02S", "P01D02Q"}, 0, 2, 0},
                    2,
                    2,
                    0,
                    1,
                    {"B1R1", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"}},
        ReleaseCase{"doublet line ratio",
                    {{"B1R1", "HI1D01S", "HP2D01O", "P01D01S", "P01D01Q", "S01D01S", "HI1D02S", "P01D02S", "P01D02Q",
                      "S01D02S"},
                     0,
                     2,
                     0},
                    2,
                    2,
                    0,
                    0,
                    {"B1R1", "HI1D01S", "HP2D01N", "P01D01S", "P01D01Q", "S01D01S"},
                    1},
        ReleaseCase{"sextet intensity, line ratios and width",
                    {{"B1R1", "HI1S01J", "HP2S01T", "HP3S01T", "P01S01F", "P01S01I", "S01S01J", "HR1S02I", "P01S02F",
                      "P01S02I"},
                     2,
                     0,
                     0},
                    1,
                    2,
                    1,
                    1,
                    {"B1R1", "HI1S01I", "HP2S01S", "HP3S01S", "P01S01F", "P01S01I", "S01S01I"},
                    1}));

// A width-determining component whose only follower is the next one: the follower takes the
// number and the width of the deleted one, which now belongs to it alone and so gets its
// independent letter (singlet O to N; doublet T to S, O to N; sextet J to I, T to S), its data
// kept in every spectrum.  With a second follower the width stays determining.
TEST_F(ComponentDeletion, ADeletedWidthDeterminerHandsItsWidthToItsFollower) {
  struct Case {
    const char* what;
    Model model;
    int kind;
    std::vector<int> width_refs;                            // WidthRef of components 1, 2, ... of the kind
    std::vector<std::pair<std::string, std::string>> kept;  // every name left, in order, and its old name
  };
  const Case cases[] = {
      {"a singlet", {{"B1R1", "HI1L01N", "HI1L02N", "P01L01N", "P01L02N", "S01L01O"}, 0, 0, 2}, 3, {-1, 1}, {{"B1R1", "B1R1"}, {"HI1L01N", "HI1L02N"}, {"P01L01N", "P01L02N"}, {"S01L01N", "S01L01O"}}},
      {"a doublet with one width",
       {{"B1R1", "HI1D01S", "HI1D02S", "P01D01S", "P01D01Q", "P01D02S", "P01D02Q", "S01D01T"}, 0, 2, 0},
       2,
       {-1, 1},
       {{"B1R1", "B1R1"}, {"HI1D01S", "HI1D02S"}, {"P01D01S", "P01D02S"}, {"P01D01Q", "P01D02Q"}, {"S01D01S", "S01D01T"}}},
      {"a doublet with two widths",
       {{"B1R1", "HI1D01S", "HI1D02S", "P01D01S", "P01D01Q", "P01D02S", "P01D02Q", "S01D01O", "S02D01O"}, 0, 2, 0},
       2,
       {-1, 1},
       {{"B1R1", "B1R1"}, {"HI1D01S", "HI1D02S"}, {"P01D01S", "P01D02S"}, {"P01D01Q", "P01D02Q"}, {"S01D01N", "S01D01O"}, {"S02D01N", "S02D01O"}}},
      {"a sextet with one width",
       {{"B1R1", "HI1S01I", "HI1S02I", "HP2S01S", "HP2S02S", "HP3S01S", "HP3S02S", "P01S01F", "P01S01I", "P01S02F",
         "P01S02I", "S01S01J"},
        2,
        0,
        0},
       1,
       {-1, 1},
       {{"B1R1", "B1R1"}, {"HI1S01I", "HI1S02I"}, {"HP2S01S", "HP2S02S"}, {"HP3S01S", "HP3S02S"}, {"P01S01F", "P01S02F"}, {"P01S01I", "P01S02I"}, {"S01S01I", "S01S01J"}}},
      {"a sextet with two widths",
       {{"B1R1", "HI1S01I", "HI1S02I", "HP2S01S", "HP2S02S", "HP3S01S", "HP3S02S", "P01S01F", "P01S01I", "P01S02F",
         "P01S02I", "S01S01T", "S02S01J"},
        2,
        0,
        0},
       1,
       {-1, 1},
       {{"B1R1", "B1R1"}, {"HI1S01I", "HI1S02I"}, {"HP2S01S", "HP2S02S"}, {"HP3S01S", "HP3S02S"}, {"P01S01F", "P01S02F"}, {"P01S01I", "P01S02I"}, {"S01S01S", "S01S01T"}, {"S02S01I", "S02S01J"}}},
      {"a doublet with two followers",
       {{"B1R1", "HI1D01S", "HI1D02S", "HI1D03S", "P01D01S", "P01D01Q", "P01D02S", "P01D02Q", "P01D03S", "P01D03Q",
         "S01D01T"},
        0,
        3,
        0},
       2,
       {-1, 1, 1},
       {{"B1R1", "B1R1"}, {"HI1D01S", "HI1D02S"}, {"HI1D02S", "HI1D03S"}, {"P01D01S", "P01D02S"}, {"P01D01Q", "P01D02Q"}, {"P01D02S", "P01D03S"}, {"P01D02Q", "P01D03Q"}, {"S01D01T", "S01D01T"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.model);
    for (std::size_t j = 0; j < c.width_refs.size(); ++j)
      component_relations.WidthRef(static_cast<int>(j) + 1, c.kind) = c.width_refs[j];
    const Snapshot before = snapshot();
    delete_component_parameters(c.kind, 1, 1);
    std::vector<std::string> expected;
    for (const auto& [name, old] : c.kept) expected.push_back(name);
    ASSERT_EQ(names(), expected);
    for (std::size_t i = 0; i < c.kept.size(); ++i) {
      std::string old = c.kept[i].second;
      old.resize(8, ' ');
      for (int k = 1; k <= kSeriesSpectra; ++k)
        EXPECT_EQ(cell(static_cast<int>(i) + 1, k), before.at(old)[static_cast<std::size_t>(k - 1)])
            << c.kept[i].first << " in spectrum " << k;
    }
  }
}

TEST_F(ComponentDeletion, TheLastComponentTakesTheTransmissionIntegralAlong) {
  load({{"B1R1", "HI1L01N", "P01L01N", "S01L01N", "SRCS", "SRCWG", "SRCWL"}, 0, 0, 1, true});
  EXPECT_EQ(delete_component_parameters(3, 1, 1), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1"}));
  EXPECT_EQ(model_description.transmission_mode, 0);
  EXPECT_EQ(model_description.model_code.view(), "000000              ");
  EXPECT_EQ(model_description.source_param(kSourceArea), 0);
}

TEST_F(ComponentDeletion, TheFirstDistributionSextetPassesTheSharedCoefficientOn) {
  const std::vector<std::string> two = {"B1R1",    "DK1S01F", "DS1S01N", "DS1S02N", "HI1S01N", "HI1S02N",
                                        "P01S01F", "P01S02F", "S01S01N", "S01S02N"};
  load({two, 2, 0, 0});
  delete_component_parameters(1, 1, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1", "DK1S01F", "DS1S01N", "HI1S01N", "P01S01F", "S01S01N"}));
  // The only distribution sextet, the last one, takes it along.
  delete_component_parameters(1, 1, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B1R1"}));
}

TEST_F(ComponentDeletion, ANumberOutsideTheKindChangesNothing) {
  load({{"B1R1", "HI1L01N", "P01L01N", "S01L01N"}, 0, 0, 1});
  const Snapshot before = snapshot();
  EXPECT_EQ(delete_component_parameters(3, 2, 1), -1);
  EXPECT_EQ(delete_component_parameters(2, 1, 1), -1);
  EXPECT_TRUE(snapshot() == before);
}

}  // namespace
}  // namespace pelmar
