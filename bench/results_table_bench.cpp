// Writing the results table file of one spectrum: a member of the 16-spectrum benchmark series,
// 2048 points with 10 components (6 sextets, 4 doublets) on a velocity scale, with counts near
// 10^6, into a file on the disk.  The counter "rows" gives the rows written per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "common/fit_control.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/record_file.h"
#include "common/series_files.h"
#include "common/spectrum_records.h"
#include "common/state_records.h"
#include "results/component_subspectra.h"
#include "results/distribution_tables.h"
#include "results/results_table_file.h"

namespace pelmar {
namespace {

namespace fs = std::filesystem;

void BM_ResultsTableFile(benchmark::State& state) {
  constexpr int kPoints = 2048, kSextets = 6, kDoublets = 4;
  const fs::path file = fs::temp_directory_path() / "pelmar-results-table-bench.gr";
  fit_control = FitControl{};
  fit_control.point_count = kPoints;
  state_flags.velocity_calibrated = true;
  component_counts = ComponentCounts{};
  component_counts.component_kind_count = 3;
  component_counts.component_counts(1) = kSextets;
  component_counts.component_counts(2) = kDoublets;
  distribution_parameter_slots = DistributionParameterSlots{};
  const char* titles[5] = {"   X    ", "  Y(FIT)", "Z(EXPER)", "Z-Y(DIF)", "  WEIGHT"};
  for (int t = 1; t <= 5; ++t) spectrum_column_titles(t) = titles[t - 1];
  for (int j = 1; j <= kPoints; ++j) {
    const float x = -12.0f + 24.0f * static_cast<float>(j - 1) / (kPoints - 1);
    const float dip = 2.0e4f * std::exp(-x * x);
    const float fit = 1.0e6f - dip, measured = fit + 1000.0f * std::sin(static_cast<float>(j));
    spectrum_points.x(1, j) = x;
    spectrum_points.model(1, j) = fit;
    spectrum_points.measured(1, j) = measured;
    spectrum_points.weight(1, j) = 1.0f / measured;
    for (int c = 1; c <= kSextets + kDoublets; ++c)
      component_curves(j, 1, c) = 1.0e6f - dip / static_cast<float>(c);
  }
  const auto values = std::make_unique<ParameterValues>();
  for (auto _ : state) {
    // Opening the file and putting it in place (a rename, which may wait for the disk) are
    // left out.
    state.PauseTiming();
    unit(results_unit(1)).open(file.string(), FileStatus::Replace, FileAction::Write);
    state.ResumeTiming();
    write_results_table_file(1, *values);
    state.PauseTiming();
    unit(results_unit(1)).close();
    state.ResumeTiming();
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPoints,
                                              benchmark::Counter::kIsRate);
  fs::remove(file);
}

BENCHMARK(BM_ResultsTableFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelmar
