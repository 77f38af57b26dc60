// The results table file: the one-sextet fit with a P(B) distribution byte for byte against a
// file from an independent computation, the distribution area against its closed form, the
// channel layout, several members with their sum, the row limit of 2N, both distributions side
// by side with their record lengths, and the labels.
#include "results/results_table_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/plot_ranges.h"
#include "common/record_file.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "model/model_columns.h"
#include "report_model.h"
#include "results/component_subspectra.h"
#include "results/distribution_tables.h"
#include "support/temp_dir.h"

namespace pelmar {
namespace {

using testing_support::read_bytes;

std::vector<std::string> records_of(const std::string& bytes) {
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    records.push_back(bytes.substr(start, end - start));
  return records;
}

class ResultsTableFile : public testing::Test {
 protected:
  void SetUp() override {
    values_ = std::make_unique<ParameterValues>();
    background_model.background_param_count = 1;
    state_flags.isotope_fe57 = true;
    // The titles as the fit data reset sets them.
    const char* titles[5] = {"   X    ", "  Y(FIT)", "Z(EXPER)", "Z-Y(DIF)", "  WEIGHT"};
    for (int t = 1; t <= 5; ++t) spectrum_column_titles(t) = titles[t - 1];
    for (int c = 1; c <= 3; ++c) component_labels(c) = {' ', ' ', 'S', ':', '_', '_', static_cast<char>('0' + c), '\0'};
    unit(results_unit(1)).open(dir_.file("task.gr"), FileStatus::Replace, FileAction::Write);
  }
  void TearDown() override {
    unit(results_unit(1)).close();
  }

  // Parameter `slot` named `name` with the value v in spectrum 1 and in the values handed over.
  void parameter(int slot, const char* name, float v) {
    parameter_table.names(slot) = name;
    parameter_table.values(slot, 1) = v;
    (*values_)(slot) = v;
  }
  void points(int n, float first, float step) {
    fit_control.point_count = n;
    for (int j = 1; j <= n; ++j) {
      spectrum_points.x(1, j) = first + step * static_cast<float>(j - 1);
      spectrum_points.model(1, j) = 1000.0f;
      spectrum_points.measured(1, j) = 1001.0f;
      spectrum_points.weight(1, j) = 1.0f;
    }
  }
  void sextets(int count) {
    component_counts = ComponentCounts{};
    component_counts.component_kind_count = 3;
    component_counts.component_counts(1) = count;
  }
  std::vector<std::string> write() {
    write_results_table_file(1, *values_);
    unit(results_unit(1)).close();
    return records_of(read_bytes(dir_.file("task.gr")));
  }

  testing_support::TempDir dir_;
  std::unique_ptr<ParameterValues> values_;
};

TEST_F(ResultsTableFile, OneSextetWithAFieldDistributionOnAVelocityScale) {
  state_flags.velocity_calibrated = true;
  const float x[8] = {-11, -8, -5, -2, 1, 4, 7, 10};
  fit_control.point_count = 8;
  for (int j = 1; j <= 8; ++j) {
    spectrum_points.x(1, j) = x[j - 1];
    spectrum_points.model(1, j) = 1000.0f - 2.0f * static_cast<float>(j) - 0.5f;
    spectrum_points.measured(1, j) = 1000.0f + 0.5f * static_cast<float>(j);
    spectrum_points.weight(1, j) = 0.001f;
    component_curves(j, 1, 1) = 999.0f - 0.125f * static_cast<float>(j);
  }
  sextets(1);
  parameter(1, "B1R1", 1.0f);
  parameter(2, "HI1S01I", 0.05f);
  parameter(3, "P01S01I", 0.0f);
  parameter(4, "P01S01F", 3.9f);
  parameter(5, "DS1S01I", 0.09f);
  parameter(6, "DK1S01F", 1.0f);
  parameter(7, "S01S01I", 0.25f);
  fit_control.param_count = 7;
  scan_distribution_slots(2, 7);

  const std::vector<std::string> records = write();
  EXPECT_EQ(read_bytes(dir_.file("task.gr")), results_testing::fixture("one_sextet.gr"));
  EXPECT_EQ(records.size(), 3u + 14u);
  EXPECT_EQ(spectrum_column_titles(1), " X[MM/S]");

  // The area of the Gaussian of height I and full width W cut at ±1.5 W.
  const double sigma_factor = std::sqrt(4.0 * std::log(2.0));
  const double area = 0.05 * 0.09 * std::sqrt(M_PI) / sigma_factor * std::erf(1.5 * sigma_factor);
  EXPECT_NEAR(plot_ranges.field_distribution_area, area, area * 1e-5);
  EXPECT_FLOAT_EQ(plot_ranges.field_range_low, 3.765f);
  EXPECT_FLOAT_EQ(plot_ranges.field_range_high, 4.035f);
}

TEST_F(ResultsTableFile, AChannelTableWithoutDistributionsAndTwoComponents) {
  state_flags.velocity_calibrated = false;
  points(3, 1.0f, 1.0f);
  component_counts.component_kind_count = 3;
  component_counts.component_counts(3) = 2;
  component_labels(1) = {' ', ' ', 'L', ':', '_', '_', '1', '\0'};
  component_labels(2) = {' ', ' ', 'L', ':', '_', '_', '2', '\0'};
  for (int j = 1; j <= 3; ++j) {
    component_curves(j, 1, 1) = 990.0f;
    component_curves(j, 1, 2) = 995.0f;
  }
  const std::vector<std::string> records = write();
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0], "");
  EXPECT_EQ(records[1], "");
  EXPECT_EQ(records[2],
            "    NR       X            Y(FIT)      Z(EXPER)      Z-Y(DIF)        WEIGHT        L:__1         L:__2 ");
  EXPECT_EQ(records[2].size(), 102u);
  // (1X,I5,F10.0,F16.0,2(F14.0),F18.12,F11.0,F14.0) and blanks up to 78 + 28 characters.
  EXPECT_EQ(records[3], "     1        1.           1000.         1001.            1.    1.000000000000       990."
                        "          995.   ");
  for (int r = 3; r < 6; ++r) EXPECT_EQ(records[static_cast<std::size_t>(r)].size(), 106u);
}

// Three distribution sextets on a channel scale: the range starts at 0, far from a member its
// values are 0 and left out of the sum, and the table stops after 2N rows.
TEST_F(ResultsTableFile, SeveralMembersWithTheirSumAndTheRowLimit) {
  state_flags.velocity_calibrated = false;
  points(40, 1.0f, 1.0f);
  sextets(3);
  for (int j = 1; j <= 40; ++j)
    for (int c = 1; c <= 3; ++c) component_curves(j, 1, c) = 1000.0f;
  const float centre[3] = {1.0f, 30.0f, 100.0f};
  int slot = 1;
  parameter(slot++, "B1R1", 1.0f);
  for (int c = 1; c <= 3; ++c) {
    const std::string nn = "0" + std::to_string(c);
    parameter(slot++, ("HI1S" + nn + "I").c_str(), 0.1f);
    parameter(slot++, ("P01S" + nn + "F").c_str(), centre[c - 1]);
    parameter(slot++, ("DS1S" + nn + "I").c_str(), 1.0f);
  }
  parameter(slot, "DK1S01F", 1.0f);
  fit_control.param_count = slot;
  scan_distribution_slots(2, slot);
  ASSERT_EQ(distribution_parameter_slots.distribution_sextet, 1);

  const std::vector<std::string> records = write();
  EXPECT_FLOAT_EQ(plot_ranges.field_range_low, 0.0f);
  EXPECT_FLOAT_EQ(plot_ranges.field_range_high, 101.5f);
  ASSERT_EQ(records.size(), 3u + 80u);   // 2N rows
  // Header part: NR, G0, three labels and SUM, after the main header of 78 + 3·14 characters.
  const std::string& header = records[2];
  const std::size_t part = 78 + 42;
  EXPECT_EQ(header.substr(part), "    NR       G0         D/S:__1       D/S:__2       D/S:__3            SUM");
  // Row 1 (x = 0) and row 2 (x = 1, the peak of member 1): the others are 0, the sum is member 1.
  const std::string row2 = records[4].substr(part);
  double value[5];
  ASSERT_EQ(std::sscanf(row2.c_str(), "%*d %lf %lf %lf %lf %lf", &value[0], &value[1], &value[2], &value[3], &value[4]),
            5);
  EXPECT_EQ(value[0], 1.0);
  EXPECT_GT(value[1], 0.1);
  EXPECT_EQ(value[2], 0.0);
  EXPECT_EQ(value[3], 0.0);
  EXPECT_EQ(value[4], value[1]);
  // Rows 41 to 80 hold only the distribution part.
  for (std::size_t r = 3 + 40; r < records.size(); ++r) {
    EXPECT_EQ(records[r].substr(0, part), std::string(part, ' '));
    EXPECT_EQ(records[r].size(), 86u + 14u * (3u + 5u));
  }
  // x = 50 lies more than 10 widths from every member.
  EXPECT_EQ(records[3 + 50].substr(part), "    51     50.0000       0.00000       0.00000       0.00000       0.00000    ");
}

// A field and a splitting distribution: the P(QS) part follows the P(B) part, and each row is as
// long as its last part.
TEST_F(ResultsTableFile, BothDistributionsSideBySide) {
  state_flags.velocity_calibrated = false;
  points(4, 1.0f, 1.0f);
  component_counts.component_kind_count = 3;
  component_counts.component_counts(1) = 1;
  component_counts.component_counts(2) = 1;
  component_labels(2) = {' ', ' ', 'D', ':', '_', '_', '1', '\0'};
  for (int j = 1; j <= 4; ++j) component_curves(j, 1, 1) = component_curves(j, 1, 2) = 1000.0f;
  parameter(1, "B1R1", 1.0f);
  parameter(2, "HI1S01I", 0.1f);
  parameter(3, "P01S01F", 4.0f);
  parameter(4, "DS1S01I", 2.0f);   // P(B) from 1 to 7: 7 rows
  parameter(5, "DK1S01F", 1.0f);
  parameter(6, "HI1D01S", 0.1f);
  parameter(7, "P01D01Q", 1.0f);   // P(QS) centred at 2, from 0.5 to 3.5: 4 rows
  parameter(8, "DS1D01S", 1.0f);
  parameter(9, "DK1D01Q", 1.0f);
  fit_control.param_count = 9;
  scan_distribution_slots(2, 9);
  ASSERT_EQ(distribution_parameter_slots.distribution_doublet, 2);

  const std::vector<std::string> records = write();
  ASSERT_EQ(records.size(), 3u + 7u);
  const std::size_t main = 78 + 28, field = 8 + 14 * 2, splitting = 8 + 14 * 2;
  EXPECT_EQ(records[2].substr(main), "    NR       G0         D/S:__1         NR       QS         D/D:__1 ");
  EXPECT_EQ(records[2].size(), main + field + splitting - 4);
  for (int j = 1; j <= 7; ++j) {
    const std::string& row = records[static_cast<std::size_t>(2 + j)];
    EXPECT_EQ(row.size(), j <= 4 ? main + field + splitting : main + field) << "row " << j;
    EXPECT_EQ(row.substr(main, 6), "     " + std::to_string(j));
    if (j <= 4) {
      EXPECT_EQ(row.substr(main + field, 6), "     " + std::to_string(j));
    }
  }
  EXPECT_EQ(records[3].substr(main + field, 22), "     1    0.500000    ");
}

TEST_F(ResultsTableFile, LabelsReplaceTheirNulByABlankAndComponentsBeyondTheTableGetOne) {
  component_labels(7) = {' ', ' ', 'L', ':', '_', '_', '7', '\0'};
  EXPECT_EQ(component_table_label(7), "  L:__7 ");
  component_counts = ComponentCounts{};
  component_counts.component_counts(1) = 99;
  component_counts.component_counts(2) = 20;
  EXPECT_EQ(component_table_label(99 + 12), "  D:_12 ");
}

}  // namespace
}  // namespace pelmar
