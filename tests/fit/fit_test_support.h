// Helpers of the fit tests: a clean state of the shared fit records, a settable run clock, and
// a model given by two plain functions of the parameter table.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "common/fit_control.h"
#include "common/spectrum_records.h"
#include "fit/fit_control.h"
#include "fit/minimiser_work.h"
#include "fit/model_callbacks.h"
#include "common/parameter_table.h"
#include "fit/stop_tests.h"

namespace pelmar::fit_testing {

// A run clock the test sets by hand, in milliseconds.
inline std::int64_t fake_ms = 0;
inline std::int64_t fake_clock() { return fake_ms; }

// Resets the fit records for a series of nspec spectra with npar parameters and n points each.
inline void reset_fit_state(int nspec, int npar, int n) {
  fit_control = FitControl{};
  fit_control.spectrum_count = nspec;
  parameter_table = ParameterTable{};
  reset_fit_data();
  fit_control.param_count = npar;
  fit_control.point_count = n;
  minimiser_state = MinimiserState{};
  minimiser_work = MinimiserWork{};
  fake_ms = 0;
  set_run_clock_source(&fake_clock);
}

// A count that the callbacks of different spectra, which may run on different threads at the
// same time, can raise together.
struct CallCount {
  std::atomic<int> n{0};
  CallCount() = default;
  CallCount(const CallCount& other) : n(other.n.load()) {}
  CallCount& operator=(const CallCount& other) {
    n = other.n.load();
    return *this;
  }
  void operator++() { ++n; }
  operator int() const { return n.load(); }
};

// A model of one spectrum point given as functions of the parameter values of that spectrum.
// Its callbacks may run for different spectra at the same time, as the minimiser runs them.
struct TestModel {
  // y(k, x, p): p[0..npar-1] are the slots of spectrum k.
  std::function<double(int k, double x, std::span<const double> p)> y;
  // dy/dp into out[0..npar-1].
  std::function<void(int k, double x, std::span<const double> p, std::span<double> out)> dy;
  CallCount value_calls;
  CallCount derivative_calls;

  std::vector<double> params(int k) const {
    std::vector<double> p(static_cast<std::size_t>(fit_control.param_count));
    for (int i = 1; i <= fit_control.param_count; ++i)
      p[static_cast<std::size_t>(i - 1)] = parameter_table.values(i, k);
    return p;
  }

  ValueCallback value() {
    return [this](int, int k, const PointX& x, int j) {
      ++value_calls;
      const double v = y(k, x(k, j), params(k));
      return static_cast<float>(v);
    };
  }

  DerivativeCallback derivatives() {
    return [this](const ValueCallback&, int npar, int, const PointX& x, std::span<double> out,
                  int j, int k) {
      ++derivative_calls;
      const auto p = params(k);
      dy(k, x(k, j), p, out.subspan(static_cast<std::size_t>((k - 1) * npar),
                                    static_cast<std::size_t>(npar)));
    };
  }
};

}  // namespace pelmar::fit_testing
