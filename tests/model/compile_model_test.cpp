// The model compilation of a task: golden listings, the results of a series, the transform
// lengths, the listing names, missing files, the model specification, the background, width-
// correction and source parameters, the parameter checks, and the compiled model of a model with
// more than 255 lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "compile_test_support.h"
#include "model/compile_model.h"
#include "model/matrix_generator.h"
#include "model/model_columns.h"
#include "support/scripted_boxes.h"
#include "resources/command_ids.h"

namespace pelmar {
namespace {

using testing_support::CompileRun;
using testing_support::compile_member;
using testing_support::compiler_fixture;
using testing_support::crlf;
using testing_support::detail_line;
using testing_support::entry_line;
using testing_support::read_bytes;
using testing_support::regular_exp;
using testing_support::TempDir;
using testing_support::write_member;

// Returns the bytes of a fixture file.
std::string fixture(std::string_view name) { return read_bytes(compiler_fixture(name)); }

// Every test selects the standard matrix first and closes the compilation's units afterwards.
class CompileModelTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::use_standard_matrix(); }
  void TearDown() override { testing_support::close_units(); }

  // A task of member k from fixture files (or texts) in the test folder.
  void member(int k, const std::string& task, const std::string& exp, const std::string& par) {
    // The tests pass an empty text where that file must be missing, as the missing-file tests
    // show.
    write_member(dir, k, task, exp, par);
  }
  // Always writes member 1 under the task name "task", so the listing and model description land
  // in task.pr and task.m of the test folder.
  CompileRun compile_fixtures(const std::string& exp, const std::string& par, int command = 0) {
    member(1, "task", fixture(exp), fixture(par));
    return compile_member(1, command);
  }
  // True only when the listing holds the closing verification block; a compilation that stops at a
  // series comparison ends before it.
  bool has_final_block(const CompileRun& run) {
    return std::find(run.listing.begin(), run.listing.end(), " END OF VERIFICATION") != run.listing.end();
  }

  TempDir dir;
};

// A parameter file: the model code, the title and one record per parameter.
std::string par(const std::string& code, const std::vector<std::string>& parameters,
                const std::string& title = "Iron foil 295 K") {
  // Records are the model code, the title, the parameters separated by commas after all but the
  // last, and "@" as the end marker, joined with CR LF: kSinglet gives "B1R1 = 1 + 1," up to
  // "S01L01N = 0.25 + 0" and then "@".
  std::vector<std::string> records = {code, title};
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    records.push_back(parameters[i] + (i + 1 < parameters.size() ? "," : ""));
  }
  records.push_back("@");
  return crlf(records);
}

// Each parameter is written as name = value + error; an error of 0 fixes it, so S01L01N is the
// singlet's one fixed parameter.
const std::vector<std::string> kSinglet = {"B1R1 = 1 + 1", "HI1L01N = 0.15 + 1", "P01L01N = -0.12 + 1",
                                           "S01L01N = 0.25 + 0"};
// B2 and S01D01S are fixed, the other four are free.
const std::vector<std::string> kDoublet = {"B1R3 = 1 + 1", "B2 = 0 + 0", "HI1D01S = 0.25 + 1", "P01D01S = 0.35 + 1",
                                           "P01D01Q = 0.5 + 1", "S01D01S = 0.125 + 0"};

// ---------------------------------------------------------------------------------------------

struct GoldenCase {
  const char* exp;
  const char* par;
  const char* listing;
  int result, errors, warnings, comments;
};

// The state is reset before each case, and the whole listing is compared byte for byte with its
// fixture, together with the counts of errors, warnings and comments.
TEST_F(CompileModelTest, GoldenListings) {
  const GoldenCase cases[] = {
      {"iron16.exp", "singlet.par", "singlet.pr", 1, 0, 0, 0},
      {"iron16.exp", "sextet.par", "sextet.pr", 1, 0, 0, 0},
      {"iron16.exp", "doublet.par", "doublet.pr", 1, 0, 0, 0},
      {"iron16.exp", "bad_background.par", "bad_background.pr", 0, 1, 0, 0},
      {"uneven16.exp", "comment.par", "comment.pr", 1, 0, 1, 1},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.listing);
    testing_support::reset_compile_state();
    const CompileRun run = compile_fixtures(c.exp, c.par);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.warnings, c.warnings);
    EXPECT_EQ(run.comments, c.comments);
    EXPECT_EQ(run.listing_path, dir.file("task.pr"));
    EXPECT_EQ(run.listing_bytes, fixture(c.listing));
  }
}

// One free singlet gives one discrete line whose byte code uses the coefficients 1 and -1.
TEST_F(CompileModelTest, SingletFillsTheModelRecords) {
  const CompileRun run = compile_fixtures("iron16.exp", "singlet.par");
  ASSERT_EQ(run.result, kCompileOk);
  EXPECT_EQ(compiled_model.line_count, 1);
  EXPECT_EQ(compiled_model.model_class, kClassDiscrete);
  EXPECT_EQ(compiled_model.coefficient(1), 1.0f);
  EXPECT_EQ(compiled_model.coefficient(2), -1.0f);
  EXPECT_FLOAT_EQ(background_model.spectrum_middle, -0.5f);
  EXPECT_EQ(background_model.background_param_count, 1);
  EXPECT_EQ(component_counts.component_kind_count, 3);
  EXPECT_EQ(component_counts.singlets(), 1);
  EXPECT_EQ(total_components, 1);
  EXPECT_EQ(model_description.transmission_mode, 0);
  // The compilation reads into a table of its own: the shared one is untouched.
  EXPECT_EQ(parameter_table.names(2), "");
  // The description begins with the model line padded to its field and ends with the end record
  // after three CR LF pairs.
  const std::string m = read_bytes(dir.file("task.m"));
  EXPECT_EQ(m.substr(0, 38), " MODEL: D WITHOUT TRANSMISSION      \r\n");
  EXPECT_EQ(m.substr(m.size() - 33), "=\r\n\r\n\r\nEND OF MODEL DESCRIPTION\r\n");

  // A second compilation of another model rebuilds everything.
  const CompileRun sextet = compile_fixtures("iron16.exp", "sextet.par");
  ASSERT_EQ(sextet.result, kCompileOk);
  EXPECT_EQ(compiled_model.line_count, 6);
  EXPECT_EQ(component_counts.sextets(), 1);
  EXPECT_EQ(component_counts.singlets(), 0);
  EXPECT_EQ(compiled_model.discrete_deriv_offset(4), 0);   // HP2S01S fixed
}

// The model specification is read from a fixture file in place of the standard matrix.
TEST_F(CompileModelTest, ModelDescriptionOfThreeKinds) {
  series_files.model_spec_path_settings = compiler_fixture("three_kinds.qx");
  const CompileRun run = compile_fixtures("iron16.exp", "three_kinds.par");
  ASSERT_EQ(run.result, kCompileOk);
  EXPECT_EQ(read_bytes(dir.file("task.m")), fixture("three_kinds.m"));
  EXPECT_EQ(compiled_model.line_count, 9);
  EXPECT_EQ(total_components, 3);
}

// ---------------------------------------------------------------------------------------------
// Series of two members.

class SeriesTest : public CompileModelTest {
 protected:
  // Two spectra make every compiled member part of a series, checked against member 1.
  void SetUp() override {
    CompileModelTest::SetUp();
    fit_control.spectrum_count = 2;
  }
};

// Member 1 sets the series reference, and member 2, with the same point count, code and names,
// compiles against it.
TEST_F(SeriesTest, MembersAgreeingWithMemberOneCompile) {
  member(1, "first", fixture("iron16.exp"), par("000100", kDoublet));
  member(2, "second", fixture("iron16.exp"), par("000100", kDoublet));
  EXPECT_EQ(compile_member(1).result, kCompileOk);
  // The 16 points of the data file and the 6 parameters of kDoublet.
  EXPECT_EQ(series_reference.point_count, 16);
  EXPECT_EQ(series_reference.param_count, 6);
  EXPECT_EQ(series_reference.names(6), "S01D01S");
  EXPECT_EQ(compile_member(2).result, kCompileOk);
}

TEST_F(SeriesTest, PointCountDiffers) {
  member(1, "first", fixture("iron16.exp"), par("000100", kDoublet));
  // Member 2 has 128 points against member 1's 16.
  member(2, "second", regular_exp("Iron foil 295 K", 128, -8, 0.125), par("000100", kDoublet));
  ASSERT_EQ(compile_member(1).result, kCompileOk);
  const CompileRun run = compile_member(2);
  EXPECT_EQ(run.result, kCompilePointCountDiffers);
  EXPECT_FALSE(has_final_block(run));
  // The compilation stops right after the measurement name, before the parameter verification, and
  // the reference keeps member 1's count.
  EXPECT_EQ(run.listing.back(), "");   // after the measurement name
  EXPECT_EQ(series_reference.point_count, 16);
}

TEST_F(SeriesTest, ModelCodeOrParameterCountDiffers) {
  member(1, "first", fixture("iron16.exp"), par("000100", kDoublet));
  ASSERT_EQ(compile_member(1).result, kCompileOk);
  // Only the model code differs from member 1.
  member(2, "second", fixture("iron16.exp"), par("000101", kDoublet));
  CompileRun run = compile_member(2);
  EXPECT_EQ(run.result, kCompileModelDiffers);
  EXPECT_FALSE(has_final_block(run));
  EXPECT_EQ(run.listing.back(), " PARAMETER VERIFICATION:");

  // The extra parameter goes in before the last one, so the model code stays the same and only the
  // count grows to 7.
  std::vector<std::string> more = kDoublet;
  more.insert(more.end() - 1, "S02D01N = 0.1 + 1");
  member(2, "second", fixture("iron16.exp"), par("000100", more));
  run = compile_member(2);
  EXPECT_EQ(run.result, kCompileModelDiffers);
  EXPECT_FALSE(has_final_block(run));
}

TEST_F(SeriesTest, ANameDiffersAfterACompleteListing) {
  member(1, "first", fixture("iron16.exp"), par("000100", kDoublet));
  ASSERT_EQ(compile_member(1).result, kCompileOk);
  std::vector<std::string> other = kDoublet;
  // Both names change while the count and the code stay: the difference is found only after the
  // listing is complete, with no error counted.
  other[4] = "P02D01N = 0.8 + 1";   // line positions in place of the quadrupole splitting
  other[3] = "P01D01N = -0.1 + 1";
  member(2, "second", fixture("iron16.exp"), par("000100", other));
  const CompileRun run = compile_member(2);
  EXPECT_EQ(run.result, kCompileModelDiffers);
  EXPECT_EQ(run.errors, 0);
  EXPECT_TRUE(has_final_block(run));
  EXPECT_EQ(run.listing.back(), " THE COMPUTATION WILL BE STARTED");
  // The model was still compiled to the end.
  EXPECT_EQ(compiled_model.line_count, 2);   // compiled to the end
  // Member 1 keeps the reference.
  EXPECT_EQ(series_reference.names(4), "P01D01S");
}

// A scale starting at 1 in steps of 1 is taken as uncalibrated; in a series this refuses even
// member 1, which has no reference to compare with.
TEST_F(SeriesTest, AMemberOnTheChannelScaleIsRefusedMemberOneToo) {
  member(1, "first", regular_exp("Iron foil 295 K", 128, 1, 1), par("000100", kDoublet));
  const CompileRun run = compile_member(1);
  EXPECT_EQ(run.result, kCompileNotCalibrated);
  EXPECT_FALSE(has_final_block(run));
  // Not in a series: no calibration is required.
  fit_control.spectrum_count = 1;
  EXPECT_EQ(compile_member(1).result, kCompileOk);
}

TEST_F(SeriesTest, MissingDataFileIsAnErrorNotAnUncalibratedMember) {
  // An empty data text leaves the data file missing: the compilation stops with diagnostic 6 only,
  // not with the uncalibrated result.
  member(1, "first", "", par("000100", kDoublet));
  const CompileRun run = compile_member(1);
  EXPECT_EQ(run.result, kCompileStopped);
  EXPECT_EQ(run.numbers, std::vector<int>{6});
  EXPECT_NE(std::find(run.listing.begin(), run.listing.end(), detail_line("FILE CANNOT BE OPENED: first.exp")),
            run.listing.end());
}

// ---------------------------------------------------------------------------------------------

// A velocity scale of n points from -5 in steps of 0.1.
std::string velocity_exp(int n) { return regular_exp("Iron foil 295 K", n, -5.0, 0.1); }

const std::vector<std::string> kDistributionSextet = {"B1R1 = 1 + 1", "HI1S01I = 0.05 + 1", "P01S01I = 0 + 1",
                                                      "S01S01I = 0.25 + 1", "S02S01I = 0.25 + 1",
                                                      "DS1S01I = 0.5 + 1"};

// A distribution model is checked on both transform grids, any other model only on the fine one:
// 188 points are refused even for the singlet, while 105 and 1155 points pass without a
// distribution and are refused with one.
TEST_F(CompileModelTest, TransformLengthsOfBothGridsMustSuitTheTransform) {
  struct Case {
    const char* name;
    int n, q, alpha;
    bool distribution;   // model class 4 (transforms) or 5 (no transform)
    int result;
  };
  const Case cases[] = {
      {"FineLengthRefused", 188, 1, 1, false, kCompileStopped},      // L/2 = 94 = 2 x 47
      {"OddCoarseLength", 105, 1, 2, true, kCompileStopped},         // L = 210, M = 105
      {"OddCoarseLengthNotTransformed", 105, 1, 2, false, kCompileOk},
      {"CoarseLengthRefused", 1155, 2, 7, true, kCompileStopped},    // L/2 = 3.5.7^2.11, M/2 = 1155
      {"CoarseLengthNotTransformed", 1155, 2, 7, false, kCompileOk},
      {"BothAdmissible", 128, 2, 3, true, kCompileOk},
  };
  // The state is reset before each case, so a refused length cannot carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::reset_compile_state();
    member(1, "task", velocity_exp(c.n), c.distribution ? par("010000", kDistributionSextet) : par("000001", kSinglet));
    const CompileRun run = compile_member(1, 0, c.q, c.alpha);
    EXPECT_EQ(run.result, c.result);
    // A refused length stops the compilation with diagnostic 2 alone, and the listing still ends
    // with its closing line.
    if (c.result == kCompileStopped) {
      EXPECT_EQ(run.numbers, std::vector<int>{2});
      EXPECT_EQ(run.listing.back(), " THE COMPUTATION WILL BE NOT STARTED");
    } else {
      EXPECT_TRUE(run.numbers.empty());
    }
  }
}

// With text data the point count and the first x value are set directly and no data file exists,
// so the data verification block is skipped, yet the transform length check still runs.
TEST_F(CompileModelTest, TextDataAreNotVerifiedButTheirTransformLengthsAre) {
  state_flags.data_kind_text = true;
  fit_control.point_count = 105;
  spectrum_points.x(1, 1) = -5.0f;
  member(1, "task", "", par("000001", kSinglet));
  CompileRun run = compile_member(1);
  EXPECT_EQ(run.result, kCompileStopped);
  EXPECT_EQ(run.numbers, std::vector<int>{2});   // L = 105 is odd
  EXPECT_EQ(std::find(run.listing.begin(), run.listing.end(), " EXPERIMENTAL DATA VERIFICATION:"), run.listing.end());
  // The same compilation passes once the point count is even.
  fit_control.point_count = 128;
  run = compile_member(1);
  EXPECT_EQ(run.result, kCompileOk);
}

// The listing is task.pr for a plain compilation, with "v" before the extension for the transform
// command, and task.pr1 in component mode, on recompilation, with an approximation limit of 0, or
// for Modify.
TEST_F(CompileModelTest, ListingNames) {
  struct Case {
    int command;
    bool component_mode, recompile;
    int approximations;
    const char* suffix;
  };
  const Case cases[] = {
      {0, false, false, 50, ".pr"}, {kCommandTransform, false, false, 50, "v.pr"},
      {0, true, false, 50, ".pr1"}, {0, false, true, 50, ".pr1"},
      {0, false, false, 0, ".pr1"}, {kCommandTransform, false, false, 0, "v.pr1"},
      {kCommandModify, false, false, 50, ".pr1"},   // Modify only compiles: the fit protocol stays
  };
  // One member serves every case: only the flags and the command change between compilations.
  member(1, "task", fixture("iron16.exp"), fixture("singlet.par"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    state_flags.component_mode = c.component_mode;
    state_flags.results_recompile = c.recompile;
    model_description.approximations_limit = c.approximations;
    const CompileRun run = compile_member(1, c.command);
    EXPECT_EQ(run.listing_path, dir.file(std::string("task") + c.suffix));
    EXPECT_EQ(run.result, kCompileOk);
    EXPECT_FALSE(run.listing_bytes.empty());
  }
  // The model description is task.m of member 1, whatever the listing's name.
  EXPECT_EQ(model_description_path(1), dir.file("task.m"));
}

// The data folder names a directory that does not exist, so the listing cannot be opened: a
// message box is shown once, and the compilation stops with one error counted.
TEST_F(CompileModelTest, ListingThatCannotBeCreatedIsShownAndCountsAsAnError) {
  member(1, "task", fixture("iron16.exp"), fixture("singlet.par"));
  series_files.data_folder = dir.file("absent") + "/";
  testing_support::ScriptedBoxes boxes;
  boxes.expect("Error", "File " + dir.file("absent/task.pr") + " cannot be created! Its folder does not exist.");
  // The counts start at -1 so the test sees that compile_model sets all three.
  int errors = -1, warnings = -1, comments = -1;
  EXPECT_EQ(compile_model(1, errors, warnings, comments, 0, 1, 1), kCompileStopped);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(comments, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The box titled "Error" shows the warning icon.
  EXPECT_EQ(boxes.shown()[0].icon, platform::kIconWarning);
}

// A missing parameter file stops with diagnostic 6; a missing specification file stops too, and
// the listing still ends with its closing line.
TEST_F(CompileModelTest, MissingParameterAndStandardMatrixFilesAreListed) {
  member(1, "task", fixture("iron16.exp"), "");
  CompileRun run = compile_member(1);
  EXPECT_EQ(run.result, kCompileStopped);
  EXPECT_EQ(run.numbers, std::vector<int>{6});
  EXPECT_NE(std::find(run.listing.begin(), run.listing.end(), detail_line("FILE CANNOT BE OPENED: task.par")),
            run.listing.end());

  member(1, "task", "", fixture("singlet.par"));
  series_files.model_spec_path_settings = dir.file("nowhere.qx");
  run = compile_member(1);
  EXPECT_EQ(run.result, kCompileStopped);
  EXPECT_NE(std::find(run.listing.begin(), run.listing.end(), detail_line("FILE CANNOT BE OPENED: nowhere.qx")),
            run.listing.end());
  EXPECT_EQ(run.listing.back(), " THE COMPUTATION WILL BE NOT STARTED");
}

// ---------------------------------------------------------------------------------------------
// The model specification and the global parameters.

TEST_F(CompileModelTest, ModelSpecificationErrors) {
  // Each bad model code stops the compilation with the listed diagnostics in order.
  struct Case {
    const char* code;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"000001&XX", {32}},
      {"000001&TR X", {32}},
      {"0000.1", {32}},
      {"12345678901", {65, 32}},      // eleven significant digits
      {"9999999999", {67, 32}},       // ten digits beyond an integer
      {"/000001", {32}},
      {"0000000000000000001/", {32}},   // "/" in column 20
      {"absent.qx/000001", {30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    testing_support::reset_compile_state();
    member(1, "task", fixture("iron16.exp"), par(c.code, kSinglet));
    const CompileRun run = compile_member(1);
    EXPECT_EQ(run.result, kCompileStopped);
    EXPECT_EQ(run.numbers, c.numbers);
  }
}

// The echo pads the code to its field with the end marker after it, and the marker line under it
// points at column 20.
TEST_F(CompileModelTest, ScannerFormEchoesTheModelSpecification) {
  member(1, "task", fixture("iron16.exp"), par("000001&XX", kSinglet));
  const CompileRun run = compile_member(1);
  const auto at = std::find(run.listing.begin(), run.listing.end(),
                            entry_line("  ERROR ", " 32", ": INVALID SYNTAX OF MODEL SPECIFICATION"));
  ASSERT_NE(at, run.listing.end());
  EXPECT_EQ(*(at - 2), testing_support::echo("000001&XX           @"));
  // The marker stands two columns before the character after the item: here the end marker.
  EXPECT_EQ(*(at - 1), testing_support::marker(20));
}

// An empty code, a bare "&TR" and a code of zeros all give a model of the background alone: no
// component kinds, no components, one background parameter, and a stop without an error.
TEST_F(CompileModelTest, ModelWithoutCountDigitsIsTheBackgroundAlone) {
  for (const char* code : {"", "&TR", "000000"}) {
    SCOPED_TRACE(code);
    testing_support::reset_compile_state();
    member(1, "task", fixture("iron16.exp"), par(code, {"B1R1 = 1 + 1"}));
    const CompileRun run = compile_member(1);
    EXPECT_EQ(run.result, kCompileStopped);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(total_components, 0);
    EXPECT_EQ(component_counts.component_kind_count, 0);
    EXPECT_EQ(background_model.background_param_count, 1);
  }
}

// Each case gives the background's first parameter name and the expected mode, shape, parameter
// count and diagnostics; an "A" name gives mode 2 and an "R" name mode 1, the digit being the
// shape.
TEST_F(CompileModelTest, BackgroundNames) {
  struct Case {
    std::vector<std::string> background;
    int result, mode, shape, count;
    std::vector<int> numbers;
  };
  // A rejected first name leaves mode 1, shape 1 and no parameters, while B1R3 followed by B3
  // without B2 keeps shape 3 and counts 2 parameters; B1R1XY only adds diagnostic 34 and still
  // compiles.
  const Case cases[] = {
      {{"B1A8 = 1000 + 1", "B2 = 0 + 1"}, kCompileOk, 2, 8, 2, {}},
      {{"B1R2 = 1 + 1", "B2 = 0 + 1", "B3 = 0 + 1"}, kCompileOk, 1, 2, 3, {}},
      {{"B1R9 = 1 + 1"}, kCompileStopped, 1, 1, 0, {33}},
      {{"B1X1 = 1 + 1"}, kCompileStopped, 1, 1, 0, {33}},
      {{"B2R1 = 1 + 1"}, kCompileStopped, 1, 1, 0, {33}},
      {{"B1R3 = 1 + 1", "B3 = 0 + 1"}, kCompileStopped, 1, 3, 2, {33}},
      {{"B01R1 = 1 + 1"}, kCompileOk, 1, 1, 1, {}},
      {{"B1R1XY = 1 + 1"}, kCompileOk, 1, 1, 1, {34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background[0]);
    testing_support::reset_compile_state();
    std::vector<std::string> parameters = c.background;
    // The singlet's parameters follow without its own background record.
    parameters.insert(parameters.end(), kSinglet.begin() + 1, kSinglet.end());
    member(1, "task", fixture("iron16.exp"), par("000001", parameters));
    const CompileRun run = compile_member(1);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.numbers, c.numbers);
    EXPECT_EQ(background_model.background_mode, c.mode);
    EXPECT_EQ(background_model.background_shape, c.shape);
    EXPECT_EQ(background_model.background_param_count, c.count);
  }
  // A shape with more parameters than the file holds.
  member(1, "task", fixture("iron16.exp"), par("000001", {"B1R2 = 1 + 1", "B2 = 0 + 1"}));
  EXPECT_EQ(compile_member(1).numbers, std::vector<int>{36});
  // A compilation that stops early leaves the description without its end record.
  EXPECT_EQ(read_bytes(dir.file("task.m")).find("END OF MODEL DESCRIPTION"), std::string::npos);
}

TEST_F(CompileModelTest, AbsoluteBackgroundInTheModelDescription) {
  std::vector<std::string> parameters = {"B1A8 = 1000 + 1", "B2 = 0 + 1"};
  parameters.insert(parameters.end(), kSinglet.begin() + 1, kSinglet.end());
  member(1, "task", fixture("iron16.exp"), par("000001", parameters));
  ASSERT_EQ(compile_member(1).result, kCompileOk);
  const auto m = testing_support::split_records(read_bytes(dir.file("task.m")));
  EXPECT_EQ(m[1], " ABSOLUTE BACKGROUND NO.  8");
}

// With the emission flag the code with "&TR" gives transmission mode -1, and 1 without the flag;
// the source and SCORR slots are the records' places in the file: SCORR 7th, SRCWL 8th, SRCS 9th,
// SRCWG 10th.
TEST_F(CompileModelTest, EmissionSpectrumWithTransmissionIntegralAndWidthCorrection) {
  state_flags.emission_spectrum = true;
  const std::vector<std::string> parameters = {"B1R1 = 1 + 1",       "HI1S01I = 0.05 + 1", "P01S01I = 0 + 1",
                                               "P01S01F = 33 + 1",   "S01S01I = 0.25 + 1", "S02S01I = 0.25 + 1",
                                               "SCORR = 0.01 + 1",   "SRCWL = 0.1 + 0",    "SRCS = 1 + 0",
                                               "SRCWG = 0.05 + 0"};
  member(1, "task", fixture("iron16.exp"), par("010000&TR", parameters));
  const CompileRun run = compile_member(1);
  ASSERT_EQ(run.result, kCompileOk);
  EXPECT_EQ(model_description.transmission_mode, -1);
  EXPECT_EQ(model_description.scorr_param, 7);
  EXPECT_TRUE(model_description.width_correction);
  EXPECT_EQ(model_description.source_param(kSourceArea), 9);
  EXPECT_EQ(model_description.source_param(kSourceGaussianWidth), 10);
  EXPECT_EQ(model_description.source_param(kSourceLorentzianWidth), 8);
  EXPECT_EQ(compiled_model.model_class, kClassDiscreteTransmission);
  // The description lists the source records in the order area, Gaussian width, Lorentzian width,
  // not in the order of the file.
  const auto m = testing_support::split_records(read_bytes(dir.file("task.m")));
  ASSERT_GE(m.size(), 8u);
  EXPECT_EQ(m[0], " MODEL: S*TR(D) WITH TRANSMISSION   ");
  EXPECT_EQ(m[2], " SCORR = CORRECTION PARAMETER OF LINE BROADENING");
  EXPECT_EQ(m[3], " SRCS  = AREA OF THE SOURCE SHAPE");
  EXPECT_EQ(m[4], " SRCWG = GAUSSIAN COMPONENT OF THE SOURCE WIDTH");
  EXPECT_EQ(m[5], " SRCWL = LORENTZIAN COMPONENT OF THE SOURCE WIDTH");
  EXPECT_EQ(m[6], "");

  // Without the emission flag the same code is an absorber with the transmission integral.
  state_flags.emission_spectrum = false;
  ASSERT_EQ(compile_member(1).result, kCompileOk);
  EXPECT_EQ(model_description.transmission_mode, 1);
}

// The unknown SRCX stops the compilation with 35 but still takes the area slot 6; SRCWG is slot 7
// and, with no SRCWL, the Lorentzian slot stays 0.
TEST_F(CompileModelTest, SourceParameterNames) {
  std::vector<std::string> parameters = kSinglet;
  parameters.insert(parameters.end(), {"SRCS = 1 + 0", "SRCX = 0.05 + 0", "SRCWG = 0.1 + 0"});
  member(1, "task", fixture("iron16.exp"), par("000001&TR", parameters));
  CompileRun run = compile_member(1);
  EXPECT_EQ(run.result, kCompileStopped);
  EXPECT_EQ(run.numbers, std::vector<int>{35});
  EXPECT_EQ(model_description.source_param(kSourceArea), 6);   // SRCX entered as SRCS
  EXPECT_EQ(model_description.source_param(kSourceGaussianWidth), 7);
  EXPECT_EQ(model_description.source_param(kSourceLorentzianWidth), 0);

  // Source parameters with the background alone give diagnostic 36.
  member(1, "task", fixture("iron16.exp"), par("000001&TR", {"B1R1 = 1 + 1", "SRCS = 1 + 0", "SRCWG = 1 + 0"}));
  run = compile_member(1);
  EXPECT_EQ(run.numbers, std::vector<int>{36});
}

// Each case must stop with exactly its diagnostics; where "after" is given, those lines must
// follow the first error entry.
TEST_F(CompileModelTest, ParameterChecks) {
  struct Case {
    const char* name;
    std::vector<std::string> parameters;
    std::vector<int> numbers;
    std::vector<std::string> after;   // listing lines that follow the first diagnostic's entry
  };
  // Two negative errors give one diagnostic 12 followed by a repeat count of 2.
  std::vector<std::string> negative = kSinglet;
  negative[1] = "HI1L01N = 0.15 - 1";
  negative[2] = "P01L01N = -0.12 - 0.5";
  std::vector<std::string> fixed = kSinglet;
  // The last character of every record is the error digit, so this fixes all four parameters, the
  // background too.
  for (auto& p : fixed) p.back() = '0';
  std::vector<std::string> twice = kSinglet;
  twice.push_back("P01L01N = 0.3 + 1");
  std::vector<std::string> nc = kSinglet;
  nc.push_back("*NC=300");
  const Case cases[] = {
      {"NegativeErrors", negative, {12}, {"               (  2 TIMES)"}},
      {"NoFreeParameter", fixed, {13}, {}},
      {"NoParameter", {}, {60, 16}, {}},   // the reader meets the end of the file after "@"
      {"NameTwice", twice, {68}, {}},
      {"ControlNcOutOfRange", nc, {28}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::reset_compile_state();
    member(1, "task", fixture("iron16.exp"), par("000001", c.parameters));
    const CompileRun run = compile_member(1);
    EXPECT_EQ(run.result, kCompileStopped);
    EXPECT_EQ(run.numbers, c.numbers);
    if (!c.after.empty()) {
      // rfind at position 0 tests for the prefix, which finds the first error entry.
      const auto at = std::find_if(run.listing.begin(), run.listing.end(),
                                   [](const std::string& l) { return l.rfind("   ERROR ", 0) == 0; });
      ASSERT_NE(at, run.listing.end());
      EXPECT_EQ(std::vector<std::string>(at + 1, at + 1 + static_cast<std::ptrdiff_t>(c.after.size())), c.after);
    }
  }
}

// An empty title gives warning 8 yet still compiles, and the name line after it is empty.
TEST_F(CompileModelTest, TitleWithoutTextIsAWrongMeasurementName) {
  member(1, "task", fixture("iron16.exp"), par("000001", kSinglet, ""));
  const CompileRun run = compile_member(1);
  EXPECT_EQ(run.result, kCompileOk);
  EXPECT_EQ(run.numbers, std::vector<int>{8});
  const auto at = std::find(run.listing.begin(), run.listing.end(),
                            entry_line("WARNING ", "  8", ": WRONG MEASUREMENT NAME SPECIFIED IN THE PARAMETER FILE:"));
  ASSERT_NE(at, run.listing.end());
  EXPECT_EQ(*(at + 1), " MEASUREMENT NAME: ");
  // A title with text is not compared (it holds no NUL).
  member(1, "task", fixture("iron16.exp"), par("000001", kSinglet, "Another sample"));
  EXPECT_TRUE(compile_member(1).numbers.empty());
}

// A control record in the parameter file must not change the global starting approximation.
TEST_F(CompileModelTest, CompilationLeavesTheStartApproximationAsItWas) {
  fit_control.a0 = 7;
  std::vector<std::string> parameters = kSinglet;
  parameters.push_back("*A0=15");
  member(1, "task", fixture("iron16.exp"), par("000001", parameters));
  ASSERT_EQ(compile_member(1).result, kCompileOk);
  EXPECT_EQ(fit_control.a0, 7);
}

// Each case writes its own specification file with the kind counts and a set of columns, and the
// compilation must stop with one diagnostic: 37 for the columns of only two submatrices, 38 for an
// extra letter, and 38 for D, H and P without S.
TEST_F(CompileModelTest, SubmatrixLetters) {
  const std::string kinds = "S=6, D=2, L=1 @\r\n";
  struct Case {
    const char* name;
    std::string standard;
    std::vector<std::string> parameters;
    int number;
  };
  const Case cases[] = {
      {"TwoSubmatrices", kinds + "HI1L//N/ = 1 @\r\nP01L//N/ = 1 @\r\n",
       {"B1R1 = 1 + 1", "HI1L01N = 0.1 + 1", "P01L01N = 0 + 1"}, 37},
      {"LetterNotAdmitted", kinds + "HI1L//N/ = 1 @\r\nP01L//N/ = 1 @\r\nS01L//N/ = 1 @\r\nXI1L//N/ = 1 @\r\n",
       {"B1R1 = 1 + 1", "HI1L01N = 0.1 + 1", "P01L01N = 0 + 1", "S01L01N = 0.2 + 1", "XI1L01N = 1 + 1"}, 38},
      {"ThreeWithoutWidth", kinds + "HI1L//N/ = 1 @\r\nP01L//N/ = 1 @\r\nDS1L//N/ = 1 @\r\n",
       {"B1R1 = 1 + 1", "DS1L01N = 0.1 + 1", "HI1L01N = 0.1 + 1", "P01L01N = 0 + 1"}, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::reset_compile_state();
    testing_support::write_bytes(dir.file("std.qx"), c.standard);
    series_files.model_spec_path_settings = dir.file("std.qx");
    member(1, "task", fixture("iron16.exp"), par("000001", c.parameters));
    const CompileRun run = compile_member(1);
    EXPECT_EQ(run.result, kCompileStopped);
    EXPECT_EQ(run.numbers, std::vector<int>{c.number});
  }
}

// "sup.qx/" names a supplementary file whose column S01L01NX is defined as P01L01N squared, so it
// joins the width submatrix with exponent 2.
TEST_F(CompileModelTest, SupplementaryFileAddsANonStandardColumn) {
  // The width of the singlet made of S01L01N and the square of its position.
  testing_support::write_bytes(dir.file("sup.qx"), "S01L01NX = P01L01N ** 2 @\r\nS=6, D=2, L=1 @\r\n");
  member(1, "task", fixture("iron16.exp"), par("sup.qx/000001", kSinglet));
  const CompileRun run = compile_member(1);
  ASSERT_EQ(run.result, kCompileOk) << run.listing_bytes;
  const auto m = testing_support::split_records(read_bytes(dir.file("task.m")));
  // The field after the "/" was cleared: the file name and NUL characters.
  const std::string origin = " NONSTANDARD MATRIX MODEL OF C+D BY sup.qx" + std::string(38, '\0');
  EXPECT_EQ(m[3], origin);
  EXPECT_NE(std::find(run.listing.begin(), run.listing.end(), origin), run.listing.end());
  // Columns HI1L01N, P01L01N, S01L01N, S01L01NX: the last one spells P01L01N down its cells.
  EXPECT_EQ(m[8], "         L L LPL");
  EXPECT_EQ(m[9], "         0 0 000");
  EXPECT_EQ(m[10], "  NAME:  1 1 111");
  EXPECT_EQ(m[11], "         N N NLN");
  EXPECT_EQ(m[12], std::string(14, ' ') + "0X");
  EXPECT_EQ(m[13], " =============1=");
  EXPECT_EQ(m[14], "         0 0 0N0");
  EXPECT_EQ(m[15], "         0 0 0 0");
  EXPECT_EQ(m[16], "   EXP:  1 1 1 2");
  EXPECT_EQ(m[18], " L 1/ 1: 1 1 1 1");
  // The width of the line: S01L01N + P01L01N^2 with the coefficients 1.
  EXPECT_EQ(compiled_model.byte_code(1), 4);    // S01L01N
  EXPECT_EQ(compiled_model.byte_code(4), 3);    // P01L01N ...
  EXPECT_EQ(compiled_model.byte_code(5), 2);    // ... squared
}

// Code 000119 reads 1 doublet and 19 singlets: 4 + 3 x 19 = 61 columns, more than one chart block
// holds.
TEST_F(CompileModelTest, SixtyOneColumnsMakeTwoChartBlocks) {
  // 19 singlets and a doublet: 57 + 4 component parameters.
  std::vector<std::string> parameters = {"B1R1 = 1 + 1", "HI1D01S = 0.1 + 1", "P01D01S = 0 + 1", "P01D01Q = 0.4 + 1",
                                         "S01D01S = 0.3 + 1"};
  for (int n = 1; n <= 19; ++n) {
    char number[3];
    std::snprintf(number, sizeof number, "%02d", n);
    for (const char* q : {"HI1L", "P01L", "S01L"}) parameters.push_back(std::string(q) + number + "N = 0.1 + 1");
  }
  member(1, "task", fixture("iron16.exp"), par("000119", parameters));
  ASSERT_EQ(compile_member(1).result, kCompileOk);
  const auto m = testing_support::split_records(read_bytes(dir.file("task.m")));
  std::vector<std::size_t> widths;
  for (const auto& line : m) {
    // Only the records of the submatrix header are measured.
    if (line.rfind(" SUBMX: ", 0) == 0) widths.push_back(line.size());
  }
  EXPECT_EQ(widths, (std::vector<std::size_t>{128, 10}));
}

// 43 sextets give 43 x 6 = 258 lines, so line numbers beyond 255 need the two-byte form in the
// derivative lists.
TEST_F(CompileModelTest, FortyThreeSextetsGetDerivativeListsForAllTheirLines) {
  std::vector<std::string> parameters = {"B1R1 = 1 + 1"};
  for (int n = 1; n <= 43; ++n) {
    char number[3];
    std::snprintf(number, sizeof number, "%02d", n);
    for (const char* q : {"HI1S", "P01S"}) parameters.push_back(std::string(q) + number + "I = 0.1 + 1");
    parameters.push_back(std::string("P01S") + number + "F = 33 + 1");
    parameters.push_back(std::string("S01S") + number + "I = 0.25 + 1");
  }
  member(1, "task", fixture("iron16.exp"), par("430000", parameters));
  const CompileRun run = compile_member(1);
  ASSERT_EQ(run.result, kCompileOk) << run.listing_bytes;
  ASSERT_EQ(compiled_model.line_count, 258);
  // Slots: sextet n has HI1S at 4n - 2, P01S..I at 4n - 1, P01S..F at 4n, S01S at 4n + 1.  The
  // splitting enters its six lines as -A, -B, -C, C, B, A (distinct values 2..4, negatives 6..8).
  const int signs[6] = {6, 7, 8, 4, 3, 2};
  for (int n = 1; n <= 43; ++n) {
    SCOPED_TRACE(n);
    std::vector<DerivativeEntry> expected_f, expected_h, list_f, list_h;
    for (int l = 1; l <= 6; ++l) {
      expected_f.push_back({6 * (n - 1) + l, 3, 1, signs[l - 1]});
      expected_h.push_back({6 * (n - 1) + l, 2, 1, 1});
    }
    // An offset of 0 means the parameter has no list, and the list is left empty.
    auto read = [](int offset, std::vector<DerivativeEntry>& list) {
      int pos = offset;
      DerivativeEntry e;
      // Reading ends at the line-zero entry or at an entry that would pass the byte code length.
      while (offset > 0 && read_derivative_entry(compiled_model.byte_code, compiled_model.byte_code_length, pos, e)) {
        list.push_back(e);
      }
    };
    read(compiled_model.discrete_deriv_offset(4 * n), list_f);
    read(compiled_model.discrete_deriv_offset(4 * n - 2), list_h);
    EXPECT_EQ(list_f, expected_f);
    EXPECT_EQ(list_h, expected_h);
  }
  EXPECT_FLOAT_EQ(compiled_model.coefficient(2), 1.35667f);
  EXPECT_FLOAT_EQ(compiled_model.coefficient(8), -0.21444f);
}

}  // namespace
}  // namespace pelmar
