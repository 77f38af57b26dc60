// The callbacks through which the minimiser evaluates the model and reports an approximation.
#pragma once

#include <functional>
#include <span>

#include "common/capacities.h"
#include "common/fixed_array.h"

namespace pelmar {

// The x values of the spectrum points, indexed (spectrum, point).
using PointX = Array2<float, kMaxSpectra, kMaxPoints>;

// Returns the model value Y(j, k) of point j of spectrum k; x_capacity is the capacity of a
// spectrum's points (2048).
using ValueCallback = std::function<float(int x_capacity, int k, const PointX& x, int j)>;

// Fills the derivatives of Y(j, k) by the parameters of spectrum k: out[(k - 1) * npar + i - 1]
// for slots i = 1..npar; out holds npar entries per spectrum of the series and is zero on entry.
// The value callback is passed for a model that has to repeat its value pass.
using DerivativeCallback = std::function<void(const ValueCallback& value, int npar,
                                              int x_capacity, const PointX& x,
                                              std::span<double> out, int j, int k)>;

// The passes over the spectra of a series (the objective, the normal equations, the statistics
// of a series) run the spectra side by side on the pass pool (fit/pass_threads.h), so a value or
// derivative callback is called for several spectra at once.  Both sides keep to this:
// - every call for one spectrum k within a pass comes from one thread, its points in increasing
//   order from j = 1 (the call at j = 1 may start the spectrum's own model pass);
// - a call for spectrum k writes only the entries of spectrum k in `out`, records indexed by
//   spectrum k (model_value_cache(k, .)), and the calling thread's own workspace
//   (model_workspace()); the shared records it reads (parameter values, points, the compiled
//   model) are not written by anyone while the pass runs;
// - a derivative call for (j, k) may use what the latest value call for (j, k) left, so the
//   derivatives are asked for at the parameter values of the latest value pass;
// - a callback shows no message, calls no platform hook and throws nothing: an exception leaving
//   a task on a pool thread ends the program.
// The results then do not depend on the number of threads nor on which thread runs a spectrum.

// Called at the start of a run, after every approximation and when the factorization gives up.
using ReportCallback = std::function<void()>;

}  // namespace pelmar
