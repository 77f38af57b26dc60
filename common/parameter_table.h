// The parameters of the model of every series member: values, error estimates, bounds and series
// links per slot and spectrum, the one list of parameter names all members share, and the
// approximation numbers and residual sum of each spectrum.
#pragma once

#include <string_view>

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "common/text_field.h"

namespace pelmar {

// 8 characters: quantity code (2), line digit, kind letter (S, D, L), two-digit component number,
// mode letter, blank; or a global name (B1R3, B2, SCORR, SRCS, SRCWG, SRCWL).
using ParameterName = BlankText<kParameterNameLength>;

// Indexed (slot 1..205, spectrum 1..16).
struct ParameterTable {
  Array2<float, kMaxSlots, kMaxSpectra> values;
  Array2<float, kMaxSlots, kMaxSpectra> errors;   // error estimate (> 0 free, 0 fixed) or error
  Array2<float, kMaxSlots, kMaxSpectra> lower;    // a pair with lower >= upper is no bound
  Array2<float, kMaxSlots, kMaxSpectra> upper;
  Array2<int, kMaxSlots, kMaxSpectra> series_link;   // L > 0: equal to slot of spectrum L; -1 source
  Array1<ParameterName, kMaxSlots> names;
  Array1<int, kMaxSpectra> first_approximation;
  Array1<int, kMaxSpectra> approximation;
  Array1<double, kMaxSpectra> residual_sum;
};

extern ParameterTable parameter_table;

// The bounds a pair (lower, upper) of the table sets on a value.  A pair with lower < upper bounds
// both sides ([0, 10] for (0, 10) too).  Otherwise a bound of 0 is no bound on its side: lower > 0
// with upper 0 bounds from below only, lower 0 with upper < 0 from above only; the open side is
// the largest float.  Any other pair sets no bound (active false).
struct ActiveBounds {
  bool active = false;
  float low = 0.0f;
  float high = 0.0f;
  bool has_low = false;    // the lower side is a bound of the table (not the open side)
  bool has_high = false;
};
ActiveBounds active_bounds(float lower, float upper);

// True when every position of the 8-character pattern is "/" or equals the name's character
// there (a blank matches only a blank).
bool name_matches(std::string_view pattern, const ParameterName& name);

}  // namespace pelmar
