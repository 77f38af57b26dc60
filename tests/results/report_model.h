// The two-kind model of the report tests: one 57Fe sextet (intensity with line ratios, shift,
// splitting, quadrupole shift, two widths) and one doublet (intensity, centre, half splitting,
// width) on a channel spectrum with a calibration file; fitted values, a covariance matrix with
// one correlation, and the files of task "alfe" in a temporary data folder.  The expected
// quantities are computed independently by tests/fixtures/reports/expected_results.py.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/parameter_table.h"
#include "common/series_files.h"
#include "common/state_records.h"
#include "fit/fit_protocol.h"
#include "fit/fit_statistics.h"
#include "model/matrix_generator.h"
#include "model_builder.h"
#include "support/temp_dir.h"
#include "treatment/calibration_file.h"

namespace pelmar::results_testing {

inline std::tm report_time() {
  std::tm t{};
  t.tm_year = 124;   // 2024
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 1;
  return t;
}

inline std::string fixture(const std::string& name) {
  return testing_support::read_bytes(std::string(PELMAR_FIXTURES) + "/reports/" + name);
}

class ReportModel : public testing::Test {
 protected:
  static constexpr int kParams = 13;

  void SetUp() override {
    set_protocol_time_source(&report_time);

    series_files.data_folder = dir_.path().string() + "/";
    series_files.task_names(1) = "alfe";
    series_files.titles(1) = "alpha-Fe test";
    series_files.calibration_file = dir_.file("alfe.cal");
    write_calibration_file(dir_.file("alfe.cal"), {0.05, 0.0001, 256.0, 0.1});
    state_flags.velocity_calibrated = false;
    state_flags.isotope_fe57 = true;
    state_flags.decimal_comma = false;
    matrix_model.kind_letters = ",S,D";

    const char* names[kParams] = {"B1",      "HI1S01I", "HP2S01I", "HP3S01I", "P01S01I", "P01S01F", "P01S01Q",
                                  "S01S01I", "S02S01I", "HI1D01S", "P01D01S", "P01D01Q", "S01D01S"};
    const float values[kParams] = {1000, 0.04f, 0.5f, 0.25f, 262, 78, 2, 6, 5, 0.05f, 250, 10, 8};
    const double variances[kParams] = {1, 1e-6, 1e-4, 1e-4, 0.04, 0.09, 0.01, 0.01, 0.04, 4e-6, 0.0025, 0.0036, 0.0049};
    covariance_ = std::make_unique<CovarianceMatrix>();
    covariance_->order = kParams;
    for (int i = 1; i <= kParams; ++i) {
      parameter_table.names(i) = names[i - 1];
      parameter_table.values(i, 1) = values[i - 1];
      (*covariance_)(i, i) = variances[i - 1];
    }
    (*covariance_)(10, 2) = 1e-6;   // the two intensities

    // Sextet lines: width, intensity with the ratio of lines 2/5 or 3/4, position
    // shift + factor·splitting ± quadrupole shift.
    const double factor[6] = {-1.35667, -0.78556, -0.22889, 0.22889, 0.78556, 1.35667};
    const int width[6] = {8, 9, 9, 9, 9, 8};
    const int ratio[6] = {0, 3, 4, 4, 3, 0};
    ModelSpec spec;
    spec.background = 1;
    spec.n = kParams;
    spec.lines_per_kind = {6, 2};
    spec.counts = {1, 1};
    for (int q = 0; q < 6; ++q) {
      Row row;
      std::vector<Term> ratio_segment;
      if (ratio[q] != 0) ratio_segment.push_back({ratio[q], 1, 1.0});
      const double quadrupole = (q == 0 || q == 5) ? 1.0 : -1.0;
      row.terms = {{{{width[q], 1, 1.0}}},
                   {{{2, 1, 1.0}}, ratio_segment},
                   {{{6, 1, factor[q]}, {5, 1, 1.0}, {7, 1, quadrupole}}}};
      spec.rows.push_back(row);
    }
    spec.rows.push_back(simple_row(13, 10, 1.0, {{11, 1, 1.0}, {12, 1, -1.0}}));
    spec.rows.push_back(simple_row(13, 10, 1.0, {{11, 1, 1.0}, {12, 1, 1.0}}));
    ModelBuilder().build(spec);
  }

  void TearDown() override {
    set_protocol_time_source(nullptr);
  }

  const CovarianceMatrix& covariance() const { return *covariance_; }

  // Leaves out of the covariance the direction with the entries `direction` (slot, component) of
  // unit columns, as the statistics do with a direction below the precision of the derivatives:
  // counted, kept, and its slots marked undetermined.
  void lose_direction(const std::vector<std::pair<int, double>>& direction) {
    CovarianceMatrix& c = *covariance_;
    c.column_norms.assign(static_cast<std::size_t>(c.order), 1.0);
    const std::size_t first = c.lost_directions.size();
    c.lost_directions.resize(first + static_cast<std::size_t>(c.order), 0.0);
    for (const auto& [slot, component] : direction) {
      c.lost_directions[first + static_cast<std::size_t>(slot - 1)] = component;
      c.undetermined[static_cast<std::size_t>(slot - 1)] = true;
    }
    ++c.dropped_directions;
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

  testing_support::TempDir dir_;
  std::unique_ptr<CovarianceMatrix> covariance_;
};

// Singlets of intensity 0.01 and width 0.25 mm/s at the given positions on a velocity scale, after
// one background coefficient: singlet s in slots 3s - 1 (HI1Lnn N), 3s (P01Lnn N) and 3s + 1
// (S01Lnn N); their model built.
inline ModelSpec build_singlets(const std::vector<float>& positions) {
  state_flags.velocity_calibrated = true;
  matrix_model.kind_letters = ",S,D,L";
  const int count = static_cast<int>(positions.size());
  ModelSpec spec;
  spec.background = 1;
  spec.n = 1 + 3 * count;
  spec.lines_per_kind = {6, 2, 1};
  spec.counts = {0, 0, count};
  for (int s = 1; s <= count; ++s) {
    const int h = 2 + 3 * (s - 1);
    const std::string nn = (s < 10 ? "0" : "") + std::to_string(s);
    parameter_table.names(h) = "HI1L" + nn + "N";
    parameter_table.names(h + 1) = "P01L" + nn + "N";
    parameter_table.names(h + 2) = "S01L" + nn + "N";
    parameter_table.values(h, 1) = 0.01f;
    parameter_table.values(h + 1, 1) = positions[static_cast<std::size_t>(s - 1)];
    parameter_table.values(h + 2, 1) = 0.25f;
    spec.rows.push_back(simple_row(h + 2, h, 1.0, {{h + 1, 1, 1.0}}));
  }
  ModelBuilder().build(spec);
  return spec;
}

}  // namespace pelmar::results_testing
