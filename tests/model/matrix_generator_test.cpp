// The matrix language: column codes and exponents, wildcard patterns, coefficient groups,
// the column sort with its submatrices and segments, the supplementary file, the diagnostics
// 45-59 with their listing lines, and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "matrix_test_support.h"

namespace pelmar {
namespace {

using testing_support::detail_line;
using testing_support::echo;
using testing_support::entry_line;
using testing_support::line_quantities;
using testing_support::marker;
using testing_support::MatrixRun;
using testing_support::MatrixSetup;
using testing_support::run_matrix;
using testing_support::TempDir;

const std::string kKinds = "S=6, D=2, L=1 @\n";

// Puts the kind declaration first, because a standard file without one gives diagnostic 45. Each
// specification then takes a record of its own.
std::string standard(const std::vector<std::string>& specifications) {
  std::string text = kKinds;
  for (const auto& s : specifications) text += s + "\n";
  return text;
}

class MatrixGeneratorTest : public ::testing::Test {
 protected:
  void TearDown() override { testing_support::close_units(); }

  // Builds a run with no supplementary file. `counts` gives the number of components of each kind
  // in declaration order, and `names` are the parameter-file names in file order.
  MatrixRun compile(std::vector<int> counts, std::vector<std::string> names, std::string standard_text) {
    MatrixSetup setup;
    setup.counts = std::move(counts);
    setup.names = std::move(names);
    setup.standard_text = std::move(standard_text);
    return run_matrix(dir, setup);
  }

  TempDir dir;
};

// Coefficients are stored as floats, so expected values such as 0.15 are narrowed the same way
// before comparison.
std::vector<float> floats(std::initializer_list<double> values) {
  std::vector<float> v;
  for (double x : values) v.push_back(static_cast<float>(x));
  return v;
}

// ---------------------------------------------------------------------------------------------

TEST_F(MatrixGeneratorTest, ExponentComesFromCharacterEight) {
  // All three names match the eight-character pattern HI1S//I/. The missing eighth character of
  // HI1S03I counts as exponent 1, giving 3,001,003: actual parameter 3, exponent 1, own number 3.
  const MatrixRun run = compile({3, 0, 0}, {"HI1S01I2", "HI1S02I0", "HI1S03I"}, standard({"HI1S//I/ = 6*1 @"}));
  ASSERT_EQ(run.result, 1);
  // actual parameter x 1,000,000 + exponent x 1000 + own number.
  EXPECT_EQ(run.matrix->column_code(run.column("HI1S01I2")), 1002001);
  EXPECT_EQ(run.matrix->column_code(run.column("HI1S02I0")), 2000002);
  EXPECT_EQ(run.matrix->column_code(run.column("HI1S03I")), 3001003);
  // Value 3: 3 squared on sextet 1, the constant factor 1 on sextet 2, 3 on sextet 3.
  const std::vector<double> h = line_quantities(*run.matrix, 'H', {3, 3, 3});
  EXPECT_DOUBLE_EQ(h[0], 9.0);
  EXPECT_DOUBLE_EQ(h[6], 1.0);
  EXPECT_DOUBLE_EQ(h[12], 3.0);
}

TEST_F(MatrixGeneratorTest, WildcardsMatchAnyCharacterAndThePatternLengthCounts) {
  const MatrixRun run = compile({3, 0, 0}, {"HI1S01I", "HI1S02I", "HI1S03I2", "S01S01I", "S01S01S", "S01S02I"},
                                standard({"HI1S//I = 6*1 @", "HI1S//// = 6*2 @", "S01S01// = 1 @", "S01S//// = 3 @"}));
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.coefficients("HI1S01I", 1, 1), floats({1}));
  EXPECT_EQ(run.coefficients("HI1S02I", 7, 7), floats({1}));
  EXPECT_EQ(run.coefficients("HI1S03I2", 13, 13), floats({2}));   // eight characters: not HI1S//I
  EXPECT_EQ(run.coefficients("S01S01I", 1, 1), floats({1}));
  EXPECT_EQ(run.coefficients("S01S01S", 1, 1), floats({1}));
  EXPECT_EQ(run.coefficients("S01S02I", 7, 7), floats({3}));
}

// The second HI1S//I specification only fills HI1S02I. HI1S01I keeps the 1s from the first match
// and gets nothing from the later 2s, so exactly the values 1 and 2 are distinct.
TEST_F(MatrixGeneratorTest, FirstMatchingSpecificationTakesTheColumn) {
  // P01L//N matches nothing and has no effect; HI1S01I is taken by the first of the two that match.
  const MatrixRun run = compile({2, 0, 0}, {"HI1S01I", "HI1S02I"},
                                standard({"P01L//N = 5 @", "HI1S01I = 6*1 @", "HI1S//I = 6*2 @"}));
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.coefficients("HI1S01I", 1, 12), floats({1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(run.coefficients("HI1S02I", 1, 12), floats({0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(run.matrix->distinct_count, 2);
}

// Coefficient groups for the column HI1S01I of a model of two sextets, a doublet and a singlet
// (lines 1-12, 13-14, 15).
struct GroupCase {
  const char* label;
  const char* group;
  std::vector<float> lines;   // 15 coefficients
};
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.label; }

class GroupTest : public MatrixGeneratorTest, public ::testing::WithParamInterface<GroupCase> {};

// "*" fills to the last line of the current kind. A group longer than its kind, even with a repeat
// count of 2147483647, is cut at that kind. ";" moves to the next kind's lines, and an empty place
// between commas is 0.
const GroupCase kGroupCases[] = {
    {"Copies", "6*1", floats({1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    {"StarFillsToTheLastLineOfTheKind", "*1", floats({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0})},
    {"RepeatedList", "2*(1,-1)", floats({1, -1, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    {"ListOnce", "(1,-1)", floats({1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    {"EmptyPlaceIsZero", "1,,2", floats({1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    {"SignedRealsAndExponent", "1.5E-1,+3,-.25", floats({0.15, 3, -0.25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    {"LaterGroupsForTheLaterKinds", "1;2*5;7", floats({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 7})},
    {"StarInALaterGroupStopsAtItsKind", ";*2", floats({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0})},
    {"LongerGroupIsCutAtTheKind", "20*1", floats({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0})},
    {"HugeRepeatCount", "2147483647*(1,2)", floats({1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 0, 0, 0})},
    {"OverSeveralRecords", "1,\n 2,\n 3", floats({1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
};

// Every group is applied to HI1S01I with counts {2, 1, 1}. It must parse without an error or a
// warning and fill exactly the listed 15 lines.
TEST_P(GroupTest, GivesTheCoefficientsOfTheLines) {
  const GroupCase& c = GetParam();
  const MatrixRun run = compile({2, 1, 1}, {"HI1S01I"}, standard({std::string("HI1S//I/ = ") + c.group + " @"}));
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.errors + run.warnings, 0);
  EXPECT_EQ(run.coefficients("HI1S01I", 1, 15), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupTest, ::testing::ValuesIn(kGroupCases),
                         [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.label); });

TEST_F(MatrixGeneratorTest, GroupOfTheSecondComponentStartsAtItsFirstLine) {
  const MatrixRun run = compile({2, 1, 1}, {"HI1S02I"}, standard({"HI1S//I/ = *1 @"}));
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.coefficients("HI1S02I", 1, 15), floats({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
}

TEST_F(MatrixGeneratorTest, DistinctValuesInTheOrderTheyOccur) {
  const MatrixRun run = compile({1, 0, 0}, {"HI1S01I"}, standard({"HI1S//I/ = 0.5,-0.5,2,1,-2 @"}));
  ASSERT_EQ(run.result, 1);
  const MatrixModel& m = *run.matrix;
  ASSERT_EQ(m.distinct_count, 3);
  EXPECT_EQ(m.distinct_coefficients(1), 1.0f);
  EXPECT_EQ(m.distinct_coefficients(2), 0.5f);
  EXPECT_EQ(m.distinct_coefficients(3), 2.0f);
  const std::vector<int> entries = {2, -2, 3, 1, -3, 0};
  for (int line = 1; line <= 6; ++line) EXPECT_EQ(m.coefficient_matrix(line, 1), entries[static_cast<std::size_t>(line - 1)]);
}

// A submatrix shares the first character of the name, and a segment shares the first two. So D, H,
// P and S give 4 submatrices. DS, HI, HP, HR, P0 and S0 give 6 segments. Within P01, kinds follow
// the declaration order S, D, L.
TEST_F(MatrixGeneratorTest, SortGroupsColumnsIntoSubmatricesAndSegments) {
  // Sort keys: characters 1 and 2, kind, component, line, characters 7 and 8.
  const std::vector<std::string> names = {"S01S01I", "P01L01N", "P01S02I", "HI3S01I", "HP2S01S", "DS1S01I",
                                          "P01D01S", "HI2S01J", "HR1S02I", "P01S01I", "HI1S02I", "P01S01F"};
  const MatrixRun run = compile({2, 1, 1}, names, standard({"/////// = 1 @"}));
  ASSERT_EQ(run.result, 1);
  const MatrixModel& m = *run.matrix;
  const std::vector<std::string> sorted = {"DS1S01I", "HI2S01J", "HI3S01I", "HI1S02I", "HP2S01S", "HR1S02I",
                                           "P01S01F", "P01S01I", "P01S02I", "P01D01S", "P01L01N", "S01S01I"};
  ASSERT_EQ(m.column_count, 12);
  for (int j = 1; j <= 12; ++j) EXPECT_EQ(m.column_names(j), sorted[static_cast<std::size_t>(j - 1)]) << j;
  EXPECT_EQ(m.submatrix_count, 4);
  EXPECT_EQ(m.segment_count, 6);
  const std::vector<int> per_segment = {1, 3, 1, 1, 5, 1};
  for (int g = 1; g <= 6; ++g) EXPECT_EQ(m.columns_per_segment(g), per_segment[static_cast<std::size_t>(g - 1)]) << g;
  const std::vector<int> per_submatrix = {1, 3, 1, 1};
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(m.segments_per_submatrix(s), per_submatrix[static_cast<std::size_t>(s - 1)]) << s;
  // The own number of a column stays its place in the parameter file.
  EXPECT_EQ(column_own(m.column_code(1)), 6);
  EXPECT_EQ(column_own(m.column_code(12)), 1);
}

// ---------------------------------------------------------------------------------------------
// The supplementary file.

TEST_F(MatrixGeneratorTest, SupplementaryFileDefinesColumnsAndExponentsAndIsListed) {
  MatrixSetup setup;
  setup.counts = {1, 0, 0};
  setup.names = {"HI1S01I", "P01S01I"};
  setup.standard_text = standard({"HI1S//I/ = 6*1 @", "P01S//I/ = 6*1 @"});
  setup.has_supplementary = true;
  // The supplementary file first defines the new column HQ1S01I from two parameter-file columns.
  // It then gives its own kind declaration, then specifications for the columns it defined.
  setup.supplementary_text = "HQ1S01I = HI1S01I ** 2, P01S01I ** 0 @\nS=6, D=2, L=1 @\nHQ1S//I/ = 6*0.5 @\n";
  const MatrixRun run = run_matrix(dir, setup);
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.errors + run.warnings + run.comments, 0);
  const MatrixModel& m = *run.matrix;
  ASSERT_EQ(m.column_count, 3);
  EXPECT_EQ(m.column_names(2), "HQ1S01I");
  EXPECT_EQ(m.column_code(1), 1001001);   // HI1S01I
  // The new column is numbered after the two parameter-file names, so its own number is 3. It uses
  // parameter 1 with exponent 2, which gives 1,002,003.
  EXPECT_EQ(m.column_code(2), 1002003);   // HQ1S01I: parameter 1 squared, column 3
  EXPECT_EQ(m.column_code(3), 2000002);   // P01S01I with exponent 0
  // Intensity 2: the segments HI (2) and HQ (0.5 x 2 squared) multiply; the position is 7^0.
  const std::vector<double> h = line_quantities(m, 'H', {2.0, 7.0});
  const std::vector<double> p = line_quantities(m, 'P', {2.0, 7.0});
  for (int line = 0; line < 6; ++line) {
    EXPECT_DOUBLE_EQ(h[static_cast<std::size_t>(line)], 4.0);
    EXPECT_DOUBLE_EQ(p[static_cast<std::size_t>(line)], 1.0);
  }
  // The supplementary definitions and its kind declaration are echoed before the standard scan
  // starts. The standard file is then echoed in full. The supplementary specifications come last,
  // under the nonstandard heading.
  const std::vector<std::string> expected = {
      echo("HQ1S01I = HI1S01I ** 2, P01S01I ** 0 @"),
      echo("S=6, D=2, L=1 @"),
      " THE SCANN OF STANDARD COLUMN SPECIFICATIONS FOLLOWS",
      echo("S=6, D=2, L=1 @"),
      echo("HI1S//I/ = 6*1 @"),
      echo("P01S//I/ = 6*1 @"),
      " THE SCANN OF NONSTANDARD COLUMN SPECIFICATIONS FOLLOWS",
      echo("HQ1S//I/ = 6*0.5 @"),
  };
  EXPECT_EQ(run.listing, expected);
}

TEST_F(MatrixGeneratorTest, SupplementaryKindDeclarationReplacesTheStandardOne) {
  // The supplementary file declares two kinds for a model code of two pairs.
  MatrixSetup setup;
  setup.counts = {1, 2};
  setup.names = {"HI1S01I", "HI1D01S", "HI1D02S"};
  setup.standard_text = standard({"HI1S//I/ = 6*1 @", "HI1D//S/ = 2*1 @"});
  setup.has_supplementary = true;
  setup.supplementary_text = "S=6, D=2 @\n";
  const MatrixRun run = run_matrix(dir, setup);
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.matrix->line_count, 10);
  EXPECT_EQ(run.coefficients("HI1D02S", 7, 10), floats({0, 0, 1, 1}));
}

// A missing file, a folder and an all-blank name each give error 30 as a single listing record.
// The supplementary unit stays closed after all three.
TEST_F(MatrixGeneratorTest, SupplementaryFileThatDoesNotOpenGivesDiagnostic30) {
  unit(51).open(dir.file("listing.pr"), FileStatus::Replace, FileAction::Write);
  scanner.listing_unit = 51;
  EXPECT_EQ(open_supplementary_file(dir.file("missing.qx")), -1);
  EXPECT_EQ(open_supplementary_file(dir.path().string()), -1);   // a folder
  EXPECT_EQ(open_supplementary_file("   "), -1);
  EXPECT_EQ(scanner.diag_count(kCountErrors), 3);
  EXPECT_FALSE(scanner.supplementary_opened);
  EXPECT_FALSE(unit(kSupplementaryUnit).is_open());
  unit(51).close();
  const auto listing = testing_support::split_records(testing_support::read_bytes(dir.file("listing.pr")));
  ASSERT_EQ(listing.size(), 3u);
  EXPECT_EQ(listing[0], entry_line("  ERROR ", " 30", ": INVALID FILE NAME OF SUPPLEMENTARY NON-STANDARD SPECIFICATIONS"));

  // A name with trailing blanks and Windows separators is the same file.
  testing_support::write_bytes(dir.file("extra.qx"), "S=6 @\n");
  std::string name = dir.file("extra.qx");
  std::replace(name.begin(), name.end(), '/', '\\');
  EXPECT_EQ(open_supplementary_file(name + "   "), 0);
  EXPECT_TRUE(scanner.supplementary_opened);
}

// ---------------------------------------------------------------------------------------------
// Diagnostics.

struct DiagnosticCase {
  const char* label;
  std::string standard_text;
  const char* supplementary;   // nullptr: none
  std::vector<int> counts;
  std::vector<std::string> names;
  std::vector<int> numbers;    // diagnostics printed, in order
  int result;
};
void PrintTo(const DiagnosticCase& c, std::ostream* os) { *os << c.label; }

class DiagnosticTest : public MatrixGeneratorTest, public ::testing::WithParamInterface<DiagnosticCase> {};

// Covers HI names of all three kinds, so a diagnostic in a case built on it comes from the names
// or the supplementary file, not from a missing specification.
const std::string kDefault = standard({"HI1S//I/ = 6*1 @", "HI1D//S/ = 2*1 @", "HI1L//N/ = 1 @"});

// Gives HA1S01I through HU1S01I. Each name starts a segment of its own inside submatrix H, which
// makes 21 segments.
std::vector<std::string> many_names(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.emplace_back(std::string("H") + static_cast<char>('A' + i) + "1S01I");
  return names;
}

// A faulty specification gives 45 or 67, then scanner comment 60 at the end of input, then 57
// because the column stays unspecified.
const DiagnosticCase kDiagnosticCases[] = {
    {"KindOfTwoLetters", "SX=6, D=2, L=1 @\n", nullptr, {1, 0, 0}, {"HI1S01I"}, {45}, 0},
    {"KindRepeated", "S=6, S=2, L=1 @\n", nullptr, {1, 0, 0}, {"HI1S01I"}, {68, 45}, 0},
    {"NoCommaBetweenKinds", "S=6 D=2, L=1 @\n", nullptr, {1, 0, 0}, {"HI1S01I"}, {45}, 0},
    {"PatternWithUndeclaredKind", standard({"HI1X//I/ = 6*1 @"}), nullptr, {1, 0, 0}, {"HI1S01I"}, {45, 60, 57}, 0},
    {"PatternTooShort", standard({"HI1S/ = 6*1 @"}), nullptr, {1, 0, 0}, {"HI1S01I"}, {45, 60, 57}, 0},
    {"PatternWithLineZero", standard({"HI0S//I/ = 6*1 @"}), nullptr, {1, 0, 0}, {"HI1S01I"}, {45, 60, 57}, 0},
    {"PatternWithComponentZero", standard({"HI1S00I/ = 6*1 @"}), nullptr, {1, 0, 0}, {"HI1S01I"}, {45, 60, 57}, 0},
    {"ListNotClosed", standard({"HI1S//I/ = 2*(1 @"}), nullptr, {1, 0, 0}, {"HI1S01I"}, {45, 60, 57}, 0},
    {"NumberFollowedByAName", standard({"HI1S//I/ = 1 A @"}), nullptr, {1, 0, 0}, {"HI1S01I"}, {45, 60, 57}, 0},
    {"MoreGroupsThanKinds", standard({"HI1S//I/ = 1;1;1;1 @"}), nullptr, {1, 0, 0}, {"HI1S01I"}, {45, 60, 57}, 0},
    {"BadNumberInGroup", standard({"HI1S//I/ = 1,-A @"}), nullptr, {1, 0, 0}, {"HI1S01I"}, {67, 60, 57}, 0},
    {"SupplementaryStatementNotAName", kDefault, "5 @\nS=6, D=2, L=1 @\n", {1, 0, 0}, {"HI1S01I"}, {45}, 1},
    {"SupplementaryWithoutKindDeclaration", kDefault, "HI1S01I ** 2 @\n", {1, 0, 0}, {"HI1S01I"}, {45}, 0},
    {"StandardFileWithoutKindDeclaration", "HI1S//I/ = 6*1 @\n", "S=6, D=2, L=1 @\n", {1, 0, 0}, {"HI1S01I"},
     {45}, 0},
    {"TooManyLines", "S=35 @\n", nullptr, {29}, {"HI1S01I"}, {46}, 0},
    {"NameOfSixCharacters", kDefault, nullptr, {1, 0, 0}, {"HI1S01"}, {47}, 0},
    {"ActualNameTooShort", kDefault, "HQ1S01I = HI1S0 @\nS=6, D=2, L=1 @\n", {1, 0, 0}, {"HI1S01I"}, {47}, 1},
    {"ActualParameterMissing", kDefault, "HQ1S01I = HX1S01I @\nS=6, D=2, L=1 @\n", {1, 0, 0}, {"HI1S01I"}, {48}, 1},
    {"ExponentAbove255", kDefault, "HI1S01I ** 256 @\nS=6, D=2, L=1 @\n", {1, 0, 0}, {"HI1S01I"}, {49}, 1},
    {"ExponentNotAnInteger", kDefault, "HI1S01I ** 2.0 @\nS=6, D=2, L=1 @\n", {1, 0, 0}, {"HI1S01I"}, {49}, 1},
    {"EqualsMissing", "S:6, D=2, L=1 @\n", nullptr, {1, 0, 0}, {"HI1S01I"}, {50}, 0},
    {"LinesAbove35", "S=36, D=2, L=1 @\n", nullptr, {1, 0, 0}, {"HI1S01I"}, {51}, 0},
    {"LinesZero", "S=0, D=2, L=1 @\n", nullptr, {1, 0, 0}, {"HI1S01I"}, {51}, 0},
    {"ThreeKindsForTwoPairs", kDefault, nullptr, {1, 0}, {"HI1S01I"}, {52}, 0},
    {"EndBeforeEveryKind", "S=6, D=2 @\n", nullptr, {1, 0, 0}, {"HI1S01I"}, {52}, 0},
    {"LineAboveTheKindsLines", kDefault, nullptr, {1, 0, 0}, {"HI7S01I"}, {53}, 0},
    {"UndeclaredKindInName", kDefault, nullptr, {1, 0, 0}, {"HI1X01I"}, {53}, 0},
    {"ComponentAboveTheCount", kDefault, nullptr, {1, 0, 0}, {"HI1S02I"}, {53}, 0},
    {"EveryFaultyNameIsListed", kDefault, nullptr, {1, 0, 0}, {"HI1S00I", "HI0S01I", "HI1S01I"}, {53, 53}, 0},
    {"SameNameTwice", kDefault, nullptr, {1, 0, 0}, {"HI1S01I", "HI1S01I"}, {54}, 0},
    {"FiveSubmatrices", kDefault, nullptr, {1, 0, 0},
     {"AI1S01I", "BI1S01I", "CI1S01I", "DI1S01I", "EI1S01I"}, {55}, 0},
    {"TwentyOneSegments", kDefault, nullptr, {1, 0, 0}, many_names(21), {56}, 0},
    {"ColumnWithoutSpecification", kDefault, nullptr, {1, 0, 0}, {"HI1S01I", "HX1S01I"}, {60, 57}, 0},
    {"TwentyEightValues",
     "S=35 @\nHI1S//I/ = (1,2,3,4,5,6,7,8,9,10,11,12,13,14,\n 15,16,17,18,19,20,21,22,23,24,25,26,27,28) @\n",
     nullptr, {1}, {"HI1S01I"}, {58}, 0},
    {"ZeroColumn", standard({"HI1S//I/ = 0 @"}), nullptr, {1, 0, 0}, {"HI1S01I"}, {59}, 1},
};

// Expected severity totals are counted from the catalogue for the listed numbers, so the run's
// counters must agree with the diagnostics it printed.
TEST_P(DiagnosticTest, IsIssuedWithItsNumber) {
  const DiagnosticCase& c = GetParam();
  MatrixSetup setup;
  setup.counts = c.counts;
  setup.names = c.names;
  setup.standard_text = c.standard_text;
  setup.has_supplementary = c.supplementary != nullptr;
  if (c.supplementary) setup.supplementary_text = c.supplementary;
  const MatrixRun run = run_matrix(dir, setup);
  EXPECT_EQ(run.numbers, c.numbers);
  EXPECT_EQ(run.result, c.result);
  int errors = 0, warnings = 0, comments = 0;
  for (int n : c.numbers) {
    const int s = diagnostic_entry(n).severity;
    errors += s == kSeverityError;
    warnings += s == kSeverityWarning;
    comments += s == kSeverityComment;
  }
  EXPECT_EQ(run.errors, errors);
  EXPECT_EQ(run.warnings, warnings);
  EXPECT_EQ(run.comments, comments);
}

INSTANTIATE_TEST_SUITE_P(Diagnostics, DiagnosticTest, ::testing::ValuesIn(kDiagnosticCases),
                         [](const ::testing::TestParamInfo<DiagnosticCase>& info) { return std::string(info.param.label); });

// A thousand copies of one name overflow the columns before any duplicate check. Only the entry
// record of 46 is written, without a detail record.
TEST_F(MatrixGeneratorTest, TooManyColumnsGivesDiagnostic46WithoutText) {
  const MatrixRun run = compile({1, 0, 0}, std::vector<std::string>(1000, "HI1S01I"), kDefault);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.numbers, std::vector<int>({46}));
  ASSERT_EQ(run.listing.size(), 1u);
  EXPECT_EQ(run.listing[0], entry_line("  ERROR ", " 46", ": INVALID SPECIFICATION READ BY MATRIX GENERATOR"));
}

TEST_F(MatrixGeneratorTest, ErrorInAStatementEchoesTheRecordWithAMarker) {
  MatrixSetup setup;
  setup.counts = {1, 0, 0};
  setup.names = {"HI1S01I"};
  setup.standard_text = "S=6,D=2,L=36@\n";
  // With the negative sign, the record is echoed only because it contains an error. The marker
  // stands at column 12, under the last digit of 36.
  setup.listing_sign = -1;   // records reach the listing only with an error in them
  const MatrixRun run = run_matrix(dir, setup);
  const std::vector<std::string> expected = {
      echo("S=6,D=2,L=36@"),
      marker(12),
      entry_line("  ERROR ", " 51", ": INVALID SPECIFICATION READ BY MATRIX GENERATOR"),
      detail_line("NUMBER OF LINES IN THE RANGE 1 TO 35 WAS EXPECTED"),
  };
  EXPECT_EQ(run.listing, expected);
}

TEST_F(MatrixGeneratorTest, IncompleteMatrixListsTheColumnsNotTaken) {
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'I'; ++c) names.push_back(std::string("P") + c + "1S01I");
  // Nine P names and no specification after the declaration: the scanner hits the end of input, at
  // marker column 80, giving comment 60 and then error 57. The names not taken are listed eight
  // per record.
  const MatrixRun run = compile({1, 0, 0}, names, "S=6,D=2,L=1 @\n");
  EXPECT_EQ(run.result, 0);
  const std::vector<std::string> expected = {
      echo("S=6,D=2,L=1 @"),
      " THE SCANN OF STANDARD COLUMN SPECIFICATIONS FOLLOWS",
      marker(80),
      entry_line("COMMENT ", " 60", "  FROM SCANNER"),
      detail_line("END OF FILE OR MORE THAN 10 EMPTY RECORDS HAVE BEEN FOUND"),
      entry_line("  ERROR ", " 57", "  FROM MATRIX GENERATOR"),
      detail_line("MATRIX IS NOT COMPLETE DUE TO UNSUFFICIENT COLUMN SPECIFICATIONS"),
      " THE IRRELEVANT COLUMN NAMES ARE:",
      "  PA1S01I   PB1S01I   PC1S01I   PD1S01I   PE1S01I   PF1S01I   PG1S01I   PH1S01I ",
      "  PI1S01I ",
  };
  EXPECT_EQ(run.listing, expected);
}

TEST_F(MatrixGeneratorTest, ZeroColumnIsAWarningAndTheMatrixCompletes) {
  // ",,," leaves every line of HI1S01I at 0. Warning 59 is printed last, but the matrix still
  // completes with result 1.
  const MatrixRun run = compile({1, 0, 0}, {"HI1S01I", "P01S01I"}, standard({"P01S//I/ = 6*1 @", "HI1S//I/ = ,,, @"}));
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.warnings, 1);
  const std::vector<std::string> tail(run.listing.end() - 2, run.listing.end());
  EXPECT_EQ(tail, std::vector<std::string>({entry_line("WARNING ", " 59", "  FROM MATRIX GENERATOR"),
                                            detail_line("ZERO COLUMN ENTRY OCCURRS IN THE MATRIX")}));
}

// ---------------------------------------------------------------------------------------------
// Hostile input.

TEST_F(MatrixGeneratorTest, MissingStandardFileEndsWithAnError) {
  // The model compiler could not open the standard file: its unit reads nothing.
  ComponentCounts counts;
  counts.component_kind_count = 3;
  counts.component_counts(1) = 1;
  const std::vector<ParameterName> names = {ParameterName("HI1S01I")};
  auto matrix = std::make_unique<MatrixModel>();
  // No unit is opened for the standard file, so the first read is already the end of input. That
  // gives 45 because no kind declaration was found, and 60 for the end.
  EXPECT_EQ(compile_model_spec(counts, names, 2, false, *matrix), 0);
  EXPECT_EQ(scanner.diag_count(kCountErrors), 1);     // 45: no kind declaration
  EXPECT_EQ(scanner.diag_count(kCountComments), 1);   // 60: the end of the input
}

TEST_F(MatrixGeneratorTest, BinaryGarbageEndsWithErrorsAndNoOverrun) {
  std::string garbage;
  unsigned state = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A fixed seed and a linear congruential step give the same bytes on every run. Each character
    // comes from bits 16-23 of the state.
    state = state * 1103515245u + 12345u;
    garbage.push_back(static_cast<char>(state >> 16));
  }
  const MatrixRun run = compile({1, 1, 1}, {"HI1S01I"}, garbage);
  EXPECT_EQ(run.result, 0);
  EXPECT_GE(run.errors, 1);
  // The same bytes after a valid declaration: every statement fails and the matrix stays incomplete.
  const MatrixRun after = compile({1, 1, 1}, {"HI1S01I"}, kKinds + garbage);
  EXPECT_EQ(after.result, 0);
  EXPECT_GE(after.errors, 1);
}

TEST_F(MatrixGeneratorTest, LongRecordsAndListsStayWithinTheirCapacity) {
  std::string list = "(";
  for (int i = 0; i < 1500; ++i) list += "1,\n";
  list += "2)";
  const std::string long_record(100000, ' ');
  const MatrixRun run = compile({99, 99, 99}, {"HI1S01I"},
                                kKinds + long_record + "\nHI1S//I/ = 1000*" + list + " @\n");
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.matrix->line_count, 891);
  EXPECT_EQ(run.coefficients("HI1S01I", 594, 595), floats({1, 0}));   // the sextet block ends at 594
}

TEST_F(MatrixGeneratorTest, TooManyNewColumnsAreRefused) {
  MatrixSetup setup;
  setup.counts = {1, 0, 0};
  setup.names = {"HI1S01I"};
  setup.standard_text = kDefault;
  setup.has_supplementary = true;
  std::string definitions;
  // A thousand definitions of new columns. The column count stops at kMaxMatrixColumns, and
  // diagnostic 46 is printed twice.
  for (int i = 0; i < 1000; ++i) definitions += "HQ1S01I = HI1S01I @\n";
  setup.supplementary_text = definitions + kKinds;
  const MatrixRun run = run_matrix(dir, setup);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.matrix->column_count, kMaxMatrixColumns);
  EXPECT_EQ(std::count(run.numbers.begin(), run.numbers.end(), 46), 2);
}

}  // namespace
}  // namespace pelmar
