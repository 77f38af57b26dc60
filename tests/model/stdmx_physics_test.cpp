// The shipped standard matrix file: every component parameter name is taken with the coefficients
// its meaning asks for, and compiled models give the line positions, intensities, widths and
// distribution widths worked out by hand.
#include <gtest/gtest.h>

#include <ostream>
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

// Line factors of the magnetic splitting (outer, middle; the inner one is 1 - middle).
constexpr double kFeOuter = 1.35667, kFeMiddle = 0.78556, kFeInner = 1.0 - kFeMiddle;
constexpr double kSnOuter = 0.82594, kSnMiddle = 0.60865, kSnInner = 1.0 - kSnMiddle;

class StandardMatrixTest : public ::testing::Test {
 protected:
  void TearDown() override { testing_support::close_units(); }

  MatrixRun compile(std::vector<int> counts, std::vector<std::string> names) {
    MatrixSetup setup;
    setup.counts = std::move(counts);
    setup.names = std::move(names);
    return run_matrix(dir, setup);
  }

  TempDir dir;
};

void expect_values(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                   const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", line " << i + 1;
  }
}

void expect_column(const MatrixRun& run, const std::string& name, const std::vector<double>& expected) {
  const std::vector<float> actual = run.coefficients(name, 1, static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-6) << name << ", line " << i + 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Every name: in a model of three sextets, three doublets and three singlets, the name of
// component 2 is taken without a diagnostic, gets its coefficients on the lines of component 2
// and, for a determining form, on those of component 3 as well, never on component 1.

struct NameCase {
  const char* name;
  std::vector<double> lines;   // the coefficients on the lines of one component
  bool spans;                  // reaches the later components of the kind
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class EveryNameTest : public StandardMatrixTest, public ::testing::WithParamInterface<NameCase> {};

const std::vector<double> k6Ones = {1, 1, 1, 1, 1, 1};
const std::vector<double> kLines25 = {0, 1, 0, 0, 1, 0};
const std::vector<double> kLines34 = {0, 0, 1, 1, 0, 0};
const std::vector<double> kFeLines = {-kFeOuter, -kFeMiddle, -kFeInner, kFeInner, kFeMiddle, kFeOuter};
const std::vector<double> kSnLines = {-kSnOuter, -kSnMiddle, -kSnInner, kSnInner, kSnMiddle, kSnOuter};

const NameCase kNameCases[] = {
    {"HI1S02I", k6Ones, false},
    {"HI1S02J", k6Ones, true},
    {"HR1S02I", k6Ones, false},
    {"HR1S02J", k6Ones, false},
    {"HI2S02I", kLines25, false},
    {"HI2S02J", kLines25, true},
    {"HI3S02I", kLines34, false},
    {"HI3S02J", kLines34, true},
    {"HR2S02I", kLines25, false},
    {"HR3S02I", kLines34, false},
    {"HP2S02S", kLines25, false},
    {"HP2S02T", kLines25, true},
    {"HP3S02S", kLines34, false},
    {"HP3S02T", kLines34, true},
    {"P01S02I", k6Ones, false},
    {"P01S02J", k6Ones, false},
    {"P01S02F", kFeLines, false},
    {"P01S02C", kSnLines, false},
    {"P01S02Q", {1, -1, -1, -1, -1, 1}, false},
    {"S01S02I", k6Ones, false},
    {"S01S02J", k6Ones, true},
    {"S01S02S", {1, 0, 0, 0, 0, 1}, false},
    {"S01S02T", {1, 0, 0, 0, 0, 1}, true},
    {"S02S02I", {0, 1, 1, 1, 1, 0}, false},
    {"S02S02J", {0, 1, 1, 1, 1, 0}, true},
    {"DS1S02I", k6Ones, false},
    {"DK1S02I", k6Ones, false},
    {"DK1S02F", kFeLines, true},
    {"DK1S02C", kSnLines, true},
    {"HI1D02S", {1, 1}, false},
    {"HI1D02T", {1, 1}, true},
    {"HI1D02N", {1, 0}, false},
    {"HI1D02O", {1, 0}, true},
    {"HI2D02N", {0, 1}, false},
    {"HI2D02O", {0, 1}, true},
    {"HR1D02S", {1, 1}, false},
    {"HR1D02T", {1, 1}, false},
    {"HR1D02N", {1, 1}, false},
    {"HR1D02O", {1, 1}, false},
    {"HP2D02N", {0, 1}, false},
    {"HP2D02O", {0, 1}, true},
    {"P01D02S", {1, 1}, false},
    {"P01D02T", {1, 1}, false},
    {"P01D02Q", {-1, 1}, false},
    {"P01D02N", {1, 0}, false},
    {"P01D02O", {1, 0}, false},
    {"P02D02N", {0, 1}, false},
    {"P02D02O", {0, 1}, false},
    {"S01D02S", {1, 1}, false},
    {"S01D02T", {1, 1}, true},
    {"S01D02N", {1, 0}, false},
    {"S01D02O", {1, 0}, true},
    {"S02D02N", {0, 1}, false},
    {"S02D02O", {0, 1}, true},
    {"DS1D02S", {1, 1}, false},
    {"DK1D02S", {1, 1}, false},
    {"DK1D02Q", {-0.5, 0.5}, true},
    {"HI1L02N", {1}, false},
    {"HI1L02O", {1}, true},
    {"HR1L02N", {1}, false},
    {"HR1L02O", {1}, false},
    {"P01L02N", {1}, false},
    {"P01L02O", {1}, false},
    {"S01L02N", {1}, false},
    {"S01L02O", {1}, true},
};

TEST_P(EveryNameTest, IsTakenWithItsCoefficients) {
  const NameCase& c = GetParam();
  const MatrixRun run = compile({3, 3, 3}, {c.name});
  ASSERT_EQ(run.result, 1) << c.name;
  EXPECT_EQ(run.errors + run.warnings + run.comments, 0) << c.name;

  const char kind_letter = c.name[3];
  const int lines = static_cast<int>(c.lines.size());
  const int first = kind_letter == 'S' ? 1 : kind_letter == 'D' ? 19 : 25;   // kind blocks 18, 6, 3
  std::vector<double> expected(27, 0.0);
  for (int component = 2; component <= (c.spans ? 3 : 2); ++component) {
    for (int i = 0; i < lines; ++i) {
      expected[static_cast<std::size_t>(first - 1 + (component - 1) * lines + i)] = c.lines[static_cast<std::size_t>(i)];
    }
  }
  expect_column(run, c.name, expected);
}

INSTANTIATE_TEST_SUITE_P(StandardFile, EveryNameTest, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST_F(StandardMatrixTest, SplittingFactorsAreThoseOfBothIsotopes) {
  const MatrixRun run = compile({2, 0, 0}, {"P01S01F", "P01S02C"});
  ASSERT_EQ(run.result, 1);
  // 1.0 first, then the values in the order they first occur: the 57Fe factors, then 119Sn.
  ASSERT_EQ(run.matrix->distinct_count, 7);
  const std::vector<double> expected = {1.0, kFeOuter, kFeMiddle, kFeInner, kSnOuter, kSnMiddle, kSnInner};
  for (int i = 1; i <= 7; ++i) EXPECT_NEAR(run.matrix->distinct_coefficients(i), expected[static_cast<std::size_t>(i - 1)], 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Sextets.

TEST_F(StandardMatrixTest, AlphaIronLinesFromTheGroundStateSplitting) {
  const MatrixRun run = compile({1, 0, 0}, {"HI1S01I", "P01S01I", "P01S01F", "S01S01I"});
  ASSERT_EQ(run.result, 1);
  // Isomer shift 0, splitting 3.9157 mm/s: 3.9157 x 1.35667 = 5.3123, x 0.78556 = 3.0760,
  // x 0.21444 = 0.8397.
  const std::vector<double> values = {1.0, 0.0, 3.9157, 0.25};
  expect_values(line_quantities(*run.matrix, 'P', values), {-5.3123, -3.0760, -0.8397, 0.8397, 3.0760, 5.3123},
                5e-5, "position");
  expect_values(line_quantities(*run.matrix, 'H', values), {1, 1, 1, 1, 1, 1}, 0, "intensity");
  expect_values(line_quantities(*run.matrix, 'S', values), {0.25, 0.25, 0.25, 0.25, 0.25, 0.25}, 1e-7, "width");
}

TEST_F(StandardMatrixTest, IronSextetWithQuadrupoleShiftTwoWidthsAndRatios) {
  const MatrixRun run = compile({1, 0, 0}, {"HI1S01I", "HP2S01S", "HP3S01S", "P01S01I", "P01S01F", "P01S01Q",
                                            "S01S01S", "S02S01I"});
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.errors + run.warnings, 0);

  // Sorted columns: intensity (HI, HP), position (P0: modes F, I, Q), width (S0).
  const MatrixModel& m = *run.matrix;
  const std::vector<std::string> sorted = {"HI1S01I", "HP2S01S", "HP3S01S", "P01S01F",
                                           "P01S01I", "P01S01Q", "S01S01S", "S02S01I"};
  ASSERT_EQ(m.column_count, 8);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(m.column_names(j), sorted[static_cast<std::size_t>(j - 1)]) << j;
  EXPECT_EQ(m.submatrix_count, 3);
  EXPECT_EQ(m.segment_count, 4);
  const std::vector<int> per_segment = {1, 2, 3, 2};
  const std::vector<int> per_submatrix = {2, 1, 1};
  for (int g = 1; g <= 4; ++g) EXPECT_EQ(m.columns_per_segment(g), per_segment[static_cast<std::size_t>(g - 1)]);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(m.segments_per_submatrix(s), per_submatrix[static_cast<std::size_t>(s - 1)]);
  // Column codes keep the place in the parameter file: P01S01F is the fifth parameter.
  EXPECT_EQ(m.column_code(4), 5001005);

  // Lines 1..6 by sorted column.
  const double o = kFeOuter, d = kFeMiddle, i = kFeInner;
  const std::vector<std::vector<double>> table = {
      {1, 0, 0, -o, 1, 1, 1, 0},   {1, 1, 0, -d, 1, -1, 0, 1}, {1, 0, 1, -i, 1, -1, 0, 1},
      {1, 0, 1, i, 1, -1, 0, 1},   {1, 1, 0, d, 1, -1, 0, 1},  {1, 0, 0, o, 1, 1, 1, 0},
  };
  for (int line = 1; line <= 6; ++line) {
    for (int j = 1; j <= 8; ++j) {
      EXPECT_NEAR(m.coefficient(line, j), table[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(j - 1)], 1e-6)
          << "line " << line << ", " << sorted[static_cast<std::size_t>(j - 1)];
    }
  }

  // Intensity 3 with ratios 2/3 and 1/3 of line 1 gives 3:2:1:1:2:3; isomer shift 0.35, splitting
  // 3.9157 and quadrupole shift 0.1 move lines 1 and 6 by +0.1 and lines 2 to 5 by -0.1.
  const std::vector<double> values = {3.0, 2.0 / 3.0, 1.0 / 3.0, 0.35, 3.9157, 0.1, 0.3, 0.25};
  expect_values(line_quantities(m, 'H', values), {3, 2, 1, 1, 2, 3}, 1e-12, "intensity");
  expect_values(line_quantities(m, 'P', values), {-4.8623, -2.8260, -0.5897, 1.0897, 3.3260, 5.7623}, 5e-5,
                "position");
  expect_values(line_quantities(m, 'S', values), {0.3, 0.25, 0.25, 0.25, 0.25, 0.3}, 1e-7, "width");
}

TEST_F(StandardMatrixTest, TinSextetWithOneWidth) {
  const MatrixRun run = compile({1, 0, 0}, {"HI1S01I", "P01S01I", "P01S01C", "S01S01I"});
  ASSERT_EQ(run.result, 1);
  const double o = kSnOuter, d = kSnMiddle, i = kSnInner;
  expect_column(run, "P01S01C", {-o, -d, -i, i, d, o});
  expect_column(run, "S01S01I", {1, 1, 1, 1, 1, 1});
  // Splitting 2 mm/s: 2 x 0.82594 = 1.65188, 2 x 0.60865 = 1.2173, 2 x 0.39135 = 0.7827;
  // isomer shift 2.5.
  const std::vector<double> values = {1.0, 2.5, 2.0, 0.65};
  expect_values(line_quantities(*run.matrix, 'P', values), {0.84812, 1.2827, 1.7173, 3.2827, 3.7173, 4.15188},
                1e-6, "position");
  expect_values(line_quantities(*run.matrix, 'S', values), {0.65, 0.65, 0.65, 0.65, 0.65, 0.65}, 1e-7, "width");
}

// ---------------------------------------------------------------------------------------------
// Doublets and singlets.

TEST_F(StandardMatrixTest, DoubletByIsomerShiftAndQuadrupoleSplitting) {
  const MatrixRun run = compile({0, 1, 0}, {"HI1D01S", "P01D01S", "P01D01Q", "S01D01S"});
  ASSERT_EQ(run.result, 1);
  ASSERT_EQ(run.matrix->line_count, 2);
  expect_column(run, "HI1D01S", {1, 1});
  expect_column(run, "P01D01Q", {-1, 1});
  expect_column(run, "P01D01S", {1, 1});
  expect_column(run, "S01D01S", {1, 1});
  // Shift 0.3 and splitting 1.2 (stored as its half, 0.6): lines at -0.3 and 0.9.
  const std::vector<double> values = {0.5, 0.3, 0.6, 0.25};
  expect_values(line_quantities(*run.matrix, 'P', values), {-0.3, 0.9}, 1e-12, "position");
  expect_values(line_quantities(*run.matrix, 'H', values), {0.5, 0.5}, 0, "intensity");
  expect_values(line_quantities(*run.matrix, 'S', values), {0.25, 0.25}, 0, "width");
}

TEST_F(StandardMatrixTest, DoubletWithLineRatio) {
  const MatrixRun run = compile({0, 1, 0}, {"HI1D01S", "HP2D01N", "P01D01S", "P01D01Q", "S01D01S"});
  ASSERT_EQ(run.result, 1);
  const std::vector<double> values = {800.0, 0.75, 0.0, 1.0, 0.3};
  expect_values(line_quantities(*run.matrix, 'H', values), {800, 600}, 1e-9, "intensity");
}

TEST_F(StandardMatrixTest, DoubletByIndependentLines) {
  const MatrixRun run = compile({0, 1, 0}, {"HI1D01N", "HI2D01N", "P01D01N", "P02D01N", "S01D01N", "S02D01N"});
  ASSERT_EQ(run.result, 1);
  expect_column(run, "HI1D01N", {1, 0});
  expect_column(run, "HI2D01N", {0, 1});
  expect_column(run, "P01D01N", {1, 0});
  expect_column(run, "P02D01N", {0, 1});
  expect_column(run, "S01D01N", {1, 0});
  expect_column(run, "S02D01N", {0, 1});
  const std::vector<double> values = {1000, 800, -0.4, 1.1, 0.3, 0.35};
  expect_values(line_quantities(*run.matrix, 'H', values), {1000, 800}, 0, "intensity");
  expect_values(line_quantities(*run.matrix, 'P', values), {-0.4, 1.1}, 0, "position");
  expect_values(line_quantities(*run.matrix, 'S', values), {0.3, 0.35}, 0, "width");
}

TEST_F(StandardMatrixTest, SingletAfterTheOtherKinds) {
  const MatrixRun run = compile({1, 1, 1}, {"HI1S01I", "P01S01I", "P01S01F", "S01S01I", "HI1D01S", "P01D01S",
                                            "P01D01Q", "S01D01S", "HI1L01N", "P01L01N", "S01L01N"});
  ASSERT_EQ(run.result, 1);
  ASSERT_EQ(run.matrix->line_count, 9);
  // Lines 1-6 the sextet, 7-8 the doublet, 9 the singlet.
  expect_column(run, "P01L01N", {0, 0, 0, 0, 0, 0, 0, 0, 1});
  expect_column(run, "P01D01Q", {0, 0, 0, 0, 0, 0, -1, 1, 0});
  expect_column(run, "HI1S01I", {1, 1, 1, 1, 1, 1, 0, 0, 0});
  const std::vector<double> values = {1, 0, 3.9157, 0.2, 2, 0.4, 0.5, 0.3, 7, -1.25, 0.28};
  expect_values(line_quantities(*run.matrix, 'P', values),
                {-5.3123, -3.0760, -0.8397, 0.8397, 3.0760, 5.3123, -0.1, 0.9, -1.25}, 5e-5, "position");
  expect_values(line_quantities(*run.matrix, 'S', values), {0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.3, 0.3, 0.28}, 1e-7,
                "width");
  EXPECT_EQ(run.matrix->distinct_count, 4);   // 1, and the three 57Fe factors
}

// ---------------------------------------------------------------------------------------------
// Distributions.

TEST_F(StandardMatrixTest, FieldDistributionWidthOfEachLine) {
  // Sextet 1 without distribution, sextets 2 and 3 the distribution group sharing the splitting
  // coefficient of sextet 2.
  const MatrixRun run = compile({3, 0, 0}, {"HI1S01I", "HI1S02I", "DS1S02I", "DK1S02I", "DK1S02F", "HI1S03I",
                                            "DS1S03I", "DK1S03I"});
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.matrix->submatrix_count, 2);   // D and H
  // Line position moves by (shift coefficient + factor x splitting coefficient) x the variable,
  // whose width is DS: widths 0.5 and 0.8, shift coefficients 0.1 and -0.2, splitting coefficient 1.
  const std::vector<double> values = {1, 1, 0.5, 0.1, 1.0, 1, 0.8, -0.2};
  const double o = kFeOuter, d = kFeMiddle, i = kFeInner;
  std::vector<double> expected(6, 0.0);
  for (double f : {-o, -d, -i, i, d, o}) expected.push_back(0.5 * (0.1 + f));
  for (double f : {-o, -d, -i, i, d, o}) expected.push_back(0.8 * (-0.2 + f));
  expect_values(line_quantities(*run.matrix, 'D', values), expected, 1e-6, "distribution width");
}

TEST_F(StandardMatrixTest, SplittingDistributionWidthOfEachLine) {
  const MatrixRun run = compile({0, 1, 0}, {"HI1D01S", "P01D01S", "P01D01Q", "S01D01S", "DS1D01S", "DK1D01S",
                                            "DK1D01Q"});
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.matrix->submatrix_count, 4);
  // The variable is the splitting: each line moves by half of it, in opposite directions.
  // Width 0.4, shift coefficient 0.2, splitting coefficient 1: (0.2 -+ 0.5) x 0.4.
  const std::vector<double> values = {1, 0, 0.5, 0.25, 0.4, 0.2, 1.0};
  expect_values(line_quantities(*run.matrix, 'D', values), {-0.12, 0.28}, 1e-7, "distribution width");
}

}  // namespace
}  // namespace pelmar
