#include "results/fraction_errors.h"

#include <algorithm>
#include <cmath>

#include "fit/single_precision.h"

namespace pelmar {

ErrorSums error_sums(const SlotVector& g, int first, int last, const CovarianceMatrix& c) {
  // Extended precision: products of large areas and variances stay within its range.
  ErrorSums sums;
  first = std::max(first, 1);
  last = std::min(last, c.order);
  for (int i = first; i <= last; ++i) {
    const long double gi = g(i);
    if (gi == 0.0L) continue;
    sums.diagonal += gi * gi * c(i, i);
    long double off = 0.0L;
    for (int j = first; j < i; ++j) off += static_cast<long double>(g(j)) * c(i, j);
    sums.full += gi * gi * c(i, i) + 2.0L * gi * off;
  }
  sums.full = std::max(sums.full, 0.0L);
  sums.undetermined = c.depends_on_undetermined(g, first, last);
  return sums;
}

namespace {

float to_float(long double v) {
  return to_single(static_cast<double>(std::min(v, static_cast<long double>(kBigValue))));
}

}  // namespace

Fraction quotient_with_errors(double numerator, const SlotVector& numerator_derivatives,
                              double denominator, const SlotVector& denominator_derivatives,
                              int first, int last, const CovarianceMatrix& c) {
  Fraction f;
  if (denominator == 0.0) {
    // 0/0 or N/0: the quotient is not defined, so neither is its error.
    f.undetermined = true;
    return f;
  }
  f.value = to_single(numerator / denominator);
  SlotVector g;
  for (int i = std::max(first, 1); i <= std::min(last, kMaxSlots); ++i)
    g(i) = numerator_derivatives(i) * denominator - numerator * denominator_derivatives(i);
  const ErrorSums sums = error_sums(g, first, last, c);
  const long double d2 = static_cast<long double>(denominator) * denominator;
  f.delta1 = to_float(std::sqrt(sums.diagonal) / d2);
  f.delta2 = to_float(std::sqrt(sums.full) / d2);
  f.undetermined = sums.undetermined;
  return f;
}

}  // namespace pelmar
