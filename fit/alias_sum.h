// The sum of a Fourier-space integrand over the aliases of one frequency: the frequencies that
// differ by whole multiples of the inverse data step fall on the same coefficient when the
// spectrum is sampled at the data points, so their contributions are added to it.
#pragma once

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "fit/line_request.h"

namespace pelmar {

// An integrand of the model passes: real or imaginary part (request.part) of a transform or of its
// derivative by parameter slot request.slot at frequency t.
using Integrand = double (*)(LineRequest& request, const ParameterValues& params, float t);

// Per derivative index m − 1 (m = 1 the value, m = i + 1 the slot i) the summed real and
// imaginary parts.
struct AliasSums {
  Array1<double, kMaxSlots + 1> re;
  Array1<double, kMaxSlots + 1> im;
};

// For m = 1..i0 + 1 (i0 = request.slot on entry, at most kMaxSlots) sums the complex integrand of
// derivative index m − 1 over s = t + a·step, a = −below..above:
//   sums(m) = Σ_a integrand(s_a)·e^(−2πi·a·alias_cycles).
// The phase factor is the one the alias frequency takes at the grid start x0′ relative to the base
// frequency, alias_cycles = x0′/h for step = 1/h: without it the aliases of a grid whose start is
// not a whole number of steps from 0 add with wrong phases.  The alias frequencies are formed by
// repeated single-precision addition of the step.  Each frequency is asked for with the highest
// index first, so that an integrand that forms all its derivatives at once does so at the first
// call.  out_re, out_im receive sums(i0 + 1) rounded to single precision; the request's slot and
// part are restored.
void sum_over_grid(float& out_re, float& out_im, AliasSums& sums, Integrand integrand, LineRequest& request,
                   const ParameterValues& params, float t, float step, int above, int below,
                   double alias_cycles);

}  // namespace pelmar
