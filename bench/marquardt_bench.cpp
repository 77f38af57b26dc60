// Cost of one approximation of the minimiser for a series of 16 spectra of 2048 points with 200
// free parameters: independent spectra (13 slots each, 8 of them fixed), and one model of 200
// parameters shared by all 16 spectra through series links (a dense normal matrix of order 200).
// Wall time: the spectra and the normal equations use the threads PELMAR_THREADS allows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "common/fit_control.h"
#include "common/parameter_table.h"
#include "common/spectrum_records.h"
#include "fit/fit_control.h"
#include "fit/marquardt.h"
#include "fit/stop_tests.h"

namespace pelmar {
namespace {

// Slot 1 the baseline, then per line depth, position and width: y = p1 - sum of Lorentzians.
double lines_value(double x, const float* p, int npar) {
  double y = p[0];
  for (int s = 1; s + 2 < npar; s += 3) {
    const double h = 0.5 * p[s + 2], d = x - p[s + 1];
    y -= p[s] * h * h / (d * d + h * h);
  }
  return y;
}

void lines_derivatives(double x, const float* p, int npar, double* out) {
  out[0] = 1.0;
  for (int s = 1; s + 2 < npar; s += 3) {
    const double h = 0.5 * p[s + 2], d = x - p[s + 1];
    const double n = d * d + h * h, l = h * h / n;
    out[s] = -l;
    out[s + 1] = -p[s] * 2 * h * h * d / (n * n);
    out[s + 2] = -p[s] * h * d * d / (n * n);
  }
  for (int s = npar - (npar - 1) % 3; s < npar; ++s) out[s] = 0.0;
}

struct Setup {
  int npar;
  bool linked;   // every slot of spectra 2..16 linked to spectrum 1
};

std::vector<float> params_of(int k, int npar) {
  std::vector<float> p(static_cast<std::size_t>(npar));
  for (int i = 1; i <= npar; ++i) p[i - 1] = parameter_table.values(i, k);
  return p;
}

void prepare(const Setup& s) {
  fit_control = FitControl{};
  fit_control.spectrum_count = 16;
  reset_fit_data();
  fit_control.param_count = s.npar;
  fit_control.point_count = 2048;
  fit_control.alim = -1;
  fit_control.timlim = -1;
  fit_control.qlim = -1;
  fit_control.rlim = -1;
  fit_control.dlim = -1;
  const int lines = (s.npar - 1) / 3;
  for (int k = 1; k <= 16; ++k) {
    parameter_table.first_approximation(k) = 0;
    parameter_table.values(1, k) = 1e5f;
    for (int l = 0; l < lines; ++l) {
      parameter_table.values(2 + 3 * l, k) = 2000.0f + 10.0f * l;
      parameter_table.values(3 + 3 * l, k) = -8.0f + 16.0f * (l + 0.5f) / lines;
      parameter_table.values(4 + 3 * l, k) = 0.3f;
    }
    for (int i = 1; i <= s.npar; ++i) {
      parameter_table.errors(i, k) = 1.0f;
      parameter_table.series_link(i, k) = s.linked ? (k == 1 ? -1 : 1) : 0;
    }
    if (!s.linked && k > 8) parameter_table.errors(s.npar, k) = 0.0f;   // 16*13 - 8 = 200 free
    for (int j = 1; j <= 2048; ++j) {
      const float x = -8.0f + 16.0f * (j - 1) / 2047;
      spectrum_points.x(k, j) = x;
      // Data from slightly different values, so the first approximation has work to do.
      const auto p = params_of(k, s.npar);
      std::vector<float> q(p);
      for (std::size_t i = 2; i < q.size(); i += 3) q[i] += 0.01f;
      spectrum_points.measured(k, j) = static_cast<float>(lines_value(x, q.data(), s.npar));
    }
  }
  poisson_weights();
}

void BM_Approximation(benchmark::State& state) {
  const Setup s{static_cast<int>(state.range(0)), state.range(1) != 0};
  prepare(s);
  const ValueCallback value = [&](int, int k, const PointX& x, int j) {
    float p[kMaxSlots] = {};
    for (int i = 1; i <= s.npar; ++i) p[i - 1] = parameter_table.values(i, k);
    return static_cast<float>(lines_value(x(k, j), p, s.npar));
  };
  const DerivativeCallback derivatives = [&](const ValueCallback&, int npar, int,
                                             const PointX& x, std::span<double> out, int j,
                                             int k) {
    float p[kMaxSlots] = {};
    for (int i = 1; i <= npar; ++i) p[i - 1] = parameter_table.values(i, k);
    lines_derivatives(x(k, j), p, npar, out.data() + (k - 1) * npar);
  };
  start_fit(value, derivatives, nullptr);
  const ParameterTable start_table = parameter_table;
  const FitControl start_control = fit_control;
  const MinimiserState start_state = minimiser_state;
  for (auto _ : state) {
    fit_iteration(value, derivatives, nullptr);
    state.PauseTiming();
    parameter_table = start_table;
    fit_control = start_control;
    minimiser_state = start_state;
    state.ResumeTiming();
  }
  state.counters["free"] = static_cast<double>(minimiser_state.free_count);
}

BENCHMARK(BM_Approximation)
    ->Args({13, 0})
    ->Args({199, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ArgNames({"npar", "linked"});

}  // namespace
}  // namespace pelmar
