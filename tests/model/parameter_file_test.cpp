// Reading and writing parameter files: round trips of whole files, the values read, the edge
// cases of the item syntax, and the listing of each kind of malformed item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/par_backup.h"
#include "model/parameter_file.h"
#include "model_test_support.h"
#include "platform/hooks.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::crlf;
using testing_support::detail_line;
using testing_support::echo;
using testing_support::entry_line;
using testing_support::marker;
using testing_support::read_par_bytes;
using testing_support::TempDir;

// Fixture for reading and writing member 1's parameter file in a fresh temporary folder per test.
// It has no SetUp, so the shared records carry over between tests; a test that reads several files
// in a row calls reset_model_state itself.
class ParameterFileTest : public ::testing::Test {
 protected:
  // TearDown runs before the member dir is destroyed, so every unit is closed by the time the
  // folder is removed.
  void TearDown() override { testing_support::close_units(); }

  // Writes member 1's file as the save does (record 1, then the rest) and returns its bytes.
  std::string write_member1() {
    // The file goes to its own name, so a file read in the same test is not overwritten.
    const std::string path = dir.file("written.par");
    series_files.par_files(1) = path;
    // The arguments mean no backup and no sort, so the bytes come only from the table as the
    // reading left it; 1 is the success result of the save.
    EXPECT_EQ(save_par_with_backup(1, false, false), 1);
    return testing_support::read_bytes(path);
  }

  // A file of the given parameter-list records under a model code and the title "T".
  testing_support::ParRead read_list(const std::vector<std::string>& list) {
    // Record 1 is the model code and record 2 the title, as read_par_bytes expects; the list
    // records follow and are joined with CR-LF ends.
    std::vector<std::string> records = {"000001", "T"};
    records.insert(records.end(), list.begin(), list.end());
    return read_par_bytes(dir, crlf(records));
  }

  TempDir dir;
};

// Each fixture is read and then written back. A byte-for-byte match shows the reading keeps
// everything the writer needs, including formatting the writer would otherwise change.
TEST_F(ParameterFileTest, FilesReadAndWriteBackByteForByte) {
  for (const char* name : {"singlet.par", "doublet.par", "sextet.par"}) {
    SCOPED_TRACE(name);
    // Without this reset, the parameter count and controls of the previous fixture would stay in
    // the shared records and could leak into the next write.
    testing_support::reset_model_state();
    const std::string original = testing_support::read_bytes(testing_support::fixture_path(name));
    const auto read = read_par_bytes(dir, original);
    // A clean reading produces no diagnostic of any severity and writes nothing to the protocol
    // unit.
    EXPECT_EQ(read.errors + read.warnings + read.comments, 0);
    EXPECT_TRUE(read.listing.empty());
    EXPECT_EQ(run_state.read_status, 0);
    EXPECT_EQ(write_member1(), original);
  }
}

// The sextet fixture covers one of each feature: value with bounds, a fixed parameter, a negative
// step, an isotope letter, and the real, integer and text controls.
TEST_F(ParameterFileTest, SextetFileGivesItsValuesBoundsAndControls) {
  const auto read =
      read_par_bytes(dir, testing_support::read_bytes(testing_support::fixture_path("sextet.par")));
  ASSERT_EQ(read.count, 8);
  const ParameterTable& t = parameter_table;
  EXPECT_EQ(series_files.titles(1).str(), "Hematite, 80 K");
  EXPECT_EQ(t.names(1), "B1A1");
  EXPECT_EQ(t.values(1, 1), 1234567.0f);
  EXPECT_EQ(t.lower(1, 1), 1000000.0f);
  EXPECT_EQ(t.upper(1, 1), 2000000.0f);
  EXPECT_EQ(t.names(2), "HI1S01I");
  EXPECT_FLOAT_EQ(t.values(2, 1), 0.05f);
  EXPECT_EQ(t.errors(3, 1), 0.0f);                 // HP2S01S fixed
  EXPECT_EQ(t.lower(5, 1), -1.0f);
  EXPECT_EQ(t.upper(5, 1), 1.0f);
  EXPECT_EQ(t.names(6), "P01S01F");
  EXPECT_EQ(t.values(6, 1), 33.0f);
  EXPECT_FLOAT_EQ(t.values(7, 1), -0.001f);
  // A negative error is kept as read rather than made positive; the writer later turns its sign
  // back into "-".
  EXPECT_EQ(t.errors(8, 1), -0.5f);                // written with "-"
  EXPECT_TRUE(state_flags.isotope_fe57);           // P01S01F
  EXPECT_FLOAT_EQ(fit_control.cntrl(1), 1e-4f);
  EXPECT_EQ(fit_control.cntrl(3), 2.5f);
  EXPECT_EQ(fit_control.cntrl(4), -3.0f);
  EXPECT_EQ(fit_control.dlim, 0.5f);
  EXPECT_EQ(fit_control.qlim, 100.0f);
  EXPECT_EQ(fit_control.rlim, 100000.0f);
  EXPECT_EQ(fit_control.alim, 62);
  EXPECT_EQ(fit_control.nqlim, 2);
  EXPECT_EQ(fit_control.a0, 15);
  EXPECT_EQ(fit_control.nrlim, 2);
  EXPECT_EQ(fit_control.timlim, 1000);
  EXPECT_EQ(fit_control.option.view(), "ABC     ");
  // The A0 value 15 shows up both as fit_control.a0 and as member 1's first approximation in the
  // table.
  EXPECT_EQ(t.first_approximation(1), 15);
}

// The five stored parameters are A to E. The control items fill fit_control and take no slot, and
// the record after the "@" line is still read.
TEST_F(ParameterFileTest, ItemSyntaxEdgeCases) {
  const auto read = read_list({
      "A = 1.5E-3,",                    // name, value only: free, no bounds
      "B = 2 - 0.25,",                  // a step with "-" is a negative error estimate
      "C = -5 FROM 0 TO 10,",           // FROM 0 is no lower bound
      "D = 1 T 4 F 0.5 FR 0.75,",       // shortened keywords, in either order, repeated
      "*TIM = 30, *A = 7,",             // TIM is TIMLIM, A is ALIM (not A0)
      "@ anything here is skipped",
      "E = 3 @",
  });
  EXPECT_EQ(read.errors + read.warnings, 0);
  ASSERT_EQ(read.count, 5);
  const ParameterTable& t = parameter_table;
  EXPECT_FLOAT_EQ(t.values(1, 1), 0.0015f);
  // With no step given, the error estimate is 1, so the parameter is free.
  EXPECT_EQ(t.errors(1, 1), 1.0f);
  EXPECT_EQ(t.lower(1, 1), 0.0f);
  // Lower and upper both 0 means neither bound was set.
  EXPECT_EQ(t.upper(1, 1), 0.0f);
  EXPECT_EQ(t.errors(2, 1), -0.25f);
  EXPECT_EQ(t.values(3, 1), -5.0f);
  EXPECT_EQ(t.upper(3, 1), 10.0f);
  // The later FR 0.75 replaces the earlier F 0.5, so only the last bound of each kind counts.
  EXPECT_EQ(t.lower(4, 1), 0.75f);
  EXPECT_EQ(t.upper(4, 1), 4.0f);
  EXPECT_EQ(t.names(5), "E");
  EXPECT_EQ(fit_control.timlim, 30);
  EXPECT_EQ(fit_control.alim, 7);
  EXPECT_EQ(fit_control.a0, 0);
}

// The title record is taken only when it is not blank, and its trailing blanks are dropped: "New
// title   " is stored as "New title".
TEST_F(ParameterFileTest, BlankTitleRecordKeepsTheTitle) {
  series_files.titles(1) = "Earlier title";
  read_par_bytes(dir, crlf({"000001", "   ", "A = 1 @"}));
  EXPECT_EQ(series_files.titles(1).str(), "Earlier title");
  read_par_bytes(dir, crlf({"000001", "New title   ", "A = 1 @"}));
  EXPECT_EQ(series_files.titles(1).str(), "New title");
}

// The flag is read from the last letter of a D or P name. C clears it and F sets it; an S name
// leaves it as it was.
TEST_F(ParameterFileTest, IsotopeFlagFollowsTheModeLetterOfPositionsAndDistributions) {
  state_flags.isotope_fe57 = true;
  read_list({"DK1S01C = 1 @"});
  EXPECT_FALSE(state_flags.isotope_fe57);
  read_list({"P01S01F = 1 @"});
  EXPECT_TRUE(state_flags.isotope_fe57);
  read_list({"S01S01C = 1 @"});    // only names beginning with D or P count
  EXPECT_TRUE(state_flags.isotope_fe57);
}

// The table holds first approximation 3 and approximation 15, with ALIM at 50. The written ALIM of
// 62 equals 50 + (15 − 3), and the written A0 equals approximation 15. After the write, a0 and
// approximation_no take 3 and 15.
TEST_F(ParameterFileTest, WriterCountsTheApproximationsOfTheRun) {
  fit_control.param_count = 1;
  parameter_table.names(1) = "B1R1";
  parameter_table.values(1, 1) = 1.0f;
  parameter_table.errors(1, 1) = 1.0f;
  parameter_table.first_approximation(1) = 3;
  parameter_table.approximation(1) = 15;
  fit_control.alim = 50;
  const std::string path = dir.file("run.par");
  // open_unit returns 0 on success; 'W' opens the unit for writing.
  ASSERT_EQ(open_unit(path, par_unit(1), 'W'), 0);
  write_par_parameters(1, TitleText("Run"));
  unit(par_unit(1)).close();
  const auto records = testing_support::split_records(testing_support::read_bytes(path));
  // Seven records: the title, one parameter, four control records and the closing "@".
  ASSERT_EQ(records.size(), 7u);
  EXPECT_EQ(records[0], "Run");
  // The parameter record keeps a comma because control items follow it.
  EXPECT_EQ(records[1], "B1R1     = 1.000000     + 1.000000     ,   ");
  // No real control is set: CNTRL1..RLIM are written as zeros up to the integer ones.
  EXPECT_EQ(records[2], "*CNTRL1= 0.000000    ,*CNTRL2= 0.000000    ,*CNTRL3= 0.000000    ,");
  EXPECT_EQ(records[3], "*CNTRL4= 0.000000    ,  *DLIM= 0.000000    ,  *QLIM= 0.000000    ,");
  EXPECT_EQ(records[4], "  *RLIM= 0.000000    ,");
  EXPECT_EQ(records[5], "  *ALIM=        62, *NQLIM=         0,    *A0=        15 ");
  EXPECT_EQ(records.back(), "@");
  EXPECT_EQ(fit_control.a0, 3);
  EXPECT_EQ(fit_control.approximation_no, 15);
}

// Slot 12 has an empty name, so the writer substitutes OP followed by the slot number.
TEST_F(ParameterFileTest, BlankNamesAreWrittenAsOpWithTheSlotNumber) {
  fit_control.param_count = 12;
  for (int i = 1; i <= 12; ++i) parameter_table.names(i) = "X";
  parameter_table.names(12) = "";
  const std::string path = dir.file("op.par");
  ASSERT_EQ(open_unit(path, par_unit(1), 'W'), 0);
  write_par_parameters(1, TitleText(""));
  unit(par_unit(1)).close();
  const auto records = testing_support::split_records(testing_support::read_bytes(path));
  // Fourteen records: the title, twelve parameters and "@".
  ASSERT_EQ(records.size(), 14u);
  // records[12] is the twelfth parameter, since records[0] is the title. It is the last item
  // before "@", so it ends in blanks instead of a comma.
  EXPECT_EQ(records[12], "OP12     = 0.000000     + 0.000000" + std::string(9, ' '));
}

// The status is set back to 0 between the parts because a reading without fault leaves it
// unchanged. Each code seen here is therefore set by its own reading.
TEST_F(ParameterFileTest, ReadStatusTellsEmptyOverfullAndFaultyFiles) {
  read_list({"@"});
  // A list holding only "@" stores no parameter and gives status 1.
  EXPECT_EQ(run_state.read_status, 1);

  run_state.read_status = 0;
  std::vector<std::string> many;
  for (int i = 1; i <= 206; ++i) many.push_back("P" + std::to_string(i) + " = 1,");
  many.push_back("@");
  const auto overfull = read_list(many);
  // Parameter 206 is one too many. It gives status 2 and one error, and P205 is the last name seen
  // stored.
  EXPECT_EQ(run_state.read_status, 2);
  EXPECT_EQ(overfull.count, 206);
  EXPECT_EQ(overfull.errors, 1);   // TOO MANY PARAMETERS for the 206th
  EXPECT_EQ(parameter_table.names(205), "P205");

  run_state.read_status = 0;
  read_list({"A = 1, B = , C = 3 @"});
  // B has no value, so it gets no slot and C moves up to slot 2; the faulty item gives status 4.
  EXPECT_EQ(run_state.read_status, 4);
  EXPECT_EQ(parameter_table.names(2), "C");

  // The 9 is a value no reading sets, so it shows the clean reading below leaves the status alone.
  run_state.read_status = 9;
  read_list({"A = 1 @"});
  EXPECT_EQ(run_state.read_status, 9);   // a clean reading leaves the status as it was
}

// With only the model code record there is no record to echo, so the listing holds just the entry
// line and the detail line for error 29.
TEST_F(ParameterFileTest, EmptyFileGivesDiagnostic29WithoutRecordEcho) {
  const auto read = read_par_bytes(dir, crlf({"000001"}));
  EXPECT_EQ(read.errors, 1);
  ASSERT_EQ(read.listing.size(), 2u);
  EXPECT_EQ(read.listing[0], entry_line("  ERROR ", " 29", "  DURING PARAMETER SCAN"));
  EXPECT_EQ(read.listing[1], detail_line("THE PARAMETER FILE IS EMPTY"));
}

// One malformed parameter list: the record in error, the marker column, and what is printed.
struct ExpectedEntry {
  // Each entry adds four listing lines in order: this record padded to 80 columns, a line of
  // blanks with "^" at the column, the entry line and the detail line.
  std::string record;    // the record echoed with the diagnostic
  int column;            // the marker column
  // The word is always eight characters: "  ERROR ", "WARNING " or "COMMENT ". The test tallies
  // the expected counts from it.
  const char* word;      // severity word
  const char* number;    // in three columns
  const char* text;      // catalogue text
  const char* detail;
};

struct MalformedCase {
  const char* what;
  std::vector<std::string> list;
  std::vector<ExpectedEntry> entries;
  // Nearly every case ends with Y = 2, so a stored count of 1 shows the reading recovers at the
  // next item.
  int stored;            // parameters stored in the end
};

// The scan texts belong to the parameter syntax and the scanner texts to single items such as
// numbers and strings; the catalogue prints them as the entry text.
constexpr const char* kScan = "  DURING PARAMETER SCAN";
constexpr const char* kScanner = "  FROM SCANNER";

// Deriving from the fixture gives each case read_list, its own folder and the TearDown that closes
// units.
class MalformedItems : public ParameterFileTest, public ::testing::WithParamInterface<MalformedCase> {};

// The expected listing is built entry by entry in the given order, so any missing, extra or
// reordered diagnostic fails the comparison.
TEST_P(MalformedItems, ListingShowsRecordMarkerEntryAndDetail) {
  const MalformedCase& c = GetParam();
  const auto read = read_list(c.list);
  std::vector<std::string> expected;
  int errors = 0, warnings = 0, comments = 0;
  for (const auto& e : c.entries) {
    expected.push_back(echo(e.record));
    expected.push_back(marker(e.column));
    expected.push_back(entry_line(e.word, e.number, e.text));
    expected.push_back(detail_line(e.detail));
    const std::string word = e.word;
    (word == "  ERROR " ? errors : word == "WARNING " ? warnings : comments) += 1;
  }
  EXPECT_EQ(read.listing, expected);
  EXPECT_EQ(read.errors, errors);
  EXPECT_EQ(read.warnings, warnings);
  EXPECT_EQ(read.comments, comments);
  EXPECT_EQ(read.count, c.stored);
}

// When 77 sevens and a point form a record of their own, the point sits at column 78, one digit
// past the 76 the scanner allows before it.
const std::string k77Digits(77, '7');

// A case with an empty entry list expects no listing at all. "Integer controls at the limit" shows
// that 99999999 and −99999999 are still accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedItems,
    ::testing::Values(
        MalformedCase{"inadmissible character, then no separator",
                      {"X = 1.5%, Y = 2 @"},
                      {{"X = 1.5%, Y = 2 @", 8, "  ERROR ", " 62", kScanner, "INADMISSIBLE CHARACTER"},
                       {"X = 1.5%, Y = 2 @", 8, "  ERROR ", " 22", kScan,
                        "KEYWORD \"FROM\" OR \"TO\" OR: +,-,COMMA,@ WAS EXPECTED"}},
                      1},
        MalformedCase{"lower-case name",
                      {"x = 1, Y = 2 @"},
                      {{"x = 1, Y = 2 @", 2, "  ERROR ", " 62", kScanner, "INADMISSIBLE CHARACTER"},
                       {"x = 1, Y = 2 @", 2, "  ERROR ", " 18", kScan, "PARAMETER NAME OR * EXPECTED"}},
                      1},
        MalformedCase{"no equals sign",
                      {"X 1.5, Y = 2 @"},
                      {{"X 1.5, Y = 2 @", 5, "  ERROR ", " 20", kScan, "THE CHARACTER = WAS EXPECTED"}},
                      1},
        MalformedCase{"unknown bound keyword",
                      {"X = 1.5 + 0.1 FRUM 2, Y = 2 @"},
                      {{"X = 1.5 + 0.1 FRUM 2, Y = 2 @", 19, "  ERROR ", " 22", kScan,
                        "KEYWORD \"FROM\" OR \"TO\" OR: +,-,COMMA,@ WAS EXPECTED"}},
                      1},
        MalformedCase{"value outside its bounds: the next parameter takes the slot",
                      {"X = 5 FROM 10, Y = 1 @"},
                      {{"X = 5 FROM 10, Y = 1 @", 15, "  ERROR ", " 21", kScan,
                        "PARAMETER VALUE OUT OF THE UMIN-UMAX RANGE"}},
                      1},
        MalformedCase{"name longer than 8 characters",
                      {"ABCDEFGHIJ = 1 @"},
                      {{"ABCDEFGHIJ = 1 @", 11, "WARNING ", " 19", kScan,
                        "PARAMETER NAME WAS TRUNCATED TO 8 BYTES"}},
                      1},
        MalformedCase{"item that is neither a name nor a star",
                      {"= 1, Y = 2 @"},
                      {{"= 1, Y = 2 @", 2, "  ERROR ", " 18", kScan, "PARAMETER NAME OR * EXPECTED"}},
                      1},
        MalformedCase{"unknown control keyword",
                      {"*XYZ = 1, Y = 2 @"},
                      {{"*XYZ = 1, Y = 2 @", 5, "  ERROR ", " 23", kScan,
                        "NAME OF AN QUENTRAX CONTROL VARIABLE WAS EXPECTED"}},
                      1},
        MalformedCase{"integer control given a real",
                      {"*TIMLIM = 1.5, Y = 2 @"},
                      {{"*TIMLIM = 1.5, Y = 2 @", 13, "  ERROR ", " 26", kScan, "INTEGER VALUE WAS EXPECTED"}},
                      1},
        // Integer controls the run adds up and the file holds in ten characters: a magnitude
        // beyond 99999999 is refused as a bad number (no overflow, and the file reads again).
        MalformedCase{"integer control far below zero",
                      {"*NQLIM = -1000000000, Y = 2 @"},
                      {{"*NQLIM = -1000000000, Y = 2 @", 20, "  ERROR ", " 67", kScanner, "NUMERIC VALUE WAS EXPECTED"}},
                      1},
        MalformedCase{"integer control near the largest integer",
                      {"*A0 = 2147483647, Y = 2 @"},
                      {{"*A0 = 2147483647, Y = 2 @", 16, "  ERROR ", " 67", kScanner, "NUMERIC VALUE WAS EXPECTED"}},
                      1},
        MalformedCase{"integer controls at the limit", {"*ALIM = 99999999, *TIMLIM = -99999999, Y = 2 @"}, {}, 1},
        MalformedCase{"option without quotes",
                      {"*OPTION = ABC, Y = 2 @"},
                      {{"*OPTION = ABC, Y = 2 @", 13, "  ERROR ", " 24", kScan, "TEXT VALUE WAS EXPECTED"}},
                      1},
        MalformedCase{"option of more than 8 characters",
                      {"*OPTION = 'ABCDEFGHIJ', Y = 2 @"},
                      {{"*OPTION = 'ABCDEFGHIJ', Y = 2 @", 22, "WARNING ", " 25", kScan,
                        "THE TEXT VALUE WAS TRUNCATED TO 8 BYTES"}},
                      1},
        MalformedCase{"control not followed by a comma",
                      {"*CNTRL1 = 1 ; Y = 2 @"},
                      {{"*CNTRL1 = 1 ; Y = 2 @", 14, "  ERROR ", " 27", kScan, "COMMA OR @ WAS EXPECTED"}},
                      0},   // the skip reads through Y = 2 to the "@"
        MalformedCase{"NC out of range ends the reading",
                      {"X = 1, *NC = 300, Y = 2 @"},
                      {{"X = 1, *NC = 300, Y = 2 @", 16, "  ERROR ", " 28", kScan,
                        "THE CONTROL VARIABLE \"NC\" OUT OF RANGE"}},
                      1},
        MalformedCase{"point not followed by a digit",
                      {"X = .A, Y = 2 @"},
                      {{"X = .A, Y = 2 @", 5, "  ERROR ", " 63", kScanner,
                        "A NON-DIGIT CHARACTER AFTER DECIMAL POINT"},
                       {"X = .A, Y = 2 @", 5, "  ERROR ", " 67", kScanner, "NUMERIC VALUE WAS EXPECTED"}},
                      1},
        MalformedCase{"integer of 11 significant digits",
                      {"X = 12345678901, Y = 2 @"},
                      {{"X = 12345678901, Y = 2 @", 15, "  ERROR ", " 65", kScanner,
                        "INTEGER CONSTANT HAS MORE THAN 10 DIGITS"},
                       {"X = 12345678901, Y = 2 @", 15, "  ERROR ", " 67", kScanner, "NUMERIC VALUE WAS EXPECTED"}},
                      1},
        MalformedCase{"integer above the 32-bit range",
                      {"X = 9999999999, Y = 2 @"},
                      {{"X = 9999999999, Y = 2 @", 14, "  ERROR ", " 67", kScanner, "NUMERIC VALUE WAS EXPECTED"},
                       {"X = 9999999999, Y = 2 @", 14, "  ERROR ", " 67", kScanner, "NUMERIC VALUE WAS EXPECTED"}},
                      1},
        MalformedCase{"real above the single-precision range",
                      {"X = 1E39, Y = 2 @"},
                      {{"X = 1E39, Y = 2 @", 8, "  ERROR ", " 67", kScanner, "NUMERIC VALUE WAS EXPECTED"}},
                      1},
        MalformedCase{"mantissa above the single-precision range",
                      {"X = 400000000000000000000000000000000000000.0, Y = 2 @"},
                      {{"X = 400000000000000000000000000000000000000.0, Y = 2 @", 45, "  ERROR ", " 67",
                        kScanner, "NUMERIC VALUE WAS EXPECTED"},
                       {"X = 400000000000000000000000000000000000000.0, Y = 2 @", 45, "  ERROR ", " 67",
                        kScanner, "NUMERIC VALUE WAS EXPECTED"}},
                      1},
        MalformedCase{"more than 76 digits before the point",
                      {"X =", k77Digits + ".,", "Y = 2 @"},
                      {{k77Digits + ".,", 78, "  ERROR ", " 66", kScanner,
                        "MORE THAN 76 DIGITS BEFORE DECIMAL POINT"},
                       {k77Digits + ".,", 78, "  ERROR ", " 67", kScanner, "NUMERIC VALUE WAS EXPECTED"}},
                      1},
        MalformedCase{"empty quoted string",
                      {"*OPTION = '', Y = 2 @"},
                      {{"*OPTION = '', Y = 2 @", 12, "  ERROR ", " 64", kScanner, "EMPTY STRING"},
                       {"*OPTION = '', Y = 2 @", 12, "  ERROR ", " 24", kScan, "TEXT VALUE WAS EXPECTED"}},
                      1},
        MalformedCase{"name of more than 80 characters",
                      {"X = 1,", std::string(80, 'N'), "N = 2, Y = 3 @"},
                      {{"N = 2, Y = 3 @", 1, "  ERROR ", " 61", kScanner, "AN ITEM HAS MORE THAN 80 CHARACTERS"},
                       {"N = 2, Y = 3 @", 2, "  ERROR ", " 18", kScan, "PARAMETER NAME OR * EXPECTED"}},
                      2}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
      // The names use the case index because the what texts contain blanks, which test names may
      // not.
      return "case" + std::to_string(info.index);
    });

// The unclosed quote runs to column 80 of the last record. The end of the file is reported first,
// then the truncation; both markers are at column 80.
TEST_F(ParameterFileTest, QuoteOpenAtTheEndOfTheFileEndsTheItem) {
  const auto read = read_list({"Y = 2, *OPTION = 'ABC"});
  // Only the first eight characters are kept, and the shorter value is padded with blanks to
  // eight.
  EXPECT_EQ(fit_control.option.view(), "ABC     ");
  // Y is stored before the option item, so the count is 1.
  EXPECT_EQ(read.count, 1);
  // The string runs to the end of its record (blanks and all), so it is too long, then the end of
  // the file is reported on the last record.
  const std::string last = "Y = 2, *OPTION = 'ABC";
  const std::vector<std::string> expected = {
      echo(last), marker(80), entry_line("COMMENT ", " 60", kScanner),
      detail_line("END OF FILE OR MORE THAN 10 EMPTY RECORDS HAVE BEEN FOUND"),
      echo(last), marker(80), entry_line("WARNING ", " 25", kScan),
      detail_line("THE TEXT VALUE WAS TRUNCATED TO 8 BYTES")};
  EXPECT_EQ(read.listing, expected);
  EXPECT_EQ(read.warnings, 1);
  EXPECT_EQ(read.comments, 1);
}

// Ten empty records end the list just as the end of the file does, so Y on the record after them
// is never read.
TEST_F(ParameterFileTest, TenEmptyRecordsEndTheListEvenWhenTheFileGoesOn) {
  std::vector<std::string> list = {"X = 1,"};
  for (int i = 0; i < 10; ++i) list.push_back("");
  list.push_back("Y = 2 @");
  const auto read = read_list(list);
  EXPECT_EQ(read.count, 1);
  EXPECT_EQ(read.comments, 1);
  // One diagnostic gives four lines, and listing[2] is its entry line.
  ASSERT_EQ(read.listing.size(), 4u);
  EXPECT_EQ(read.listing[2], entry_line("COMMENT ", " 60", kScanner));

  // Exactly 800 blanks in a row are still read through.
  list = {"X = 1,"};   // 74 + 9 x 80 + 6 = 800 blanks after the comma
  // Nine empty records, together with the blanks around them, give exactly 800 blanks in a row,
  // which the scanner still reads through to Y.
  for (int i = 0; i < 9; ++i) list.push_back("");
  list.push_back("      Y = 2 @");
  const auto through = read_list(list);
  // Both X and Y are stored, and no end-of-file comment is given.
  EXPECT_EQ(through.count, 2);
  EXPECT_EQ(through.comments, 0);
}

}  // namespace
}  // namespace pelmar
