#include "results/fraction_errors.h"

#include <algorithm>
#include <cmath>

#include "fit/single_precision.h"

namespace pelmar {

namespace {

// Below this share of the terms it is the difference of, an entry of a gradient is taken as their
// rounding (the line areas and their derivatives are held in single precision): the ratio of two
// sums that follow a slot alike does not reach it.
constexpr double kCancelled = 1e-5;

bool reaches_marked_slot(const SlotVector& g, int first, int last, const CovarianceMatrix& c) {
  for (int i = first; i <= last; ++i)
    if (g(i) != 0.0 && c.slot_undetermined(i)) return true;
  return false;
}

}  // namespace

ErrorSums error_sums(const SlotVector& g, const SlotVector& magnitude, int first, int last,
                     const CovarianceMatrix& c) {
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
  // The error without correlations reads the variance of every slot g reaches, so a marked slot
  // among them makes it undetermined even where the full form does not lean on a dropped
  // direction (thicknesses that a dropped direction scales together leave their ratio's full
  // error determined, not its sum of variances).
  SlotVector reached;
  for (int i = first; i <= last; ++i) reached(i) = std::fabs(g(i)) > kCancelled * magnitude(i) ? g(i) : 0.0;
  sums.undetermined =
      reaches_marked_slot(reached, first, last, c) || c.depends_on_undetermined(reached, first, last);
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
  SlotVector g, magnitude;
  for (int i = std::max(first, 1); i <= std::min(last, kMaxSlots); ++i) {
    g(i) = numerator_derivatives(i) * denominator - numerator * denominator_derivatives(i);
    magnitude(i) = std::fabs(numerator_derivatives(i) * denominator) + std::fabs(numerator * denominator_derivatives(i));
  }
  const ErrorSums sums = error_sums(g, magnitude, first, last, c);
  const long double d2 = static_cast<long double>(denominator) * denominator;
  f.delta1 = to_float(std::sqrt(sums.diagonal) / d2);
  f.delta2 = to_float(std::sqrt(sums.full) / d2);
  f.undetermined = sums.undetermined;
  return f;
}

}  // namespace pelmar
