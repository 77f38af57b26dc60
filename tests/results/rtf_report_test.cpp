// The RTF report text: the two-kind report model byte for byte against a file written from an
// independent computation, the RTF checked for balanced groups and valid escapes, the escaping of
// names and characters outside ASCII, the cell formats of small, negative and two-digit cases,
// the calibration failure and a model without components.
#include "results/rtf_report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "common/compiled_model.h"
#include "common/record_file.h"
#include "report_model.h"
#include "resources/version.h"
#include "results/rtf_text.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using results_testing::fixture;
using testing_support::read_bytes;
using testing_support::ScriptedBoxes;
using testing_support::write_bytes;

constexpr int kReportUnit = 60;

// An RTF check: 7-bit bytes only, every "\" begins a control word (letters, an optional signed
// number, an optional blank), a control symbol or \'hh, and the groups nest and close.
::testing::AssertionResult valid_rtf(const std::string& text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) return ::testing::AssertionFailure() << "byte above 7F at " << i;
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) return ::testing::AssertionFailure() << "group closed twice at " << i;
    if (c != '\\') continue;
    if (++i >= text.size()) return ::testing::AssertionFailure() << "a lone backslash at the end";
    const char n = text[i];
    if (n == '\'') {
      if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        return ::testing::AssertionFailure() << "bad \\' escape at " << i;
      i += 2;
    } else if (std::isalpha(static_cast<unsigned char>(n))) {
      while (i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 1]))) ++i;
      if (i + 1 < text.size() && text[i + 1] == '-') ++i;
      while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) ++i;
    } else if (std::string_view("\\{}*~-_").find(n) == std::string_view::npos) {
      return ::testing::AssertionFailure() << "unknown control symbol " << n << " at " << i;
    }
  }
  if (depth != 0) return ::testing::AssertionFailure() << depth << " groups left open";
  return ::testing::AssertionSuccess();
}

class RtfReport : public results_testing::ReportModel {
 protected:
  void SetUp() override {
    ReportModel::SetUp();
    set_report_time_source(&results_testing::report_time);
  }
  void TearDown() override {
    set_report_time_source(nullptr);
    ReportModel::TearDown();
  }
  // The report text as write_rtf_report leaves it.
  std::string report(int n, const CovarianceMatrix& c) {
    unit(kReportUnit).open(file("alfe.rtf"), FileStatus::Replace, FileAction::Write);
    write_rtf_report(kReportUnit, n, 1, c);
    unit(kReportUnit).close();
    return read_bytes(file("alfe.rtf"));
  }
};

TEST_F(RtfReport, TextOfTheTwoKindModel) {
  series_files.titles(1) = "\xCE\xB1-Fe {foil} C:\\data \xC5\xBD\xC4\x8F\xC3\xA1r";   // α-Fe {foil} C:\data Žďár
  std::string expected = fixture("two_kinds.rtf");
  expected.replace(expected.find("@VERSION@"), 9, std::string(resources::product_version()));
  const std::string text = report(kParams, covariance());
  EXPECT_EQ(text, expected);
  // The caller closes the document after the picture.
  EXPECT_TRUE(valid_rtf(text + "\\par }\r\n"));
}

TEST_F(RtfReport, NamesAreEscapedAndCharactersOutsideAsciiBecomeCodePageBytes) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"a\\b{c}", "a\\\\b\\{c\\}"},
      {"\xC5\xBD\xC4\x8F\xC3\xA1", "\\'8e\\'ef\\'e1"},     // Žďá of code page 1250
      {"\xE2\x80\x93", "\\'96"},                            // en dash
      {"\xCE\xB1", "\\u945?"},                              // α: not in the code page
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},          // U+1F600 as two UTF-16 units
      {"x\xB1y", "x\\'b1y"},                                // a lone code-page byte stays that byte
      {"\xC3", "\\'c3"},                                    // a cut sequence
      {"tab\there", "tab\\'09here"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtf_escaped(c.text), c.expected) << c.text;
}

TEST_F(RtfReport, ACalibrationFailureClosesTheBodyGroupAfterTheJobRecord) {
  write_bytes(file("alfe.cal"), "garbage\r\n");
  ScriptedBoxes boxes;
  boxes.expect("Error", "Calibration will not be done: error in the calibration file!");
  const std::string text = report(kParams, covariance());
  const std::string job = "\\par Job: alfe                            \\tab \\tab \\tab \\tab Date: 24/03/07"
                          "\\tab \\tab Time: 09:05:01\r\n";
  ASSERT_GE(text.size(), job.size() + 3);
  EXPECT_EQ(text.substr(text.size() - job.size() - 3), job + "}\r\n");
  EXPECT_TRUE(valid_rtf(text + "\\par }\r\n"));
}

TEST_F(RtfReport, AModelWithoutComponentsHasTheHeadAndTheRule) {
  state_flags.velocity_calibrated = true;
  results_testing::ModelSpec spec;
  spec.n = 1;
  spec.lines_per_kind = {6, 2, 1};
  spec.counts = {0, 0, 0};
  results_testing::ModelBuilder().build(spec);
  const std::string text = report(1, covariance());
  EXPECT_EQ(text.find("Calibration"), std::string::npos);
  EXPECT_EQ(text.find("-line-component"), std::string::npos);
  const std::string rule_end = "\\tab " + std::string(
      "\\endash \\endash \\endash \\endash \\endash \\endash \\endash \\endash \\endash \\endash \\endash ") +
      "\r\n\\par\\page}\r\n";
  ASSERT_GE(text.size(), rule_end.size());
  EXPECT_EQ(text.substr(text.size() - rule_end.size()), rule_end);
  EXPECT_TRUE(valid_rtf(text + "\\par }\r\n"));
}

// A direction left out of the statistics: the rows whose errors depend on it are named below the
// table, each with those quantities, and no other.  The splitting of the sextet reaches its
// splitting, its induction and the mean of its kind; the intensity of the doublet reaches every
// share of the total area, but neither the share of a kind of one component (always 1) nor the
// line ratio of the doublet (both lines follow it alike).
TEST_F(RtfReport, RowsWithUndeterminedErrorsAreNamedBelowTheTable) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> direction;
    std::string rows;
  };
  const Case cases[] = {
      {"splitting", {{6, 1.0}}, "\\par Errors undetermined: S 1: MS HI\r\n\\par Errors undetermined: S  : MS HI\r\n"},
      {"doublet intensity", {{10, 1.0}},
       "\\par Errors undetermined: S 1: AREA:TOT\r\n\\par Errors undetermined: S  : AREA:TOT\r\n"
       "\\par Errors undetermined: D 1: AREA:TOT\r\n\\par Errors undetermined: D  : AREA:TOT\r\n"},
      // Both intensities in proportion: the full error of a share leans on no dropped direction,
      // but its error without correlations reads both marked variances.  The line ratios follow
      // the sextet's intensity in numerator and denominator alike and stay unmarked.
      {"both intensities in proportion", {{2, 0.04 / std::sqrt(0.0041)}, {10, 0.05 / std::sqrt(0.0041)}},
       "\\par Errors undetermined: S 1: AREA:TOT\r\n\\par Errors undetermined: S  : AREA:TOT\r\n"
       "\\par Errors undetermined: D 1: AREA:TOT\r\n\\par Errors undetermined: D  : AREA:TOT\r\n"},
  };
  const std::string plain = report(kParams, covariance());
  const std::string end = "\\par\\page}\r\n";
  ASSERT_EQ(plain.substr(plain.size() - end.size()), end);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    lose_direction(c.direction);
    const std::string text = report(kParams, covariance());
    EXPECT_EQ(text, plain.substr(0, plain.size() - end.size()) + c.rows + end);
    EXPECT_TRUE(valid_rtf(text + "\\par }\r\n"));
  }
}

// Ten singlets of equal area on a velocity scale: the positions show the formats of a value
// below −10, of small values on both sides of 0, of a value whose error cancels it in a sum
// (still a filled cell), and the two-digit label of singlet 10; a row ends after its width.
TEST_F(RtfReport, SingletRowsWithSmallNegativeAndTwoDigitCases) {
  const results_testing::ModelSpec spec = results_testing::build_singlets({-12.0f, -0.5f, 2, 3, 4, 5, 6, 7, -0.005f, 0.005f});
  auto c = std::make_unique<CovarianceMatrix>();
  c->order = spec.n;
  for (int s = 1; s <= 10; ++s) {
    const int h = 2 + 3 * (s - 1);
    (*c)(h + 1, h + 1) = s == 2 ? 0.25 : 1e-4;   // position error 0.01; 0.5 for singlet 2
  }
  const std::string text = report(spec.n, *c);
  // Equal areas: fractions 0.1 of the total and of the kind, their errors 0.
  const std::string fractions = "\\tab      0.100\\tab      0.100\\tab ";
  const std::string fraction_errors = "\\tab   \\'b1 0.000\\tab   \\'b1 0.000\\tab ";
  const std::string width = "\\tab \\tab \\tab \\tab \\tab \\tab      0.250\r\n";
  const std::string width_error = "\\tab \\tab \\tab \\tab \\tab \\tab   \\'b1 0.000\r\n";
  EXPECT_NE(text.find("\\par L1:" + fractions + " \\endash 12.000" + width + "\\par " + fraction_errors +
                      "  \\'b1 0.010" + width_error + "\\par \r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\\par L2:" + fractions + "   \\endash 0.500" + width + "\\par " + fraction_errors +
                      "  \\'b1 0.500" + width_error),
            std::string::npos);
  EXPECT_NE(text.find("\\par L9:" + fractions + " \\endash 0.0050" + width + "\\par " + fraction_errors +
                      "\\'b1 0.0100" + width_error),
            std::string::npos);
  EXPECT_NE(text.find("\\par L10:" + fractions + "   0.0050" + width + "\\par " + fraction_errors +
                      "\\'b1 0.0100" + width_error),
            std::string::npos);
  EXPECT_NE(text.find("\\par L = 1-line-component\r\n"), std::string::npos);
  EXPECT_TRUE(valid_rtf(text + "\\par }\r\n"));
}

}  // namespace
}  // namespace pelmar
