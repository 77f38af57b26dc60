// A quotient of two area sums with its two errors from the covariance matrix: one without the
// correlations of the parameters (delta1), one with the full matrix (delta2).
#pragma once

#include "common/capacities.h"
#include "common/fixed_array.h"
#include "fit/fit_statistics.h"

namespace pelmar {

// A value with the derivatives by the parameter slots (entries first..last are read).
using SlotVector = Array1<double, kMaxSlots>;

struct Fraction {
  float value = 0.0f;
  float delta1 = 0.0f;   // without correlations
  float delta2 = 0.0f;   // with the full covariance
  bool undetermined = false;  // the errors depend on a slot whose error is undetermined
};

// N/D over the derivative slots first..last: with g(i) = N(i)·D − N·D(i),
// delta1 = √(Σ g(i)²·C(i, i)) / D² and delta2 = √(max(0, Σ_i Σ_j g(i)·g(j)·C(i, j))) / D².
// A denominator of 0 gives 0 with errors 0, marked undetermined: the quotient is not defined.
Fraction quotient_with_errors(double numerator, const SlotVector& numerator_derivatives,
                              double denominator, const SlotVector& denominator_derivatives,
                              int first, int last, const CovarianceMatrix& c);

// The two error sums of a vector g over the slots first..last: Σ g(i)²·C(i, i) and the clamped
// full quadratic form max(0, Σ_i Σ_j g(i)·g(j)·C(i, j)).  Both are undetermined when g reaches a
// marked slot (the first reads its variance) or leans on a dropped direction; an entry below
// 1e-5 of magnitude(i), the size of the terms g(i) is the difference of, is their rounding and
// reaches nothing.
struct ErrorSums {
  long double diagonal = 0.0L;
  long double full = 0.0L;
  bool undetermined = false;  // g reaches a marked slot or leans on a dropped direction
};
ErrorSums error_sums(const SlotVector& g, const SlotVector& magnitude, int first, int last,
                     const CovarianceMatrix& c);

}  // namespace pelmar
