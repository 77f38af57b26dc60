// The verification of an experimental-data file: the measurement name, the point count and the
// transform length, point numbers, spacing, the first point against the step, the spectrum middle,
// the files that have no data, and the point count of a series.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_test_support.h"
#include "model/compile_model.h"
#include "model/data_verification.h"

namespace pelmar {
namespace {

using testing_support::crlf;
using testing_support::detail_line;
using testing_support::diagnostic_numbers;
using testing_support::entry_line;
using testing_support::fixed_point;
using testing_support::free_exp;
using testing_support::padded;
using testing_support::regular_exp;
using testing_support::split_records;
using testing_support::TempDir;

// Verified holds what one verification run leaves behind: the DataVerification it returned, the
// listing file split into records, and the diagnostic numbers that diagnostic_numbers finds in
// those records.
struct Verified {
  DataVerification v;
  std::vector<std::string> listing;
  std::vector<int> numbers;
};

// The scanner counters, the units and `reference` outlive a single call to verify. A test that
// calls verify several times therefore sees each call start from a reset counter array but from
// the same `reference`.
class DataVerificationTest : public ::testing::Test {
 protected:
  void TearDown() override { testing_support::close_units(); }

  // Verifies `bytes` (no file at all when `missing`) as member `member` of `members`.
  Verified verify(const std::string& bytes, int q = 1, int alpha = 1, int member = 1, int members = 1,
                  bool missing = false) {
    // Both files have fixed names in the test's temporary directory, so every call to verify
    // overwrites the data and listing of the previous call in the same test.
    const std::string data = dir.file("data.exp");
    const std::string listing = dir.file("data.pr");
    if (!missing) {
      testing_support::write_bytes(data, bytes);
      // The file is opened on data_unit(member), the unit the verification is told to read. When
      // `missing` is set the unit stays unopened, which is what makes the run report an end of
      // file.
      unit(data_unit(member)).open(data, FileStatus::Old, FileAction::Read);
    }
    unit(kCompileListingUnit).open(listing, FileStatus::Replace, FileAction::Write);
    // Diagnostic counts from an earlier call in the same test are cleared here, so only the
    // diagnostics of this run are counted.
    scanner.diag_count.fill(0);
    Verified r;
    // The last argument is the detail text printed under the end-of-file diagnostic when the data
    // unit was never opened, as MissingFileIsAnEndOfFileNamingTheFile shows. `reference` is passed
    // on every call so one member's count can reach the next.
    r.v = verify_experimental_data(data_unit(member), -kCompileListingUnit, q, alpha, member, members, reference,
                                   "FILE CANNOT BE OPENED: data.exp");
    // Both units are closed before the listing is read back, so every record written during
    // verification is in the file when read_bytes opens it.
    unit(data_unit(member)).close();
    unit(kCompileListingUnit).close();
    r.listing = split_records(testing_support::read_bytes(listing));
    r.numbers = diagnostic_numbers(r.listing);
    return r;
  }

  TempDir dir;
  // The point count of series member 1 starts at 0. The member-1 call stores its count here and
  // later members are compared with it, so it must survive between calls.
  int reference = 0;
};

// regular_exp gives x = 1..512 here, so the middle is (1 + 512) / 2 = 256.5. The clean listing
// holds the title, the padded name and an empty record, with no diagnostic.
TEST_F(DataVerificationTest, FreeFormFileEndingWithZeroHasItsMiddleAtHalfTheCount) {
  const Verified r = verify(regular_exp("Iron foil 295 K", 512, 1.0, 1.0));
  EXPECT_EQ(r.listing, (std::vector<std::string>{" EXPERIMENTAL DATA VERIFICATION:",
                                                 " MEASUREMENT NAME: " + padded("Iron foil 295 K", 64), ""}));
  EXPECT_EQ(r.v.point_count, 512);
  EXPECT_FLOAT_EQ(r.v.spectrum_middle, 256.5f);   // the end record " 0" leaves y = 0
  EXPECT_FLOAT_EQ(r.v.first_x, 1.0f);
  EXPECT_TRUE(r.v.points_read);
}

TEST_F(DataVerificationTest, FixedFormFileKeepsTheLastYAndTestsTheFirstPointAgainstTheStep) {
  // x = -4 .. 3 in steps of 1: the first x is -4 steps; the middle is (-4 + 3) / 2.
  std::vector<std::string> records = {"  8Calibration foil", "  1"};
  for (int i = 1; i <= 8; ++i) records.push_back(fixed_point(i, -5.0 + i, 500.0));
  records.push_back("  0");
  Verified r = verify(crlf(records));
  EXPECT_TRUE(r.numbers.empty());
  EXPECT_EQ(r.listing[1], " MEASUREMENT NAME: " + padded("Calibration foil", 64));
  EXPECT_FLOAT_EQ(r.v.spectrum_middle, -0.5f);
  EXPECT_FLOAT_EQ(r.v.first_x, -4.0f);

  // Shifted by half a step the first point lies between two multiples of the step.
  records = {"  8Calibration foil", "  1"};
  // Here x runs from -3.5 to 3.5 in steps of 1. The first x is -3.5 steps, so only diagnostic 14
  // is raised, and it is the last record of the listing.
  for (int i = 1; i <= 8; ++i) records.push_back(fixed_point(i, -4.5 + i, 500.0));
  records.push_back("  0");
  r = verify(crlf(records));
  EXPECT_EQ(r.numbers, std::vector<int>{14});
  EXPECT_EQ(r.listing.back(), entry_line("  ERROR ", " 14", ": THE FIRST POINT IS NOT AT AN INTEGER MULTIPLE OF STEP"));
}

// With one point, the step over n - 1 intervals has a zero divisor. With three equal x values the
// step is zero. Neither case may give a diagnostic, and the middle of a single point at 5 is 5.
TEST_F(DataVerificationTest, OnePointOrEqualEndsSkipTheStepTestWithoutDividingByZero) {
  // Q = Alpha = 2 give transform lengths 4 and 12 that the transform takes.
  Verified r = verify(crlf({"  1One point", fixed_point(1, 5.0, 100.0), "  0"}), 2, 2);
  EXPECT_TRUE(r.numbers.empty());
  EXPECT_FLOAT_EQ(r.v.spectrum_middle, 5.0f);
  r = verify(crlf({"  3Standing still", fixed_point(1, 2.0, 100.0), fixed_point(2, 2.0, 100.0),
                   fixed_point(3, 2.0, 100.0), "  0"}), 2, 2);
  EXPECT_TRUE(r.numbers.empty());
}

// One row of the table. `data` is the whole file, `q` and `alpha` go to verify for member 1 of 1,
// and `numbers` are the diagnostics expected in listing order.
struct DiagnosticCase {
  const char* name;
  std::string data;
  int q, alpha;
  std::vector<int> numbers;
  std::vector<int> counts;   // the numbers of the count lines, in order
};

// A count record is recognised by its form alone: 15 blanks, "(" and exactly 26 characters, as in
// "               (  3 TIMES)". Characters 16-18 hold the count right-aligned ("  3"), and
// std::stoi skips the leading blanks.
std::vector<int> count_lines(const std::vector<std::string>& listing) {
  std::vector<int> counts;
  for (const auto& line : listing) {
    if (line.rfind(std::string(15, ' ') + "(", 0) == 0 && line.size() == 26) counts.push_back(std::stoi(line.substr(16, 3)));
  }
  return counts;
}

// The baseline is a free-form file of 512 points with x = 1..512 and y = 1000. Each case alters
// one point, one point number, the tail, or the count, so exactly one rule is broken.
std::vector<DiagnosticCase> diagnostic_cases() {
  std::vector<double> x, y;
  for (int i = 1; i <= 512; ++i) {
    x.push_back(i);
    y.push_back(1000);
  }
  // Works on copies, so every case built from `changed` still starts from the untouched baseline.
  // `i` is the 1-based point number.
  auto changed = [&](int i, double xi, double yi) {
    std::vector<double> cx = x, cy = y;
    cx[static_cast<std::size_t>(i - 1)] = xi;
    cy[static_cast<std::size_t>(i - 1)] = yi;
    return free_exp("T", cx, cy);
  };
  std::string bad_number = free_exp("T", x, y);
  // In free form the record of point 512 begins with its number and x, both 512. The 11 characters
  // "\r\n 512 512 " find that record, and the point number is rewritten to 600, beyond the
  // declared 512.
  bad_number.replace(bad_number.find("\r\n 512 512 "), 11, "\r\n 600 512 ");
  // An extra record after the record of point 100.
  auto inserted = [&](const std::string& record) {
    std::string exp = free_exp("T", x, y);
    // The +2 moves past the CRLF that ends point 100's record, so the extra record and its own
    // CRLF land just before point 101.
    exp.insert(exp.find("\r\n 101 101 ") + 2, record + "\r\n");
    return exp;
  };
  std::vector<double> falling;
  // The x values fall from 10 by 0.03 per point. A negative step that stays constant must not
  // count as unequal spacing.
  for (int i = 0; i < 512; ++i) falling.push_back(10.0 - 0.03 * i);

  // CountAboveRange overwrites the first two characters of a 4-point file with " 2049", so the
  // declared count leaves the range. A 188-point file gives only diagnostic 2, matching
  // transform_length_ok(188) being false.
  return {
      {"Regular", free_exp("T", x, y), 1, 1, {}, {}},
      {"LargestTransform", regular_exp("T", 2048, 1, 1), 8, 8, {}, {}},
      {"CountAboveRange", regular_exp("T", 4, 1, 1).replace(0, 2, " 2049"), 8, 8, {1, 15, 2}, {}},
      {"CountZero", crlf({"  0Nothing", "  0"}), 1, 1, {1, 6}, {}},
      {"LengthNotForTheTransform", regular_exp("T", 188, 1, 1), 1, 1, {2}, {}},
      // The point at 0 also makes three steps unequal: 1 to -2, -2 to 4, 4 to 1.
      {"ZeroAfterPositiveFirstX", changed(3, 0.0, 1000), 1, 1, {3, 5}, {3}},
      {"PointNumberBeyondN", bad_number, 1, 1, {4}, {1}},
      {"RecordAfterEndNotZero", free_exp("T", x, y) + " 5\r\n", 1, 1, {4}, {1}},
      {"SecondEndRecordWithTime", free_exp("T", x, y) + " 0 123.500\r\n", 1, 1, {}, {}},
      {"UnequalStep", changed(100, 100.5, 1000), 1, 1, {5}, {3}},
      {"FallingScaleIsEquallySpaced", free_exp("T", falling, y), 1, 1, {}, {}},
      {"ZeroCountsTakeNoPart", inserted(" 999 250 0"), 1, 1, {}, {}},
      {"NegativeCountsTakeNoPart", inserted(" 999 250 -5"), 1, 1, {}, {}},
      {"RecordNotMadeOfNumbers", inserted(" 101 101 1O00"), 1, 1, {4}, {1}},
      {"NoPointBeforeEnd", crlf({" 512 T", " 1", " 0"}), 1, 1, {6}, {}},
      {"EmptyFile", "", 1, 1, {6}, {}},
  };
}

TEST_F(DataVerificationTest, DiagnosticsOfTheData) {
  for (const DiagnosticCase& c : diagnostic_cases()) {
    SCOPED_TRACE(c.name);
    const Verified r = verify(c.data, c.q, c.alpha);
    EXPECT_EQ(r.numbers, c.numbers);
    EXPECT_EQ(count_lines(r.listing), c.counts);
  }
}

// Point 50 is moved to x = 49, so the steps around it go 1, 0, 2, 1. The warning is printed once,
// and its count record follows directly after it.
TEST_F(DataVerificationTest, CountLineFollowsItsDiagnostic) {
  std::vector<double> x, y;
  for (int i = 1; i <= 200; ++i) {
    x.push_back(i);
    y.push_back(50);
  }
  x[49] = 49.0;   // the steps 1, 0, 2, 1: three changes
  const Verified r = verify(free_exp("T", x, y));
  ASSERT_GE(r.listing.size(), 2u);
  EXPECT_EQ(r.listing[r.listing.size() - 2], entry_line("WARNING ", "  5", ": UNEQUALLY SPACED EXPERIMENTAL POINTS"));
  EXPECT_EQ(r.listing.back(), "               (  3 TIMES)");
}

// With no file, the listing holds the title, error 6 and a detail record carrying the text given
// as the last argument of verify_experimental_data.
TEST_F(DataVerificationTest, MissingFileIsAnEndOfFileNamingTheFile) {
  const Verified r = verify("", 1, 1, 1, 1, true);
  EXPECT_EQ(r.listing, (std::vector<std::string>{" EXPERIMENTAL DATA VERIFICATION:",
                                                 entry_line("  ERROR ", "  6", ": UNEXPECTED END OF FILE REACHED"),
                                                 detail_line("FILE CANNOT BE OPENED: data.exp")}));
  EXPECT_FALSE(r.v.has_first_record);
  EXPECT_FALSE(r.v.points_read);
}

// Member 1 sets `reference` to 256 and member 2 agrees with it. Member 3 declares 512, so it is
// flagged as differing, `reference` keeps 256, and the listing stops early.
TEST_F(DataVerificationTest, SeriesMembersMustDeclareTheCountOfMemberOne) {
  Verified r = verify(regular_exp("First", 256, -4, 0.03), 1, 1, 1, 2);
  EXPECT_EQ(reference, 256);
  EXPECT_FALSE(r.v.point_count_differs);
  r = verify(regular_exp("Second", 256, -4, 0.03), 1, 1, 2, 2);
  EXPECT_FALSE(r.v.point_count_differs);
  r = verify(regular_exp("Third", 512, -4, 0.03), 1, 1, 3, 2);
  EXPECT_TRUE(r.v.point_count_differs);
  EXPECT_EQ(reference, 256);
  EXPECT_EQ(r.listing.size(), 3u);   // the title and nothing after it
}

// Accepted lengths are 131072, 210 and 16170. Refused are 131074, odd 105, 188, 2310, 2, 0 and -4.
TEST_F(DataVerificationTest, TransformLengths) {
  EXPECT_TRUE(transform_length_ok(131072));
  EXPECT_FALSE(transform_length_ok(131072 + 2));
  EXPECT_FALSE(transform_length_ok(105));        // odd
  EXPECT_TRUE(transform_length_ok(210));
  EXPECT_FALSE(transform_length_ok(188));        // 94 = 2 x 47
  EXPECT_FALSE(transform_length_ok(2310));       // 1155 = 3 x 5 x 7 x 11, above 210
  EXPECT_TRUE(transform_length_ok(16170));       // 8085 = 3 x 5 x 7^2 x 11
  EXPECT_FALSE(transform_length_ok(2));
  EXPECT_FALSE(transform_length_ok(0));
  EXPECT_FALSE(transform_length_ok(-4));
}

}  // namespace
}  // namespace pelmar
