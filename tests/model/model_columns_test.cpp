// Determining components compiled with the standard matrix file: the cut-back matrix (each line
// takes a quantity from its own parameter or from the nearest determining component before it),
// the relation tables, the determining lists, the labels and the distribution fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix_test_support.h"

namespace pelmar {
namespace {

using testing_support::line_quantities;
using testing_support::MatrixRun;
using testing_support::MatrixSetup;
using testing_support::run_matrix;
using testing_support::TempDir;

// Each test compiles into the fixture's own temporary folder. TearDown runs close_units after
// every test, also after one whose expectations failed.
class ModelColumnsTest : public ::testing::Test {
 protected:
  void TearDown() override { testing_support::close_units(); }

  // Compiles with the shipped standard file, no supplementary file and two background parameters.
  // A result other than 1, or any error or warning, fails the test. Comments are allowed, and the
  // run is still returned for the remaining checks.
  MatrixRun compile(std::vector<int> counts, std::vector<std::string> names) {
    MatrixSetup setup;
    setup.counts = std::move(counts);
    setup.names = std::move(names);
    MatrixRun run = run_matrix(dir, setup);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.errors + run.warnings, 0);
    return run;
  }

  TempDir dir;
};

// Coefficients are compared with EXPECT_EQ, so the expected numbers are turned into floats first.
// The values used here, 0 and 1, are exact in float.
std::vector<float> floats(std::initializer_list<double> values) {
  std::vector<float> v;
  for (double x : values) v.push_back(static_cast<float>(x));
  return v;
}

// Entries 1..n of a relation table for one kind.
std::vector<int> refs(const RelationTable& table, int kind, int n) {
  // Kind 1 holds sextets, 2 doublets and 3 singlets, following the pair order of the counts. In
  // the expectations below, -1 marks a determining component, 0 one with its own value, and a
  // positive entry the number of the component it is tied to.
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(table(i, kind));
  return v;
}

// The size is asserted first so the loop never indexes past either vector. Failures name the
// quantity and the 1-based line.
void expect_near(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << ", line " << i + 1;
}

// ---------------------------------------------------------------------------------------------
// Singlets.

TEST_F(ModelColumnsTest, RatioSingletsKeepTheDeterminingIntensity) {
  const MatrixRun run = compile({0, 0, 4}, {"HI1L01N", "HI1L02O", "HR1L03N", "HR1L04N"});
  // Singlet 2 is the determining one (flag O). Its column reaches its own line and the ratio
  // singlets 3 and 4, while singlet 1 keeps its own intensity.
  EXPECT_EQ(run.coefficients("HI1L02O", 1, 4), floats({0, 1, 1, 1}));
  EXPECT_EQ(refs(component_relations.IntensityRef, 3, 4), std::vector<int>({0, -1, 2, 2}));
  EXPECT_EQ(determining_list.intensity_determining_list(1, 3), 2);
  // Entry 2 being 0 ends the list after singlet 2. Below, values 10, 20, 0.5 and 0.25 give 10, 20,
  // 20 x 0.5 = 10 and 20 x 0.25 = 5.
  EXPECT_EQ(determining_list.intensity_determining_list(2, 3), 0);
  // The intensity of a tied singlet is the product of the segments HI and HR.
  expect_near(line_quantities(*run.matrix, 'H', {10, 20, 0.5, 0.25}), {10, 20, 10, 5}, "intensity");
  // The intensity column of each line, in parameter-file order; none for the determining one.
  EXPECT_EQ(line_intensity_column(1, 1), 1);
  // Singlets 1, 3 and 4 point at their own HI or HR column, positions 1, 3 and 4 in the names.
  EXPECT_EQ(line_intensity_column(1, 2), 0);
  EXPECT_EQ(line_intensity_column(1, 3), 3);
  EXPECT_EQ(line_intensity_column(1, 4), 4);
  // total_components is the sum of the counts, 0 + 0 + 4.
  EXPECT_EQ(total_components, 4);
}

TEST_F(ModelColumnsTest, SecondDeterminingSingletTakesOverTheLinesAfterIt) {
  const MatrixRun run = compile({0, 0, 5}, {"HI1L01N", "HI1L02O", "HR1L03N", "HI1L04O", "HR1L05N"});
  EXPECT_EQ(run.coefficients("HI1L02O", 1, 5), floats({0, 1, 1, 0, 0}));
  EXPECT_EQ(run.coefficients("HI1L04O", 1, 5), floats({0, 0, 0, 1, 1}));
  EXPECT_EQ(refs(component_relations.IntensityRef, 3, 5), std::vector<int>({0, -1, 2, -1, 4}));
  EXPECT_EQ(determining_list.intensity_determining_list(1, 3), 2);
  EXPECT_EQ(determining_list.intensity_determining_list(2, 3), 4);
}

TEST_F(ModelColumnsTest, OwnIntensityAfterADeterminingSingletStandsAlone) {
  // Singlet 5 has its own intensity (N) and is left out, yet ratio singlet 6 still ties to singlet
  // 2. With values 1 to 6 the lines are 1, 2, 2 x 3 = 6, 2 x 4 = 8, 5 and 2 x 6 = 12.
  const MatrixRun run = compile({0, 0, 6}, {"HI1L01N", "HI1L02O", "HR1L03N", "HR1L04N", "HI1L05N", "HR1L06N"});
  EXPECT_EQ(run.coefficients("HI1L02O", 1, 6), floats({0, 1, 1, 1, 0, 1}));
  EXPECT_EQ(refs(component_relations.IntensityRef, 3, 6), std::vector<int>({0, -1, 2, 2, 0, 2}));
  expect_near(line_quantities(*run.matrix, 'H', {1, 2, 3, 4, 5, 6}), {1, 2, 6, 8, 5, 12}, "intensity");
}

TEST_F(ModelColumnsTest, WidthTiesStopAtAnOwnWidth) {
  const MatrixRun run =
      compile({0, 0, 4}, {"HI1L01N", "S01L01O", "HI1L02N", "HI1L03N", "S01L03N", "HI1L04N"});
  EXPECT_EQ(run.coefficients("S01L01O", 1, 4), floats({1, 1, 0, 1}));
  EXPECT_EQ(refs(component_relations.WidthRef, 3, 4), std::vector<int>({-1, 1, 0, 1}));
  EXPECT_EQ(determining_list.width_determining_list(1, 3), 1);
  expect_near(line_quantities(*run.matrix, 'S', {1, 0.3, 1, 1, 0.2, 1}), {0.3, 0.3, 0.2, 0.3}, "width");
}

// ---------------------------------------------------------------------------------------------
// Sextets.

TEST_F(ModelColumnsTest, SextetTiedInIntensityRatiosAndWidth) {
  // Sextet 1 determines intensity, ratios and width; sextet 2 takes all three; sextet 3 is
  // independent.
  const std::vector<std::string> names = {"HI1S01J", "HP2S01T", "HP3S01T", "P01S01I", "P01S01F", "S01S01J",
                                          "HR1S02I", "P01S02I", "P01S02F", "HI1S03I", "HP2S03S", "HP3S03S",
                                          "P01S03I", "P01S03F", "S01S03I"};
  const MatrixRun run = compile({3, 0, 0}, names);
  EXPECT_EQ(run.coefficients("HI1S01J", 1, 18), floats({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(run.coefficients("HP2S01T", 1, 18), floats({0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(run.coefficients("HP3S01T", 1, 18), floats({0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(run.coefficients("S01S01J", 1, 18), floats({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));

  EXPECT_EQ(refs(component_relations.IntensityRef, 1, 3), std::vector<int>({-1, 1, 0}));
  EXPECT_EQ(refs(component_relations.RatioRef, 1, 3), std::vector<int>({-1, 1, 0}));
  EXPECT_EQ(refs(component_relations.WidthRef, 1, 3), std::vector<int>({-1, 1, 0}));
  EXPECT_EQ(determining_list.intensity_determining_list(1, 1), 1);
  EXPECT_EQ(determining_list.width_determining_list(1, 1), 1);
  EXPECT_EQ(determining_list.sextet_ratio_determining_list(1), 1);
  EXPECT_EQ(determining_list.last_ratio2_sextet, 1);
  EXPECT_EQ(determining_list.last_ratio3_sextet, 1);
  // Two background parameters: HP2S01T and HP3S01T are the second and third component parameters.
  EXPECT_EQ(component_slots.sextet_ratio2_slot, 4);
  EXPECT_EQ(component_slots.sextet_ratio3_slot, 5);
  // The intensity columns are positions in the names list without the background parameters:
  // HR1S02I is the 7th name, HI1S03I the 10th.
  EXPECT_EQ(line_intensity_column(1, 2), 7);
  EXPECT_EQ(line_intensity_column(1, 3), 10);

  // Intensity 3 with ratios 2/3 and 1/3; sextet 2 at half of it; sextet 3 its own 6, 0.5, 0.25.
  const std::vector<double> values = {3, 2.0 / 3.0, 1.0 / 3.0, 0, 3.9, 0.3, 0.5, 0, 3.9, 6, 0.5, 0.25, 0, 3.3, 0.2};
  // Sextet 1 gives 3, 3 x 2/3 = 2, 3 x 1/3 = 1 and the mirror 1, 2, 3. Sextet 2 multiplies each of
  // these by its ratio 0.5, and sextet 3 gives 6, 3, 1.5, 1.5, 3, 6.
  expect_near(line_quantities(*run.matrix, 'H', values),
              {3, 2, 1, 1, 2, 3, 1.5, 1, 0.5, 0.5, 1, 1.5, 6, 3, 1.5, 1.5, 3, 6}, "intensity");
  const std::vector<double> w = line_quantities(*run.matrix, 'S', values);
  for (int line = 0; line < 18; ++line) EXPECT_NEAR(w[static_cast<std::size_t>(line)], line < 12 ? 0.3 : 0.2, 1e-7) << line + 1;
}

TEST_F(ModelColumnsTest, OneWidthAndTwoWidthDeterminingSextets) {
  // Sextet 1 determines one width, sextet 3 two widths; sextets 2 and 4 are tied.
  const MatrixRun run = compile({4, 0, 0}, {"HI1S01I", "S01S01J", "HI1S02I", "HI1S03I", "S01S03T", "S02S03J",
                                            "HI1S04I"});
  // Sextet 2 ties to sextet 1 and sextet 4 to sextet 3, the nearest width-determining sextet
  // before each.
  EXPECT_EQ(refs(component_relations.WidthRef, 1, 4), std::vector<int>({-1, 1, -1, 3}));
  EXPECT_EQ(determining_list.width_determining_list(1, 1), 1);
  EXPECT_EQ(determining_list.width_determining_list(2, 1), 3);
  const std::vector<double> values = {1, 0.3, 1, 1, 0.4, 0.25, 1};
  expect_near(line_quantities(*run.matrix, 'S', values),
              {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3,
               0.4, 0.25, 0.25, 0.25, 0.25, 0.4, 0.4, 0.25, 0.25, 0.25, 0.25, 0.4},
              "width");
}

TEST_F(ModelColumnsTest, TwoWidthThenOneWidthDeterminingSextets) {
  // The same pair in the opposite order: the two-width pattern of sextet 1 reaches sextet 2 but
  // not sextet 4, which takes the single width 0.3 of sextet 3.
  const MatrixRun run = compile({4, 0, 0}, {"HI1S01I", "S01S01T", "S02S01J", "HI1S02I", "HI1S03I", "S01S03J",
                                            "HI1S04I"});
  EXPECT_EQ(refs(component_relations.WidthRef, 1, 4), std::vector<int>({-1, 1, -1, 3}));
  const std::vector<double> values = {1, 0.4, 0.25, 1, 1, 0.3, 1};
  expect_near(line_quantities(*run.matrix, 'S', values),
              {0.4, 0.25, 0.25, 0.25, 0.25, 0.4, 0.4, 0.25, 0.25, 0.25, 0.25, 0.4,
               0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3},
              "width");
}

TEST_F(ModelColumnsTest, SextetRatioListsAreMerged) {
  // Each sextet declares a determining ratio of its own, so every ratio reference is -1 and no
  // sextet is tied.
  const MatrixRun run = compile({3, 0, 0}, {"HP2S01T", "HP3S02T", "HP2S03T"});
  EXPECT_EQ(refs(component_relations.RatioRef, 1, 3), std::vector<int>({-1, -1, -1}));
  EXPECT_EQ(determining_list.sextet_ratio_determining_list(1), 1);   // the smaller of 1 and 2
  EXPECT_EQ(determining_list.sextet_ratio_determining_list(2), 3);
  EXPECT_EQ(determining_list.sextet_ratio_determining_list(3), 0);
  // Sextet 3 is the last with a ratio 2, and sextet 2 the last with a ratio 3.
  EXPECT_EQ(determining_list.last_ratio2_sextet, 3);
  EXPECT_EQ(determining_list.last_ratio3_sextet, 2);
  // Two background parameters plus position 3 of HP2S03T. In the sextet test above, the same sum
  // gave 2 + 2 for HP2S01T.
  EXPECT_EQ(component_slots.sextet_ratio2_slot, 2 + 3);
}

// ---------------------------------------------------------------------------------------------
// Doublets.

TEST_F(ModelColumnsTest, DoubletsTiedToLineIntensitiesOfADeterminingDoublet) {
  // Doublet 1 determines both line intensities; doublets 2 and 4 are ratios to it; doublet 3 has
  // one intensity of its own for both lines.
  const MatrixRun run = compile({0, 4, 0}, {"HI1D01O", "HI2D01O", "HR1D02S", "HI1D03S", "HR1D04S"});
  EXPECT_EQ(run.coefficients("HI1D01O", 1, 8), floats({1, 0, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(run.coefficients("HI2D01O", 1, 8), floats({0, 1, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(refs(component_relations.IntensityRef, 2, 4), std::vector<int>({-1, 1, 0, 1}));
  EXPECT_EQ(determining_list.intensity_determining_list(1, 2), 1);
  // With values 1000, 800, 0.5, 300 and 0.25, doublet 2 gives 1000 x 0.5 = 500 and 400, and
  // doublet 4 gives 250 and 200.
  expect_near(line_quantities(*run.matrix, 'H', {1000, 800, 0.5, 300, 0.25}),
              {1000, 800, 500, 400, 300, 300, 250, 200}, "intensity");
}

TEST_F(ModelColumnsTest, DoubletLineRatioAndWidthTies) {
  // One sextet before the doublets, so doublet numbers and global numbers differ by 1.
  const MatrixRun run = compile({1, 3, 0}, {"HI1S01I", "HI1D01S", "HP2D01O", "S01D01O", "S02D01O", "HI1D02S",
                                            "HI1D03S", "HP2D03N", "S01D03S"});
  EXPECT_EQ(run.coefficients("HP2D01O", 7, 12), floats({0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(run.coefficients("S01D01O", 7, 12), floats({1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(run.coefficients("S02D01O", 7, 12), floats({0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(refs(component_relations.RatioRef, 2, 3), std::vector<int>({-1, 1, 0}));
  EXPECT_EQ(refs(component_relations.WidthRef, 2, 3), std::vector<int>({-1, 1, 0}));
  // The determining lists hold the global number 2 of doublet 1, while the relation tables above
  // use numbers within the kind.
  EXPECT_EQ(determining_list.doublet_ratio_determining_list(1), 2);
  EXPECT_EQ(determining_list.width_determining_list(1, 2), 2);
  // Position 3 of HP2D01O plus the two background parameters.
  EXPECT_EQ(component_slots.doublet_ratio_slot, 2 + 3);
  // Doublet 1 gives 100 and 100 x 0.8 = 80, doublet 2 gives 50 and 40, and doublet 3 its own 20
  // and 20 x 0.6 = 12. The six sextet lines evaluate to 1.
  expect_near(line_quantities(*run.matrix, 'H', {1, 100, 0.8, 0.3, 0.35, 50, 20, 0.6, 0.25}),
              {1, 1, 1, 1, 1, 1, 100, 80, 50, 40, 20, 12}, "intensity");
}

TEST_F(ModelColumnsTest, LineIntensityColumnsOfADoubletWithTwoIntensities) {
  // Doublet 2's single intensity HI1D02S serves both its lines, so only its first line gets a
  // column, position 3, and its second line has 0.
  compile({0, 2, 0}, {"HI1D01N", "HI2D01N", "HI1D02S"});
  EXPECT_EQ(line_intensity_column(1, 1), 1);
  EXPECT_EQ(line_intensity_column(2, 1), 2);
  EXPECT_EQ(line_intensity_column(1, 2), 3);
  EXPECT_EQ(line_intensity_column(2, 2), 0);
}

// ---------------------------------------------------------------------------------------------
// Distributions, labels, kind order.

TEST_F(ModelColumnsTest, DistributionSextetsAndDoublets) {
  compile({3, 3, 0}, {"HI1S01I", "HI1S02I", "DS1S02I", "DK1S02I", "DK1S02F", "HI1S03I", "DS1S03I", "DK1S03I",
                      "HI1D01S", "HI1D02S", "DS1D02S", "DK1D02S", "DK1D02Q", "HI1D03S", "DS1D03S", "DK1D03S"});
  // Sextet 2 carries the distribution (flag -1), sextet 3 refers to it by its number within the
  // kind, 2, and sextet 1 has none.
  EXPECT_EQ(distribution_fields.distribution_sextet, 2);
  EXPECT_EQ(distribution_fields.sextet_distribution_flag(1), 0);
  EXPECT_EQ(distribution_fields.sextet_distribution_flag(2), -1);
  EXPECT_EQ(distribution_fields.sextet_distribution_flag(3), 2);
  EXPECT_EQ(distribution_fields.distribution_doublet, 3 + 2);   // global number
  EXPECT_EQ(distribution_fields.doublet_distribution_flag(1), 0);
  EXPECT_EQ(distribution_fields.doublet_distribution_flag(2), -1);
  // Doublet 3's flag names doublet 2 by its number within the kind, not by the global 5 held
  // above.
  EXPECT_EQ(distribution_fields.doublet_distribution_flag(3), 2);
}

TEST_F(ModelColumnsTest, DistributionOfAnEarlierModelDoesNotOutliveIt) {
  compile({1, 0, 0}, {"HI1S01I", "DS1S01I", "DK1S01I", "DK1S01F"});
  EXPECT_EQ(distribution_fields.distribution_sextet, 1);
  EXPECT_EQ(distribution_fields.sextet_distribution_flag(1), -1);

  // A second compile without distribution parameters clears the fields set by the first.
  compile({1, 0, 0}, {"HI1S01I"});
  EXPECT_EQ(distribution_fields.distribution_sextet, 0);
  EXPECT_EQ(distribution_fields.sextet_distribution_flag(1), 0);

  // Also when the new model does not compile.
  compile({1, 0, 0}, {"HI1S01I", "DS1S01I", "DK1S01I", "DK1S01C"});
  EXPECT_EQ(distribution_fields.distribution_sextet, 1);
  // run_matrix is called directly because compile would expect result 1 and no errors. With
  // HX1S01I the run returns 0, and the fields set by the run before are cleared all the same.
  MatrixSetup setup;
  setup.counts = {1, 0, 0};
  setup.names = {"HI1S01I", "HX1S01I"};
  EXPECT_EQ(run_matrix(dir, setup).result, 0);
  EXPECT_EQ(distribution_fields.distribution_sextet, 0);
  EXPECT_EQ(distribution_fields.sextet_distribution_flag(1), 0);
}

TEST_F(ModelColumnsTest, ComponentLabels) {
  compile({12, 3, 7}, {"HI1S01I"});
  // The total is 12 + 3 + 7 components; component 15 is doublet 3 and component 22 is singlet 7.
  EXPECT_EQ(total_components, 22);
  // A label is two blanks, the kind letter, a colon, the number within the kind right-aligned in
  // three places padded with underscores, and a terminating zero.
  EXPECT_EQ(component_labels(1), ComponentLabel({' ', ' ', 'S', ':', '_', '_', '1', '\0'}));
  EXPECT_EQ(component_labels(12), ComponentLabel({' ', ' ', 'S', ':', '_', '1', '2', '\0'}));
  EXPECT_EQ(component_labels(15), ComponentLabel({' ', ' ', 'D', ':', '_', '_', '3', '\0'}));
  EXPECT_EQ(component_labels(22), ComponentLabel({' ', ' ', 'L', ':', '_', '_', '7', '\0'}));
}

TEST_F(ModelColumnsTest, OtherKindOrderGivesNoTies) {
  // A supplementary declaration with the singlets first: the rules do not apply, nothing is cut
  // and no component is tied.
  component_relations.IntensityRef(1, 3) = 5;
  MatrixSetup setup;
  setup.counts = {0, 0, 2};
  setup.names = {"HI1S01J", "HI1S02I"};
  setup.has_supplementary = true;
  setup.supplementary_text = "L=1, D=2, S=6 @\n";
  const MatrixRun run = run_matrix(dir, setup);
  ASSERT_EQ(run.result, 1);
  // Column HI1S01J keeps coefficient 1 on all 12 lines, including the six of the second component.
  EXPECT_EQ(run.coefficients("HI1S01J", 1, 12), floats({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(refs(component_relations.IntensityRef, 3, 2), std::vector<int>({0, 0}));
  EXPECT_EQ(determining_list.intensity_determining_list(1, 3), 0);
  EXPECT_EQ(total_components, 2);
}

}  // namespace
}  // namespace pelmar
