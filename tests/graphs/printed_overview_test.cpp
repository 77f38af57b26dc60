// The printed results overview on the recording surface with the two-kind report model: the
// header and calibration lines, and the numbers of each block in their columns against values
// computed independently (tests/fixtures/reports/expected_results.py): value, error without and
// error with the correlations; a page break repeats the table head.
#include "graphs/printed_overview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphs/print_layout.h"
#include "platform/hooks.h"
#include "platform/recording_canvas.h"
#include "results/judgement_note.h"
#include "results/report_model.h"

namespace pelmar {
namespace {

using platform::DrawOp;

const std::string kPm = "\xC2\xB1";

// A line of the table: its start, then numbers in 8-character columns, values (%8.4f) or " ±"
// and an error (%6.4f), columns without a number blank; the line cut to 94 characters.
std::string row(const std::string& start, const std::vector<std::pair<int, double>>& cells, bool errors) {
  std::string r(94, ' ');
  for (const auto& [column, v] : cells) {
    char text[16];
    std::snprintf(text, sizeof text, errors ? " \xB1%6.4f" : "%8.4f", v);
    r.replace(static_cast<std::size_t>(8 * column - 7), 8, text);
  }
  return overview_text((start + r).substr(0, 94));
}

class PrintedOverview : public results_testing::ReportModel {
 protected:
  platform::RecordingCanvas canvas;
  int pages = 1;

  void SetUp() override {
    ReportModel::SetUp();
    platform::reset_hooks();
    print_layout.pixels_per_inch_x = print_layout.pixels_per_inch_y = 96;
    print_layout.area_left = 50;
    print_layout.area_right = 750;
    print_layout.page_top = 20;
    print_layout.page_bottom = 1100;
    print_layout.group_top = 100;
  }
  bool print() {
    return print_results_overview(canvas, 1, kParams, covariance(), [this] {
      ++pages;
      canvas.clear();
      return true;
    });
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> t;
    for (const DrawOp& op : canvas.of_kind(DrawOp::Kind::Text)) t.push_back(op.text);
    return t;
  }
  // The lines from the one that starts with `first` on.
  std::vector<std::string> block(const std::string& first, std::size_t count) const {
    const auto all = lines();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].rfind(first, 0) == 0) return {all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(std::min(all.size(), i + count))};
    return {};
  }
};

TEST_F(PrintedOverview, HeaderCalibrationAndTheNumbersOfEveryBlock) {
  ASSERT_TRUE(print());
  const auto t = lines();
  ASSERT_GE(t.size(), 8u);
  EXPECT_EQ(t[0], "MIRLEX processing: alpha-Fe test");
  EXPECT_EQ(t[1], "Job: alfe" + std::string(53, ' ') + "Date: 24/03/07    Time: 09:05:01");
  EXPECT_EQ(t[2], "    Calibration file:  alfe.cal");
  EXPECT_EQ(t[3], "Calibration constant:  0.050000 +- 0.000100 mm/s/channel");
  EXPECT_EQ(t[4], "       Zero velocity:  256.0000 +-   0.1000 channel");
  EXPECT_EQ(t[5], "*** RESULTANT PHYSICAL QUANTITIES ***");
  EXPECT_EQ(t[6], "S = 6-line-component");
  EXPECT_EQ(t[7], "D = 2-line-component");
  // The lines are centred: 94 characters of 7 pixels between 50 and 750.
  EXPECT_EQ(canvas.of_kind(DrawOp::Kind::Text)[0].points[0].x, (50 + 750 - 94 * 7) / 2);

  const auto s1 = block("S 1:", 4);
  ASSERT_EQ(s1.size(), 4u);
  EXPECT_EQ(s1[0], row("S 1:", {{1, 0.4936709}, {2, 1}, {3, 0.4166667}, {4, 0.2083333}, {5, 0.3}, {6, 0.2},
                                  {7, 3.9}, {8, 32.86853}, {10, 0.3}, {11, 0.25}},
                                 false));
  EXPECT_EQ(s1[1], row("    ", {{1, 0.01297877}, {2, 0}, {3, 0.01988586}, {4, 0.01228598}, {5, 0.01119643},
                                 {6, 0.010008}, {7, 0.0169068}, {8, 0.1424876}, {10, 0.005035871}, {11, 0.01001249}},
                                true));
  EXPECT_EQ(s1[2], row("    ", {{1, 0.0102941}, {2, 0}, {3, 0.01988586}, {4, 0.01228598}}, true));
  const auto s = block("S  :", 3);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], row("S  :", {{1, 0.4936709}, {7, 3.9}, {8, 32.86853}}, false));
  EXPECT_EQ(s[2], row("    ", {{1, 0.0102941}, {7, 0.0169068}, {8, 0.1424876}}, true));
  const auto d1 = block("D 1:", 2);
  ASSERT_EQ(d1.size(), 2u);
  EXPECT_EQ(d1[0], row("D 1:", {{1, 0.5063291}, {2, 1}, {3, 1}, {5, -0.3}, {6, 1}, {10, 0.4}}, false));
  EXPECT_EQ(d1[1], row("    ", {{1, 0.01297877}, {2, 0}, {3, 0}, {5, 0.005622277}, {6, 0.006324555}, {10, 0.003590265}},
                                true));
}

TEST_F(PrintedOverview, ASextetNumberedEighteenHasItsSplittingAndInduction) {
  // The sextet's parameters named as sextet 18 (positions 5 and 6 of the names).
  for (int i = 2; i <= 9; ++i) {
    std::string name(parameter_table.names(i).view());
    name.replace(4, 2, "18");
    parameter_table.names(i) = name;
  }
  ASSERT_TRUE(print());
  const auto s1 = block("S 1:", 2);
  ASSERT_EQ(s1.size(), 2u);
  EXPECT_NE(s1[0].find("  3.9000 32.8685"), std::string::npos) << s1[0];
}

TEST_F(PrintedOverview, RowsWithUndeterminedErrorsAreNamedBelowTheTable) {
  ASSERT_TRUE(print());
  const auto plain = lines();
  canvas.clear();
  lose_direction({{6, 1.0}});  // the splitting of the sextet
  ASSERT_TRUE(print());
  auto expected = plain;
  expected.push_back("Errors undetermined: S 1: MS HI");
  expected.push_back("Errors undetermined: S  : MS HI");
  EXPECT_EQ(lines(), expected);
}

// Statistics whose judgement another run put off: the printout says so below the table.
TEST_F(PrintedOverview, ErrorsNotJudgedAreSaidSoBelowTheTable) {
  ASSERT_TRUE(print());
  auto expected = lines();
  canvas.clear();
  judgement_put_off = true;
  const bool printed = print();
  judgement_put_off = false;
  ASSERT_TRUE(printed);
  expected.push_back("Errors not judged: another run holds the task's files.");
  EXPECT_EQ(lines(), expected);
}

TEST_F(PrintedOverview, ABlockBelowThePageBottomStartsAPageWithTheTableHead) {
  // Room for the header and the head of the table, not for the first block.
  print_layout.page_bottom = 100 + 16 * 16;
  ASSERT_TRUE(print());
  EXPECT_EQ(pages, 2);
  const auto t = lines();
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[0].rfind("Comp.   Area:", 0), 0u);
  EXPECT_EQ(t[2], std::string(94, '-'));
  EXPECT_EQ(t[3].rfind("S 1:", 0), 0u);
  EXPECT_EQ(canvas.of_kind(DrawOp::Kind::Text)[0].points[0].y, 20);
}

}  // namespace
}  // namespace pelmar
