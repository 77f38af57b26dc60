// Forward plus inverse real transform of the lengths of the evaluation grid: the system's own
// transform next to FFTW's real-to-complex and complex-to-real plans (FFTW_ESTIMATE), in place
// (the layout of the system's transform) and out of place.  FFTW does not scale, so its loop
// multiplies by 1/n once per pair, as the system's transform does.  ratio_to_fftw times the
// three in turn, batch by batch, and reports the best time of each and the ratios, so that a
// busy machine slows all three alike.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "numerics/fft.h"

namespace {

// Returns n+2 values with the last two left at zero, so the same vector fills FFTW's in-place
// layout of n/2+1 complex values; each sample lies in [-0.5, 0.5), e.g. j = 1 gives 7919 % 1009 =
// 856, and 856/1009 - 0.5 ≈ 0.348.
std::vector<double> test_signal(int n) {
  std::vector<double> v(static_cast<std::size_t>(n) + 2, 0.0);
  for (int j = 0; j < n; ++j) v[static_cast<std::size_t>(j)] = static_cast<double>((j * 7919) % 1009) / 1009.0 - 0.5;
  return v;
}

void own_real_fft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> data = test_signal(n);
  // The directions are passed as variables and checked after the loop: a value other than 1 or -1
  // afterwards is reported as "length refused".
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
  // The real buffer of n+2 doubles is read as n/2+1 complex values, which is what makes the
  // transform in place.
  fftw_complex* spectrum = reinterpret_cast<fftw_complex*>(data);
  fftw_plan r2c = fftw_plan_dft_r2c_1d(n, data, spectrum, FFTW_ESTIMATE);
  fftw_plan c2r = fftw_plan_dft_c2r_1d(n, spectrum, data, FFTW_ESTIMATE);
  const std::vector<double> signal = test_signal(n);
  // Copies the two zero slots as well, so the buffer is fully set before the first transform.
  for (int j = 0; j < n + 2; ++j) data[j] = signal[static_cast<std::size_t>(j)];
  const double scale = 1.0 / n;
  for (auto _ : state) {
    fftw_execute(r2c);
    fftw_execute(c2r);
    // Only the first n values are signal; the two extra slots belong to the spectrum and are left
    // unscaled.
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
  // Out of place the real array needs only n doubles, and the spectrum gets its own n/2+1 complex
  // values.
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

// Best time per forward+inverse pair of the three, measured in alternating batches; the second
// argument 1 restricts the system's transform to its portable kernels.
void ratio_to_fftw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Set before any transform, including the untimed warm-up, so every call of the system's
  // transform in this run uses the chosen kernels.
  pelmar::fft_use_portable_kernels(state.range(1) != 0);
  const std::vector<double> signal = test_signal(n);
  std::vector<double> own = signal;
  double* in_place = fftw_alloc_real(static_cast<std::size_t>(n) + 2);
  double* real_out = fftw_alloc_real(static_cast<std::size_t>(n));
  fftw_complex* spectrum = fftw_alloc_complex(static_cast<std::size_t>(n) / 2 + 1);
  fftw_complex* in_place_spectrum = reinterpret_cast<fftw_complex*>(in_place);
  fftw_plan r2c_in = fftw_plan_dft_r2c_1d(n, in_place, in_place_spectrum, FFTW_ESTIMATE);
  fftw_plan c2r_in = fftw_plan_dft_c2r_1d(n, in_place_spectrum, in_place, FFTW_ESTIMATE);
  fftw_plan r2c_out = fftw_plan_dft_r2c_1d(n, real_out, spectrum, FFTW_ESTIMATE);
  fftw_plan c2r_out = fftw_plan_dft_c2r_1d(n, spectrum, real_out, FFTW_ESTIMATE);
  // Copies all n+2 values into the in-place buffer but only n into the out-of-place one, matching
  // the two layouts.
  std::copy(signal.begin(), signal.end(), in_place);
  std::copy(signal.begin(), signal.begin() + n, real_out);
  const double scale = 1.0 / n;
  // About 200000 samples per batch whatever the length: n = 1024 gives 195 pairs, while n = 131072
  // gives 1, since integer division yields 0 there.
  const int batch = std::max(1, 200000 / n);
  using Clock = std::chrono::steady_clock;
  // Start far above any real time so that the first batch sets each best.
  double best_own = 1e30, best_in = 1e30, best_out = 1e30;
  int forward = 1, inverse = -1;
  pelmar::real_fft(own.data(), n, forward);
  pelmar::real_fft(own.data(), n, inverse);
  // Nanoseconds per forward+inverse pair: the batch's duration divided by its pair count.
  auto per_pair = [batch](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::nano>(b - a).count() / batch;
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int r = 0; r < batch; ++r) {
      pelmar::real_fft(own.data(), n, forward);
      pelmar::real_fft(own.data(), n, inverse);
    }
    // Forces the batch's writes to be complete before the next time stamp is taken.
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    for (int r = 0; r < batch; ++r) {
      fftw_execute(r2c_in);
      fftw_execute(c2r_in);
      for (int j = 0; j < n; ++j) in_place[j] *= scale;
    }
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    for (int r = 0; r < batch; ++r) {
      fftw_execute(r2c_out);
      fftw_execute(c2r_out);
      for (int j = 0; j < n; ++j) real_out[j] *= scale;
    }
    benchmark::ClobberMemory();
    const auto t3 = Clock::now();
    best_own = std::min(best_own, per_pair(t0, t1));
    best_in = std::min(best_in, per_pair(t1, t2));
    best_out = std::min(best_out, per_pair(t2, t3));
  }
  state.counters["own_ns"] = best_own;
  state.counters["fftw_in_ns"] = best_in;
  state.counters["fftw_out_ns"] = best_out;
  // A ratio above 1 means the system's transform was slower than FFTW, e.g. 1200 ns against 800 ns
  // gives 1.5.
  state.counters["ratio_in"] = best_own / best_in;
  state.counters["ratio_out"] = best_own / best_out;
  fftw_destroy_plan(r2c_in);
  fftw_destroy_plan(c2r_in);
  fftw_destroy_plan(r2c_out);
  fftw_destroy_plan(c2r_out);
  fftw_free(spectrum);
  fftw_free(real_out);
  fftw_free(in_place);
  // Restores the default kernels so that benchmarks run after this one are not left on the
  // portable ones.
  pelmar::fft_use_portable_kernels(false);
}

void grid_lengths(benchmark::internal::Benchmark* b) {
  // 3072 is the one length that is not a power of two.
  for (int n : {1024, 2048, 3072, 4096, 16384, 131072}) b->Arg(n);
}

BENCHMARK(own_real_fft)->Apply(grid_lengths);
BENCHMARK(fftw_in_place)->Apply(grid_lengths);
BENCHMARK(fftw_out_of_place)->Apply(grid_lengths);
void grid_lengths_both_kernels(benchmark::internal::Benchmark* b) {
  for (int portable : {0, 1}) {
    // Each length is measured twice, first with the default kernels (0) and then with the portable
    // ones (1).
    for (int n : {1024, 2048, 3072, 4096, 16384, 131072}) b->Args({n, portable});
  }
}

// Each case runs for at least two seconds, giving the alternating batches more chances at a best
// time.
BENCHMARK(ratio_to_fftw)->Apply(grid_lengths_both_kernels)->MinTime(2.0);

}  // namespace
