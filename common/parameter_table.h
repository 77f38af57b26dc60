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

// Indexed (slot 1..205, spectrum 1..16).  A spectrum's slots lie together: a task of one
// spectrum and a few parameters touches a few hundred bytes of each array, not all of it.
struct ParameterTable {
  ColumnArray2<float, kMaxSlots, kMaxSpectra> values;
  ColumnArray2<float, kMaxSlots, kMaxSpectra> errors;   // error estimate (> 0 free, 0 fixed) or error
  ColumnArray2<float, kMaxSlots, kMaxSpectra> lower;    // a pair with lower >= upper is no bound
  ColumnArray2<float, kMaxSlots, kMaxSpectra> upper;
  ColumnArray2<int, kMaxSlots, kMaxSpectra> series_link;   // L > 0: equal to slot of spectrum L; -1 source
  Array1<ParameterName, kMaxSlots> names;
  Array1<int, kMaxSpectra> first_approximation;
  Array1<int, kMaxSpectra> approximation;
  Array1<double, kMaxSpectra> residual_sum;
};

extern ParameterTable parameter_table;

// The bounds a pair (lower, upper) of the table sets on a value, one rule for the minimiser, the
// parameter file's reader and its writer: a bound of 0 is no bound on its side, any other value
// bounds its side (FROM -5 alone allows every value from -5 up; FROM 0 TO 10 every value up to 10).
// The open side of a one-sided pair is the largest float.  A pair of equal bounds other than 0
// holds the value there (see `held_by_bounds`).  A pair with lower > upper admits no value: the
// reader refuses it, and it bounds nothing here.
struct ActiveBounds {
  bool active = false;
  float low = 0.0f;
  float high = 0.0f;
  bool has_low = false;    // the lower side is a bound of the table (not the open side)
  bool has_high = false;
};
ActiveBounds active_bounds(float lower, float upper);

// True when the pair admits the value.
bool within_bounds(float value, float lower, float upper);

// True when the pair holds its parameter at one value (FROM x TO x, x not 0): the minimiser keeps
// such a parameter fixed, whatever its error estimate says.
bool held_by_bounds(float lower, float upper);

// A parameter the minimiser moves: its error estimate is above 0 and its bounds do not hold it.
bool moved_by_fit(float error, float lower, float upper);

// True when every position of the 8-character pattern is "/" or equals the name's character
// there (a blank matches only a blank).
bool name_matches(std::string_view pattern, const ParameterName& name);

}  // namespace pelmar
