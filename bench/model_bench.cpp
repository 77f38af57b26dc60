// One value pass and one derivative pass of the spectrum model, driven through the value and
// derivative callbacks point by point as the minimiser drives them: (a) a sextet on 512 points
// without transmission; (b) a sextet and a doublet with the transmission integral on 1024 points,
// Q = Alpha = 2; (c) 16 spectra of 2048 points with 10 components (6 sextets, 2 doublets,
// 2 singlets), without and with the transmission integral (Q = Alpha = 1); (d) a sextet and a
// sextet with a hyperfine-field distribution (continuous lines, class 3) on 1024 points,
// Q = Alpha = 2.  Then one approximation of the minimiser (normal equations, solution, line
// search) with the model's callbacks: (e) the sextet of (a) as the window's single-spectrum idle
// step; (f) the 16 spectra of (c), class 5 and class 2, whose spectra are evaluated side by side
// on the threads PELMAR_THREADS allows (the counter "threads").
// Run: build/bench/model_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "common/compiled_model.h"
#include "common/fit_control.h"
#include "common/model_description.h"
#include "common/model_records.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "fit/compiled_model_builder.h"
#include "fit/continuous_model_builder.h"
#include "fit/evaluation_grid.h"
#include "fit/fit_control.h"
#include "fit/marquardt.h"
#include "fit/objective.h"
#include "fit/pass_threads.h"
#include "fit/model_components.h"
#include "fit/model_value.h"
#include "fit/paged_storage.h"
#include "fit/stop_tests.h"

namespace {

using namespace pelmar;
using fit_testing::DiscreteLine;
using fit_testing::DiscreteModelLayout;

int next_slot = 1;

int parameter(float value) {
  const int slot = next_slot++;
  for (int k = 1; k <= kMaxSpectra; ++k) {
    parameter_table.values(slot, k) = value;
    parameter_table.errors(slot, k) = 0.1f;
  }
  return slot;
}

void add_line(DiscreteModelLayout& layout, int width, int intensity, int ratio, std::vector<fit_testing::Term> position) {
  fit_testing::Segment ratio_segment;
  if (ratio != 0) ratio_segment.push_back({ratio, 1, 1.0});
  layout.lines.push_back(DiscreteLine{{{width, 1, 1.0}}, {{intensity, 1, 1.0}}, ratio_segment, position});
}

void add_sextet(DiscreteModelLayout& layout, float shift, float field) {
  const int a = parameter(0.05f), r2 = parameter(0.667f), r3 = parameter(0.333f);
  const int d = parameter(shift), h = parameter(field), w = parameter(0.3f);
  const double r = 0.5711;
  const double c[6] = {-(0.5 + 1.5 * r), -(0.5 + 0.5 * r), -(0.5 - 0.5 * r), 0.5 - 0.5 * r, 0.5 + 0.5 * r, 0.5 + 1.5 * r};
  const int ratio[6] = {0, r2, r3, r3, r2, 0};
  for (int l = 0; l < 6; ++l) add_line(layout, w, a, ratio[l], {{h, 1, c[l]}, {d, 1, 1.0}});
}

// Six continuous lines: a sextet whose field has a Gaussian distribution, line l with the
// distribution width |c_l|·(FWHM of the fields).
void add_field_distribution(std::vector<DiscreteLine>& lines, float shift, float field) {
  const int a = parameter(0.05f), r2 = parameter(0.667f), r3 = parameter(0.333f);
  const int d = parameter(shift), h = parameter(field), w = parameter(0.3f), spread = parameter(1.5f);
  const double r = 0.5711;
  const double c[6] = {-(0.5 + 1.5 * r), -(0.5 + 0.5 * r), -(0.5 - 0.5 * r), 0.5 - 0.5 * r, 0.5 + 0.5 * r, 0.5 + 1.5 * r};
  const int ratio[6] = {0, r2, r3, r3, r2, 0};
  for (int l = 0; l < 6; ++l) {
    fit_testing::Segment ratio_segment;
    if (ratio[l] != 0) ratio_segment.push_back({ratio[l], 1, 1.0});
    lines.push_back(DiscreteLine{{{w, 1, 1.0}}, {{a, 1, 1.0}}, ratio_segment, {{h, 1, c[l]}, {d, 1, 1.0}},
                                 {{spread, 1, c[l] < 0.0 ? -c[l] : c[l]}}});
  }
}

void add_doublet(DiscreteModelLayout& layout, float shift, float half_splitting) {
  const int a = parameter(0.08f), d = parameter(shift), q = parameter(half_splitting), w = parameter(0.3f);
  add_line(layout, w, a, 0, {{d, 1, 1.0}, {q, 1, -1.0}});
  add_line(layout, w, a, 0, {{d, 1, 1.0}, {q, 1, 1.0}});
}

void add_singlet(DiscreteModelLayout& layout, float position) {
  const int a = parameter(0.1f), x0 = parameter(position), w = parameter(0.3f);
  add_line(layout, w, a, 0, {{x0, 1, 1.0}});
}

struct Setup {
  int spectra;
  int points;
  int q;
  int alpha;
  bool transmission;
  int sextets;
  int doublets;
  int singlets;
  int field_distributions;
};

// Builds the model; false when the grid or the storage cannot be set up.
bool build(const Setup& s) {
  fit_control = FitControl{};
  parameter_table = ParameterTable{};
  model_description = ModelDescription{};
  next_slot = 1;
  fit_control.spectrum_count = s.spectra;
  fit_control.point_count = s.points;
  for (int k = 1; k <= s.spectra; ++k) {
    for (int j = 1; j <= s.points; ++j) {
      spectrum_points.x(k, j) = -10.0f + 20.0f * static_cast<float>(j - 1) / static_cast<float>(s.points - 1);
    }
  }
  background_model = BackgroundModel{};
  background_model.background_param_count = 1;
  parameter(1e6f);
  DiscreteModelLayout layout;
  layout.segments = {1, 2, 1};
  for (int i = 0; i < s.sextets; ++i) add_sextet(layout, 0.1f * static_cast<float>(i), 3.0f + 0.5f * static_cast<float>(i));
  for (int i = 0; i < s.doublets; ++i) add_doublet(layout, 0.3f + 0.2f * static_cast<float>(i), 0.4f + 0.3f * static_cast<float>(i));
  for (int i = 0; i < s.singlets; ++i) add_singlet(layout, -1.0f + 2.0f * static_cast<float>(i));
  fit_testing::MixedModelLayout mixed;
  mixed.continuous_segments = {1, 2, 1, 1};
  for (int i = 0; i < s.field_distributions; ++i) add_field_distribution(mixed.continuous, 0.2f, 4.0f + 0.5f * static_cast<float>(i));
  if (s.transmission) {
    model_description.transmission_mode = 1;
    model_description.source_param(kSourceArea) = parameter(1.0f);
    model_description.source_param(kSourceGaussianWidth) = parameter(0.05f);
    model_description.source_param(kSourceLorentzianWidth) = parameter(0.2f);
  }
  fit_control.param_count = next_slot - 1;
  component_counts.component_kind_count = 3;
  if (s.field_distributions > 0) {
    mixed.discrete_segments = layout.segments;
    mixed.discrete = layout.lines;
    fit_testing::build_mixed_model(mixed, s.transmission ? kClassContinuousDiscreteTransmission
                                                         : (layout.lines.empty() ? kClassContinuous : kClassContinuousDiscrete));
  } else {
    fit_testing::build_discrete_model(layout, s.transmission ? kClassDiscreteTransmission : kClassDiscrete);
  }
  if (setup_model_grid(s.q, s.alpha) != kGridOk) return false;
  if (open_paged_storage(transform_work, kPagingUnit, kPagingFileName, paging_control.matrix_rows,
                         paging_control.matrix_columns + 3) != 0) {
    return false;
  }
  place_kernel_column(transform_work);
  return true;
}

void value_and_derivative_passes(benchmark::State& state, Setup s) {
  if (!build(s)) {
    state.SkipWithError("model not set up");
    return;
  }
  const int npar = fit_control.param_count;
  std::vector<double> out(static_cast<std::size_t>(npar) * kMaxSpectra);
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 1; k <= s.spectra; ++k) {
      for (int j = 1; j <= s.points; ++j) sum += model_value_at_point(kMaxPoints, k, spectrum_points.x, j);
    }
    for (int k = 1; k <= s.spectra; ++k) {
      for (int j = 1; j <= s.points; ++j) {
        model_derivatives_at_point(model_value_at_point, npar, kMaxPoints, spectrum_points.x, out, j, k);
      }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["spectra"] = s.spectra;
  state.counters["parameters"] = npar;
  state.counters["matrix_rows"] = paging_control.matrix_rows;
  close_paged_storage(true);
}

// Data from the model at the start values, Poisson weights, then every line parameter 2 % off, so
// that the approximation has work to do; no stop test but the method's.
void prepare_fit(const Setup& s) {
  FitControl& fc = fit_control;
  fc.alim = -1;
  fc.timlim = -1;
  fc.qlim = -1;
  fc.rlim = -1;
  fc.dlim = -1;
  fc.a0 = 0;
  fc.approximation_no = 0;
  for (int k = 1; k <= s.spectra; ++k) {
    parameter_table.first_approximation(k) = 0;
    parameter_table.approximation(k) = 0;
    for (int j = 1; j <= s.points; ++j) {
      const float y = model_value_at_point(kMaxPoints, k, spectrum_points.x, j);
      spectrum_points.measured(k, j) = y;
      spectrum_points.weight(k, j) = y > 0.0f ? 1.0f / y : 0.0f;
    }
    for (int i = 2; i <= fit_control.param_count; ++i) parameter_table.values(i, k) *= 1.02f;
  }
}

void approximation(benchmark::State& state, Setup s) {
  if (!build(s)) {
    state.SkipWithError("model not set up");
    return;
  }
  prepare_fit(s);
  start_fit(model_value_at_point, model_derivatives_at_point, nullptr);
  const ParameterTable start_table = parameter_table;
  const FitControl start_control = fit_control;
  const MinimiserState start_state = minimiser_state;
  for (auto _ : state) {
    fit_iteration(model_value_at_point, model_derivatives_at_point, nullptr);
    state.PauseTiming();
    parameter_table = start_table;
    fit_control = start_control;
    minimiser_state = start_state;
    objective_function(model_value_at_point);
    state.ResumeTiming();
  }
  state.counters["spectra"] = s.spectra;
  state.counters["free"] = static_cast<double>(minimiser_state.free_count);
  state.counters["threads"] = std::min(pass_thread_count(), s.spectra);
  close_paged_storage(true);
}

BENCHMARK_CAPTURE(value_and_derivative_passes, a_sextet_512_class5, Setup{1, 512, 1, 1, false, 1, 0, 0, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(value_and_derivative_passes, b_sextet_doublet_1024_class2_q2_alpha2,
                  Setup{1, 1024, 2, 2, true, 1, 1, 0, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(value_and_derivative_passes, c_16x2048_10_components_class5, Setup{16, 2048, 1, 1, false, 6, 2, 2, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(value_and_derivative_passes, c_16x2048_10_components_class2, Setup{16, 2048, 1, 1, true, 6, 2, 2, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(value_and_derivative_passes, d_sextet_field_distribution_1024_class3_q2_alpha2,
                  Setup{1, 1024, 2, 2, false, 1, 0, 0, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(approximation, e_sextet_512_class5, Setup{1, 512, 1, 1, false, 1, 0, 0, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(approximation, f_16x2048_10_components_class5, Setup{16, 2048, 1, 1, false, 6, 2, 2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(approximation, f_16x2048_10_components_class2, Setup{16, 2048, 1, 1, true, 6, 2, 2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
