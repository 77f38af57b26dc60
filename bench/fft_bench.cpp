// Forward plus inverse real transform of the lengths of the evaluation grid: the system's own
// transform next to FFTW's real-to-complex and complex-to-real plans (FFTW_ESTIMATE), in place
// (the layout of the system's transform) and out of place.  FFTW does not scale, so its loop
// multiplies by 1/n once per pair, as the system's transform does.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstddef>
#include <vector>

#include "fit/fft.h"

namespace {

std::vector<double> test_signal(int n) {
  std::vector<double> v(static_cast<std::size_t>(n) + 2, 0.0);
  for (int j = 0; j < n; ++j) v[static_cast<std::size_t>(j)] = static_cast<double>((j * 7919) % 1009) / 1009.0 - 0.5;
  return v;
}

void own_real_fft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> data = test_signal(n);
  int forward = 1, inverse = -1;
  pelmar::real_fft(data.data(), n, forward);   // tabulates the length once, outside the timing
  pelmar::real_fft(data.data(), n, inverse);
  for (auto _ : state) {
    pelmar::real_fft(data.data(), n, forward);
    pelmar::real_fft(data.data(), n, inverse);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  if (forward != 1 || inverse != -1) state.SkipWithError("length refused");
}

void fftw_in_place(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double* data = fftw_alloc_real(static_cast<std::size_t>(n) + 2);
  fftw_complex* spectrum = reinterpret_cast<fftw_complex*>(data);
  fftw_plan r2c = fftw_plan_dft_r2c_1d(n, data, spectrum, FFTW_ESTIMATE);
  fftw_plan c2r = fftw_plan_dft_c2r_1d(n, spectrum, data, FFTW_ESTIMATE);
  const std::vector<double> signal = test_signal(n);
  for (int j = 0; j < n + 2; ++j) data[j] = signal[static_cast<std::size_t>(j)];
  const double scale = 1.0 / n;
  for (auto _ : state) {
    fftw_execute(r2c);
    fftw_execute(c2r);
    for (int j = 0; j < n; ++j) data[j] *= scale;
    benchmark::DoNotOptimize(data);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(r2c);
  fftw_destroy_plan(c2r);
  fftw_free(data);
}

void fftw_out_of_place(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double* data = fftw_alloc_real(static_cast<std::size_t>(n));
  fftw_complex* spectrum = fftw_alloc_complex(static_cast<std::size_t>(n) / 2 + 1);
  fftw_plan r2c = fftw_plan_dft_r2c_1d(n, data, spectrum, FFTW_ESTIMATE);
  fftw_plan c2r = fftw_plan_dft_c2r_1d(n, spectrum, data, FFTW_ESTIMATE);
  const std::vector<double> signal = test_signal(n);
  for (int j = 0; j < n; ++j) data[j] = signal[static_cast<std::size_t>(j)];
  const double scale = 1.0 / n;
  for (auto _ : state) {
    fftw_execute(r2c);
    fftw_execute(c2r);
    for (int j = 0; j < n; ++j) data[j] *= scale;
    benchmark::DoNotOptimize(data);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(r2c);
  fftw_destroy_plan(c2r);
  fftw_free(spectrum);
  fftw_free(data);
}

void grid_lengths(benchmark::internal::Benchmark* b) {
  for (int n : {1024, 2048, 3072, 4096, 16384, 131072}) b->Arg(n);
}

BENCHMARK(own_real_fft)->Apply(grid_lengths);
BENCHMARK(fftw_in_place)->Apply(grid_lengths);
BENCHMARK(fftw_out_of_place)->Apply(grid_lengths);

}  // namespace
