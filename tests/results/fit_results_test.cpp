// The protocol results block and the spreadsheet of the two-kind report model, byte for byte
// against files written from an independent computation of the quantities; the decimal comma,
// the calibration failure, a model without lines and the page breaks of a long model.
#include "results/fit_results.h"

#include <gtest/gtest.h>

#include <string>

#include "common/compiled_model.h"
#include "common/model_lines.h"
#include "common/model_records.h"
#include "common/record_file.h"
#include "report_model.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using results_testing::fixture;
using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::write_bytes;

class FitResults : public results_testing::ReportModel {};

TEST_F(FitResults, ProtocolBlockAndSpreadsheetOfTheTwoKindModel) {
  write_bytes(file("alfe.pr"), "EXISTING\r\n");
  write_bytes(file("alfe.csv"), "an older spreadsheet, longer than the new one will be at its start\r\n");
  write_fit_results(kParams, 1, covariance());
  EXPECT_EQ(read_bytes(file("alfe.pr")), fixture("two_kinds.pr"));
  EXPECT_EQ(read_bytes(file("alfe.csv")), fixture("two_kinds.csv"));
  EXPECT_FALSE(unit(protocol_unit(1)).is_open());
  EXPECT_FALSE(unit(spreadsheet_unit(1)).is_open());
}

TEST_F(FitResults, DecimalCommaChangesOnlyTheNumbersOfTheSpreadsheet) {
  state_flags.decimal_comma = true;
  write_bytes(file("alfe.pr"), "EXISTING\r\n");
  write_fit_results(kParams, 1, covariance());
  EXPECT_EQ(read_bytes(file("alfe.csv")), fixture("two_kinds_comma.csv"));
  EXPECT_EQ(read_bytes(file("alfe.pr")), fixture("two_kinds.pr"));
}

TEST_F(FitResults, AnUnreadableCalibrationFileLeavesTheSpreadsheetHeadOnly) {
  write_bytes(file("alfe.cal"), "   0.05000\r\n");   // the second record is missing
  write_bytes(file("alfe.pr"), "EXISTING\r\n");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Calibration will not be done: error in the calibration file!");
  write_fit_results(kParams, 1, covariance());
  EXPECT_EQ(read_bytes(file("alfe.pr")), "EXISTING\r\n");
  const std::string expected = fixture("two_kinds.csv");   // its page header and title record
  EXPECT_EQ(read_bytes(file("alfe.csv")), expected.substr(0, expected.find("\r\nalpha-Fe test\r\n") + 17));
  EXPECT_FALSE(unit(protocol_unit(1)).is_open());
  EXPECT_FALSE(unit(spreadsheet_unit(1)).is_open());
}

TEST_F(FitResults, AModelWithoutLinesWritesTheCalibrationBlockOnly) {
  compiled_model.line_count = 0;
  compiled_model.discrete_line_count = 0;
  write_bytes(file("alfe.pr"), "EXISTING\r\n");
  write_fit_results(kParams, 1, covariance());
  const std::string expected = fixture("two_kinds.pr");
  const std::size_t after_block = expected.find("\r\n1\r\n");
  EXPECT_EQ(read_bytes(file("alfe.pr")), expected.substr(0, after_block + 2));
  EXPECT_FALSE(unit(protocol_unit(1)).is_open());
}

// 16 singlets: each table breaks its page before the row of the 15th singlet.
TEST_F(FitResults, SixteenSingletsBreakEachTableBeforeTheFifteenth) {
  std::vector<float> positions;
  for (int c = 1; c <= 16; ++c) positions.push_back(static_cast<float>(c) - 8.0f);
  const results_testing::ModelSpec spec = results_testing::build_singlets(positions);
  auto covariance16 = std::make_unique<CovarianceMatrix>();
  covariance16->order = spec.n;
  write_fit_results(spec.n, 1, *covariance16);

  const std::string pr = read_bytes(file("alfe.pr"));
  const std::string first_header = "\r\n\r\n COMP.  AREA:TOT";
  const std::string second_header = "\r\n\r\n COMP.  AREA2:1";
  const std::size_t first_table = pr.find(first_header);
  const std::size_t second_table = pr.find("\r\n\r\n\r\n COMP.  AREA2:1");
  ASSERT_NE(first_table, std::string::npos);
  ASSERT_NE(second_table, std::string::npos);
  // The page break and the repeated header stand between the rows of singlets 14 and 15.
  const std::size_t row14 = pr.find(" L14 :");
  const std::size_t row15 = pr.find(" L15 :");
  const std::size_t page = pr.find("\r\n1\r\n\r\n\r\n\r\n\r\n COMP.  AREA:TOT", row14);
  EXPECT_LT(row14, page);
  EXPECT_LT(page, row15);
  EXPECT_EQ(pr.find(first_header, first_table + 1), page + 9);   // after "1" and two empty records
  const std::size_t second14 = pr.find(" L14:");
  const std::size_t second15 = pr.find(" L15:");
  const std::size_t second_page = pr.find("\r\n1\r\n\r\n\r\n\r\n\r\n COMP.  AREA2:1", second14);
  EXPECT_LT(second14, second_page);
  EXPECT_LT(second_page, second15);
  EXPECT_EQ(pr.find(second_header, second_table + 3), second_page + 9);
  // A singlet row of the spreadsheet: fractions, position and width only.
  const std::string csv = read_bytes(file("alfe.csv"));
  const std::size_t l3 = csv.find("\r\nL 3;") + 2;
  const std::string row = csv.substr(l3 + 4, 270);
  for (int f = 1; f <= 30; ++f) {
    const std::string field = row.substr(static_cast<std::size_t>(9 * f - 9), 8);
    const bool filled = (f >= 1 && f <= 6) || f == 13 || f == 14 || f == 27 || f == 28;
    EXPECT_EQ(field != std::string(8, ' '), filled) << "field " << f << ": " << field;
  }
  EXPECT_EQ(row.substr(12 * 9 - 9 + 9, 8), "-5.00000");   // position of singlet 3
}

}  // namespace
}  // namespace pelmar
