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

// Called at the start of a run, after every approximation and when the factorization gives up.
using ReportCallback = std::function<void()>;

}  // namespace pelmar
