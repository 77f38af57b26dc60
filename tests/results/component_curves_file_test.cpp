// The component-curves file byte for byte: two marked components of three with the sum, no marked
// component (x and the sum), 45 marked components whose cells go on in a second record after
// 40, the general fields in fixed and in exponent form, and a file that cannot be created.
#include "results/component_curves_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/component_state.h"
#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "model/model_columns.h"
#include "results/component_subspectra.h"
#include "support/scripted_boxes.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;

ComponentLabel label(char kind, int number) {
  return {' ', ' ', kind, ':', '_', static_cast<char>(number >= 10 ? '0' + number / 10 : '_'),
          static_cast<char>('0' + number % 10), '\0'};
}

class ComponentCurvesFile : public testing::Test {
 protected:
  void SetUp() override {
    fit_control.point_count = 3;
    const float x[] = {-1.5f, 0.0f, 2.25f};
    for (int i = 1; i <= 3; ++i) spectrum_points.x(kK, i) = x[i - 1];
  }

  static constexpr int kK = 2;   // the spectrum written: not the first one of the series
  testing_support::TempDir dir_;
};

TEST_F(ComponentCurvesFile, TwoMarkedComponentsAndTheSum) {
  total_components = 3;
  component_labels(1) = label('S', 1);
  component_labels(2) = label('D', 1);
  component_labels(3) = label('L', 12);
  component_selection(1, kK) = kSelectedCurrentMarked;
  component_selection(2, kK) = kSelectedCurrent;   // current but not marked: not written
  component_selection(3, kK) = kSelectedMarked;
  component_selection(2, 1) = kSelectedMarked;     // another spectrum's marks do not count
  const float s1[] = {0.5f, 0.05f, 12.5f};
  const float l12[] = {0.98f, 0.0f, 1234567.0f};
  const float sum[] = {100000.0f, -0.25f, 1.0f};
  for (int i = 1; i <= 3; ++i) {
    component_curves(i, kK, 1) = s1[i - 1];
    component_curves(i, kK, 2) = 7.0f;
    component_curves(i, kK, 3) = l12[i - 1];
    component_curves(i, kK, 0) = sum[i - 1];
  }
  const std::string path = dir_.file("run.bln");
  ASSERT_EQ(write_component_curves_file(path, kK), 1);
  // Cells: x in 12 columns, then 14 columns each; fixed form with four trailing blanks inside
  // 0.1 <= |v| < 10^6, else the exponent form with one digit before the point.
  EXPECT_EQ(read_bytes(path),
            "     X      " "    S:__1     " "    L:_12     " "    SUM       " "\r\n"
            "  -1.500    " "  0.500000    " "  0.980000    " "   100000.    " "\r\n"
            "   0.000    " "  5.000000E-02" "   0.00000    " " -0.250000    " "\r\n"
            "   2.250    " "   12.5000    " "  1.234567E+06" "   1.00000    " "\r\n");
}

TEST_F(ComponentCurvesFile, WithoutAMarkedComponentXAndTheSum) {
  total_components = 2;
  component_selection(1, kK) = kSelectedCurrent;
  for (int i = 1; i <= 3; ++i) component_curves(i, kK, 0) = 0.5f;
  const std::string path = dir_.file("none.bln");
  ASSERT_EQ(write_component_curves_file(path, kK), 1);
  EXPECT_EQ(read_bytes(path),
            "     X      " "    SUM       " "\r\n"
            "  -1.500    " "  0.500000    " "\r\n"
            "   0.000    " "  0.500000    " "\r\n"
            "   2.250    " "  0.500000    " "\r\n");
}

TEST_F(ComponentCurvesFile, CellsBeyondFortyGoOnInTheNextRecord) {
  total_components = 45;
  for (int c = 1; c <= 45; ++c) {
    component_labels(c) = label('S', c);
    component_selection(c, kK) = kSelectedMarked;
    for (int i = 1; i <= 3; ++i) component_curves(i, kK, c) = 0.5f;
  }
  const auto records = component_curves_records(kK);
  ASSERT_EQ(records.size(), 8u);   // the header and three points, two records each
  std::string header = "     X      ";
  std::string point = "  -1.500    ";
  for (int c = 1; c <= 40; ++c) {
    header += "  " + std::string(label('S', c).data(), 7) + "     ";
    point += "  0.500000    ";
  }
  EXPECT_EQ(records[0], header);
  EXPECT_EQ(records[1], "    S:_41     " "    S:_42     " "    S:_43     " "    S:_44     "
                        "    S:_45     " "    SUM       ");
  EXPECT_EQ(records[2], point);
  // Components 41..45, then the sum, which is 0 here.
  EXPECT_EQ(records[3], "  0.500000    " "  0.500000    " "  0.500000    " "  0.500000    "
                        "  0.500000    " "   0.00000    ");
  EXPECT_EQ(records[7], records[3]);
}

TEST_F(ComponentCurvesFile, AFileThatCannotBeCreatedIsNamed) {
  const std::string blocker = dir_.file("plain");
  { std::FILE* f = std::fopen(blocker.c_str(), "w"); std::fclose(f); }
  testing_support::ScriptedBoxes boxes;
  boxes.expect("Error", "File " + blocker + "/x.bln cannot be created! Its folder does not exist.");
  EXPECT_EQ(write_component_curves_file(blocker + "/x.bln", kK), 0);
}

}  // namespace
}  // namespace pelmar
