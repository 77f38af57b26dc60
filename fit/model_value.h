// The spectrum model at one measured point, Y = B1·(B2 − F), and its row of derivatives by the
// parameters: the value and derivative callbacks of the minimiser, also used wherever the model
// curve is needed outside a fit.
#pragma once

#include <span>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "fit/model_callbacks.h"

namespace pelmar {

// Per spectrum and point the background factor B1 and the line term B2 − F of the latest
// evaluation of that point, indexed (spectrum, point).
struct ModelValueCache {
  Array2<double, kMaxSpectra, kMaxPoints> background_factor;
  Array2<double, kMaxSpectra, kMaxPoints> line_term;
};

extern ModelValueCache model_value_cache;

// Y(j, k) rounded to single precision, at x = x(k, j); fills the cache entry (j, k).  The points
// of a spectrum are asked for in increasing order from point 1, whose call computes F for the
// whole spectrum.  A point or spectrum outside the capacities gives 0.
float model_value_at_point(int x_capacity, int k, const PointX& x, int j);

// out[(k − 1)·npar + i − 1] = ∂Y(j, k)/∂p_i for every parameter slot i of the work matrix (at
// most npar), from the cache entry that model_value_at_point wrote for (j, k).
void model_derivatives_at_point(const ValueCallback& value, int npar, int x_capacity, const PointX& x,
                                std::span<double> out, int j, int k);

}  // namespace pelmar
